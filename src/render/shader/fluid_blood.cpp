/*
 * Gathers the frame's blood drops, chains them, turns them into vertices and draws these as one
 * surface, with a mirrored image in the floor when the option asks for it. add_fluid_drop fills
 * the drop list and the clusters, whose links are indices into that list. draw_fluid_floor_image
 * builds the vertices and draw_fluid_blood later draws the same ones without building them, so the
 * order in a frame is clear_fluid_blood, the adds, the floor image, the blood. GL reads the
 * vertices straight from the list while drawing.
 */
#include "render/shader/fluid_blood.h"

#include "platform/options.h"
#include "render/assets/world_shader_settings.h"
#include "render/current_color.h"
#include "render/shader/shader_programs.h"
#include "render/shader/uniforms.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

constexpr float FIRST_CLUSTER_DISTANCE = 1e36f; // the nearest distance before any cluster
constexpr float FASTEST = 15;                   // the longest velocity a vertex carries
constexpr float RESTING_SQ = 0.0001f;           // slower than this counts as at rest
constexpr float RESTING_VELOCITY[3] = {0.01f, 0, 0};
constexpr float NULL_LINK_SIZE = 0.01f;
constexpr float AVERAGE_WEIGHT = 3; // of the drop's own velocity among its four links'
constexpr float AVERAGE_DIVISOR = 6;
constexpr float CORNER_SCALE = 2; // of the largest size among the drop and its links
constexpr float LIGHT_DIRECTION[3] = {0.70710678f, 0.70710678f, 0};
constexpr float FRAME_ALPHA = 0.5f;

// The two triangles over the corners (-1, -1), (1, -1), (1, 1) and (-1, -1), (1, 1), (-1, 1),
// counter-clockwise as the viewer sees them.
constexpr float CORNERS[FLUID_VERTICES_PER_DROP][2] = {{-1, -1}, {1, -1}, {1, 1},
                                                       {-1, -1}, {1, 1},  {-1, 1}};

std::vector<fluid_drop> drops;
std::vector<fluid_vertex> vertices;
blood_cluster clusters[FLUID_CLUSTER_COUNT];

int32_t option(int index) {
    return option_table[index].value;
}

float distance_sq(const float a[3], const float b[3]) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The cluster a drop at p joins: the nearest, the lower index on a tie.
int nearest_cluster(const float p[3]) {
    // A free cluster has distance 0 and only a strictly smaller distance wins. With all clusters
    // free the first drop opens cluster 0; a second one elsewhere finds cluster 0 at more than 0
    // and opens cluster 1, while one at the very same point joins cluster 0.
    int best = 0;
    float best_distance = FIRST_CLUSTER_DISTANCE;
    for (int k = 0; k < FLUID_CLUSTER_COUNT; ++k) {
        const blood_cluster &c = clusters[k];
        float d = c.newest == NO_DROP ? 0 : distance_sq(c.reference, p);
        if (k == 0) d = std::min(d, FIRST_CLUSTER_DISTANCE);
        if (k == 0 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

uint8_t color_byte(float c) {
    // Clamped before the cast, since a float outside the byte's range has no defined conversion;
    // 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(255 * std::clamp(c, 0.0f, 1.0f));
}

// A link's position and size, and its velocity; a missing link lies at the origin.
void link_values(int32_t link, float out[4], float velocity[3]) {
    if (link == NO_DROP) {
        std::fill(out, out + 3, 0.0f);
        out[3] = NULL_LINK_SIZE;
        std::copy(RESTING_VELOCITY, RESTING_VELOCITY + 3, velocity);
        return;
    }
    const fluid_drop &d = drops[static_cast<size_t>(link)];
    std::copy(d.position, d.position + 3, out);
    out[3] = d.size;
    std::copy(d.velocity, d.velocity + 3, velocity);
}

// The velocity a vertex carries: at most FASTEST long, a fixed small one at rest.
void carried_velocity(const float v[3], float out[3]) {
    float sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (sq < RESTING_SQ) {
        std::copy(RESTING_VELOCITY, RESTING_VELOCITY + 3, out);
        return;
    }
    // A velocity of (30, 0, 0) has the square 900, above 225, and is scaled by 15 / 30 to (15, 0,
    // 0); the direction stays.
    float scale = sq > FASTEST * FASTEST ? FASTEST / std::sqrt(sq) : 1;
    for (int i = 0; i < 3; ++i) out[i] = v[i] * scale;
}

void fill_drop_vertices(const fluid_drop &d, fluid_vertex *out) {
    fluid_vertex v{};
    std::copy(d.position, d.position + 3, v.position);
    carried_velocity(d.velocity, v.velocity_size);
    v.velocity_size[3] = d.size;
    float next2_velocity[3];
    link_values(d.previous, v.previous, v.previous_velocity);
    link_values(d.next, v.next, v.next_velocity);
    link_values(d.previous2, v.previous2, v.previous2_velocity);
    link_values(d.next2, v.next2, next2_velocity);
    // The quad has to leave room for the neighbours' share of the surface, so the largest of the
    // five sizes sets it: a drop of 0.05 with a link of 0.08 gets corners at 0.16 to each side.
    const float largest = std::max({d.size, v.previous[3], v.next[3], v.previous2[3], v.next2[3]});
    for (int i = 0; i < 3; ++i)
        v.average_velocity[i] = (AVERAGE_WEIGHT * v.velocity_size[i] + v.previous_velocity[i] +
                                 v.next_velocity[i] + v.previous2_velocity[i] + next2_velocity[i]) /
                                AVERAGE_DIVISOR;
    std::copy(d.color, d.color + 4, v.color);
    for (int c = 0; c < FLUID_VERTICES_PER_DROP; ++c) {
        out[c] = v;
        out[c].corner[0] = CORNER_SCALE * largest * CORNERS[c][0];
        out[c].corner[1] = CORNER_SCALE * largest * CORNERS[c][1];
        out[c].corner[2] = 0;
    }
}

bool fluid_drawn() {
    return option(OPT_FLUID) && !vertices.empty() && get_program_slots().prog_blood;
}

void point_texcoords(int unit, const float *first) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, sizeof(fluid_vertex), first);
}

// The vertex arrays the blood programs read.
void bind_fluid_arrays() {
    // The pointers lead into the vector itself and are read at the draw call, so the list must not
    // be empty, must not be resized between binding and drawing, and no array buffer may be bound.
    const fluid_vertex &v = vertices.front();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(fluid_vertex), v.position);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(fluid_vertex), v.corner);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(fluid_vertex), v.color);
    point_texcoords(0, v.velocity_size);
    point_texcoords(1, v.previous);
    point_texcoords(2, v.next);
    point_texcoords(3, v.previous2);
    glClientActiveTexture(GL_TEXTURE0);
}

void unbind_fluid_arrays() {
    // Counting down leaves unit 0 as the active client unit.
    for (int unit = 3; unit >= 0; --unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void clear_to_background() {
    // Only sets the colour for later clears; nothing is cleared here.
    const float *b = get_world_look()->background_color;
    glClearColor(b[0], b[1], b[2], 0);
}

// "move" and "lightdir": the direction (1, 1, 0)/sqrt 2 turned by the transpose of the
// modelview rotation, normalised, with time in w.
void set_motion_uniforms(unsigned program, float time) {
    float m[16];
    // Takes the modelview as it stands at the call, so a caller applies its own transforms after
    // this to keep them out of the light.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float d[3];
    for (int c = 0; c < 3; ++c)
        d[c] = m[4 * c] * LIGHT_DIRECTION[0] + m[4 * c + 1] * LIGHT_DIRECTION[1] +
               m[4 * c + 2] * LIGHT_DIRECTION[2];
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
        for (float &x : d) x /= length;
    set_uniform_1f(program, "move", time);
    set_uniform_4f(program, "lightdir", d[0], d[1], d[2], time);
}

} // namespace

void add_fluid_drop(const float position[3], const float velocity[3], float size) {
    if (drops.size() >= static_cast<size_t>(FLUID_DROP_CAPACITY)) {
        std::fputs("Blood buffer full\n", stderr);
        return;
    }
    // The index the drop will have once pushed. Links are indices because the list may move its
    // storage as it grows.
    const int32_t index = static_cast<int32_t>(drops.size());
    blood_cluster &c = clusters[nearest_cluster(position)];
    fluid_drop d{};
    std::copy(position, position + 3, d.position);
    std::copy(velocity, velocity + 3, d.velocity);
    d.size = size;
    const float *color = get_current_color();
    for (int i = 0; i < 4; ++i) d.color[i] = color_byte(color[i]);
    // With drops 0 and 3 in the cluster, adding drop 7 gives it previous 3 and previous2 0, sets
    // next of drop 3 and next2 of drop 0 to 7, and leaves newest at 7 and before at 3.
    d.previous = c.newest;
    d.previous2 = c.before;
    d.next = d.next2 = NO_DROP;
    if (c.newest != NO_DROP) drops[static_cast<size_t>(c.newest)].next = index;
    if (c.before != NO_DROP) drops[static_cast<size_t>(c.before)].next2 = index;
    std::copy(position, position + 3, c.reference);
    // Must come before newest is overwritten, or both would name the new drop.
    c.before = c.newest;
    c.newest = index;
    drops.push_back(d);
}

void clear_fluid_blood() {
    drops.clear();
    vertices.clear();
    // The clusters go with the list, since a leftover index would link new drops to ones that are
    // gone.
    for (blood_cluster &c : clusters) c = {{0, 0, 0}, NO_DROP, NO_DROP};
}

int fluid_drop_count() {
    return static_cast<int>(drops.size());
}

const fluid_drop *fluid_drops() {
    return drops.data();
}

const blood_cluster *blood_clusters() {
    return clusters;
}

void build_fluid_vertices() {
    // Has to run after the frame's last add, as a drop's next links are filled in only by later
    // drops.
    vertices.resize(drops.size() * FLUID_VERTICES_PER_DROP);
    for (size_t i = 0; i < drops.size(); ++i)
        fill_drop_vertices(drops[i], &vertices[i * FLUID_VERTICES_PER_DROP]);
}

int fluid_vertex_count() {
    return static_cast<int>(vertices.size());
}

const fluid_vertex *fluid_vertices() {
    return vertices.data();
}

void draw_fluid_floor_image() {
    if (!option(OPT_FLUID) || drops.empty()) return;
    // Built even with the reflection off, as draw_fluid_blood relies on these vertices.
    build_fluid_vertices();
    if (!fluid_drawn()) return;
    const unsigned program = get_program_slots().prog_blood;
    bind_fluid_arrays();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glUseProgram(program);
    // The light and time are the frame's own, not what the last frame left in the program.
    set_motion_uniforms(program, 0);
    // The scale turns the drops' centres and velocities over at z = 0. The corner offsets are
    // added in eye space by the vertex source, so the quads still face the viewer.
    glPushMatrix();
    glScalef(1, 1, -1);
    const float *mirror = get_world_look()->mirror_color;
    set_uniform_4f(program, "mirrorcolor", mirror[0], mirror[1], mirror[2], 1);
    if (option(OPT_REFLECTION)) {
        // The image is tested against the depth buffer but leaves no depth, so it cannot hide what
        // is drawn later.
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, fluid_vertex_count());
        glDepthMask(GL_TRUE);
    }
    glPopMatrix();
    glUseProgram(0);
    unbind_fluid_arrays();
    clear_to_background();
}

void draw_fluid_blood(float time) {
    if (!fluid_drawn()) return;
    const unsigned program = get_program_slots().prog_blood;
    // The passes after the blood find blending on or off as they left it.
    const GLboolean blended = glIsEnabled(GL_BLEND);
    bind_fluid_arrays();
    glDisable(GL_BLEND);
    glUseProgram(program);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    set_motion_uniforms(program, time);
    // White keeps the drop's own colour, and with blending off the alpha of 0.5 is stored in the
    // target as it stands.
    set_uniform_4f(program, "mirrorcolor", 1, 1, 1, FRAME_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, fluid_vertex_count());
    glUseProgram(0);
    unbind_fluid_arrays();
    if (blended) glEnable(GL_BLEND);
    clear_to_background();
}
