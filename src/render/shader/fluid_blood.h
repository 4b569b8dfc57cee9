// The shader path's fluid blood: the frame's flying drops, gathered while the frame is queued
// and chained into at most five clusters, drawn as one fluid surface by the blood program of
// the level the driver carries, together with its image in the floor. A drop joins the
// cluster whose reference point (its newest drop's position) lies nearest, a cluster not in
// use counting as distance 0 (ties go to the lower cluster), and links to the two drops added
// before it; those link forward to it. At most 102,400 drops a frame: a drop past that prints
// "Blood buffer full\n" on the standard error stream and is not drawn. The buffer and its
// vertices grow with the frame's drops only. setup_lights empties them at the start of every
// frame; nothing is drawn while the option "fluid" is off or the buffer is empty. Main
// thread; the drawing needs the GL context.
#pragma once

#include <cstdint>

constexpr int FLUID_DROP_CAPACITY = 102400;
constexpr int FLUID_CLUSTER_COUNT = 5;
constexpr int FLUID_VERTICES_PER_DROP = 6;
constexpr int NO_DROP = -1;

struct fluid_drop {
    float position[3];
    float velocity[3];
    float size;
    float zero;
    uint8_t color[4];            // the current colour times 255, each truncated
    int32_t previous, previous2; // the cluster's newest drop and the one before, when added
    int32_t next, next2;         // the drops added after it to the same cluster
};

struct blood_cluster {
    float reference[3];
    int32_t newest, before; // NO_DROP, or drops of the buffer; in use while newest is set
};

// A fluid vertex as the blood programs read it (byte offsets beside each field).
struct fluid_vertex {
    float corner[3]; // 0: normal, the corner offset
    float unused;
    float position[3];          // 16: the drop's position
    float velocity_size[4];     // 28: texture coordinates 0, (clamped velocity, size)
    float previous[4];          // 44: texture coordinates 1, (position, size)
    float previous_velocity[3]; // 60
    float next[4];              // 72: texture coordinates 2
    float next_velocity[3];     // 88
    float previous2[4];         // 100: texture coordinates 3
    float previous2_velocity[3];
    float next2[4];            // 128
    float average_velocity[3]; // 144
    uint8_t color[4];          // 156: colour
};
static_assert(sizeof(fluid_vertex) == 160);

// Appends a drop in the current colour (current_color.h).
void add_fluid_drop(const float position[3], const float velocity[3], float size);
// Empties the drops, their vertices and the clusters.
void clear_fluid_blood();
int fluid_drop_count();
const fluid_drop *fluid_drops();
const blood_cluster *blood_clusters();

// Builds the frame's fluid vertices (six per drop) and, with the option "reflection" on, draws
// their image in the floor. From the floor pass.
void build_fluid_vertices();
void draw_fluid_floor_image();
int fluid_vertex_count();
const fluid_vertex *fluid_vertices();
// Draws the frame's fluid vertices, the drops moved back along their velocity by time, with
// blending off; blending is on again afterwards when it was before.
void draw_fluid_blood(float time);
