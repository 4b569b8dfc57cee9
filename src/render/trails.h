// The limbs' motion trails: one ribbon per limb of fighters 0 and 1, stretched between a hand
// and its upper arm or a foot and its lower leg, that fades behind the moving limb.
//
// A trail takes segments only while it is customised (the player's trail texture or colour,
// or colours set through trail_set_colours); each match frame adds one segment per limb from
// the limb's last points to its new ones and ages every living segment by one frame, so a
// segment lives `lifetime` frames (50) of match time and a paused match keeps its trails. A
// limb that stands still (both points within squared distance 0.0001 of the last ones) makes
// no segment: its trail breaks there and the next segment starts a new strip. Aging fades the
// segments' alphas (by frames / lifetime without a texture; with one by (1.00001 - alpha) / 2
// a frame, never below 0) and gathers the living ones, in segment order, into the vertex array
// that is drawn. The trail and flame textures load from "custom/<name>/" only for a fighter
// name that passes the plain-name check. Main thread; the texture loading and the drawing
// need the GL context.
#pragma once

#include <cstdint>

struct texture;

enum {
    TRAIL_FIGHTERS = 2,
    TRAIL_LIMBS = 4,
    TRAIL_CAPACITY = 256, // segments per trail
    TRAIL_LIFETIME = 50,  // frames
};

struct trail_vertex {
    float color[4];
    float u, v;
    float x, y, z;
};
static_assert(sizeof(trail_vertex) == 36, "the vertex arrays' stride");

// The four vertices in drawing order: (colour 1, u new, 1, first new), (colour 2, u new, 0,
// second new), (colour 2, u old, 0, second old), (colour 1, u old, 1, first old).
struct trail_segment {
    trail_vertex vertices[4];
    int32_t life; // frames left; 0 when free
    float width;  // always 1
};

struct trail {
    int32_t capacity, drawn, lifetime; // drawn: the segments in the vertex array
    trail_segment *segments;
    trail_vertex *vertices; // 4 per drawn segment
    float color1[4], color2[4];
    float u; // the texture coordinate so far
    float last_first[3], last_second[3];
    int32_t *free_stack;
    int32_t free_count;
    uint8_t has_last;
    uint8_t customised;
    int32_t shown;
    texture *image;   // the trail's texture object
    int32_t textured; // 1 while image holds the player's trail image
};

// The limbs: their names (the texture file "trail_<name>") and bodies.
struct trail_limb {
    const char *name;
    int first_body, second_body;
};
extern const trail_limb trail_limbs[TRAIL_LIMBS];

// Makes the 8 trails (256 segments, lifetime 50, white colours, shown, not customised) with an
// empty texture object each. 0, or 1 when the memory was refused (no trail then).
int init_trails();
void free_trails();
// Fighter 0..1's trail of limb 0..3; null outside or before init_trails.
trail *get_trail(int fighter, int limb);

// Every trail: all segments free and lifeless, the free stack holding capacity-1 down to 0 (so
// index 0 is taken first), nothing drawn, no last points, shown.
void trails_reset_all();
// The fighter's trails from its customisation: per limb the image "trail_<limb name>" from
// "custom/<name>" (white colours) unless the limb's texture flag is 1 or it does not load;
// without a texture, a trail colour that is not 0 gives colour 1 (RGB, 0.6) and colour 2
// (RGB, 0.15). A trail is customised when a texture or a colour was applied.
void load_player_trails(int fighter);
// Each match frame: every limb of the match's fighters takes a segment between its bodies'
// positions, then ages by one frame.
void update_trails();
// The trails of the match's fighters with more than one drawn segment, customised and shown,
// as blended quads (alpha above 0.14), textured when the trail has its image.
void draw_trails();

// The segment (first, second) as the contract above says.
void trail_add_segment(trail *t, const float first[3], const float second[3], float width);
// Ages the segments by frames and rebuilds the vertex array.
void trail_age(trail *t, int frames);
// The two colours (RGBA); setting them makes the trail customised.
void trail_set_colours(trail *t, const float first[4], const float second[4]);
void trail_get_colours(const trail *t, float first[4], float second[4]);
// The RGB of every vertex now in the vertex array; the next aging builds them again from the
// segments.
void trail_recolour_vertices(trail *t, const float rgb[3]);
