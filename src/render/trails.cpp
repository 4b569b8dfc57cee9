/*
 * Builds fading ribbons behind the fighters' limbs from a fixed pool of segments per trail.
 * init_trails must succeed first; load_player_trails then decides which trails are customised and
 * so may take segments. Each update_trails call adds a segment from the body positions and ages
 * the pool, which also rebuilds the compact vertex array that draw_trails hands to GL. Drawing
 * therefore shows the state of the last aging and changes nothing in the trails.
 */
#include "render/trails.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/state/player_slot.h"
#include "platform/paths.h"
#include "render/texture.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <new>

const trail_limb trail_limbs[TRAIL_LIMBS] = {
    {"l_arm", 12, 10}, // L_HAND, L_TRICEPS
    {"r_arm", 11, 7},  // R_HAND, R_TRICEPS
    {"l_leg", 20, 17}, // L_FOOT, L_LEG
    {"r_leg", 19, 18}, // R_FOOT, R_LEG
};

namespace {

// The square of 0.01 units, which spares the test a square root.
constexpr float STILL_DISTANCE2 = 0.0001f; // squared: a limb closer than this stands still
constexpr float TRAIL_ALPHA_CUT = 0.14f;
constexpr float ALPHA_CUT = 0.5f; // the alpha function the other drawers expect
// Must lie just above 1. The gap between this value and alpha grows by half each frame, so from
// alpha 1 a textured trail stays almost opaque for about 20 frames and is gone by about the 29th.
// With exactly 1 the gap would be 0 and the trail would never fade.
constexpr float TEXTURED_FADE = 1.00001f;
constexpr float COLOUR_ALPHA_1 = 0.6f, COLOUR_ALPHA_2 = 0.15f;
constexpr float WHITE[4] = {1, 1, 1, 1};
enum { FOLDER_SIZE = 64, FILE_NAME_SIZE = 32 };

trail trails[TRAIL_FIGHTERS][TRAIL_LIMBS];
bool made = false;

float distance2(const float a[3], const float b[3]) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

void set_vertex(trail_vertex &v, const float color[4], float u, float tv, const float p[3]) {
    std::memcpy(v.color, color, sizeof v.color);
    v.u = u;
    v.v = tv;
    v.x = p[0];
    v.y = p[1];
    v.z = p[2];
}

void copy3(float to[3], const float from[3]) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

void free_trail(trail &t) {
    delete[] t.segments;
    delete[] t.vertices;
    delete[] t.free_stack;
    texture_destroy(t.image);
    // Nulls the pointers and zeroes the counts, so freeing the same trail again does nothing.
    t = trail{};
}

// On failure the trail keeps whatever was allocated; the caller releases it through free_trails.
bool make_trail(trail &t) {
    t = trail{};
    t.capacity = TRAIL_CAPACITY;
    t.lifetime = TRAIL_LIFETIME;
    t.segments = new (std::nothrow) trail_segment[TRAIL_CAPACITY]();
    t.vertices = new (std::nothrow) trail_vertex[TRAIL_CAPACITY * 4]();
    t.free_stack = new (std::nothrow) int32_t[TRAIL_CAPACITY];
    std::memcpy(t.color1, WHITE, sizeof WHITE);
    std::memcpy(t.color2, WHITE, sizeof WHITE);
    t.shown = 1;
    t.image = texture_init();
    return t.segments && t.vertices && t.free_stack;
}

void reset_trail(trail &t) {
    for (int i = 0; i < t.capacity; ++i) {
        t.segments[i].life = 0;
        // The stack is popped from its end, so storing the indices in descending order hands out
        // segment 0 first. An index is on the stack exactly while its segment's life is 0.
        t.free_stack[i] = t.capacity - 1 - i;
    }
    t.free_count = t.capacity;
    t.drawn = 0;
    t.has_last = 0;
    t.shown = 1;
}

// The body's position, or false when the fighter has no such body.
bool body_position(const player_slot *p, int body, float out[3]) {
    if (!p || !p->bodies[body]) return false;
    const dReal *at = dBodyGetPosition(p->bodies[body]);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(at[k]);
    return true;
}

int fighters_shown() {
    const int n = match_fighter_count();
    // The match may have more fighters than there are trails, so the count is capped to keep the
    // loops inside the array.
    return n < TRAIL_FIGHTERS ? n : TRAIL_FIGHTERS;
}

void draw_trail(const trail &t) {
    const GLsizei stride = sizeof(trail_vertex);
    // The three pointers lead into the same interleaved array, and aging has packed the living
    // segments at its front, so one draw call covers the trail.
    glColorPointer(4, GL_FLOAT, stride, t.vertices[0].color);
    glTexCoordPointer(2, GL_FLOAT, stride, &t.vertices[0].u);
    glVertexPointer(3, GL_FLOAT, stride, &t.vertices[0].x);
    if (t.textured && texture_is_loaded(t.image)) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture_gl_name(t.image));
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glDrawArrays(GL_QUADS, 0, t.drawn * 4);
}

} // namespace

int init_trails() {
    free_trails();
    for (auto &fighter : trails) {
        for (trail &t : fighter) {
            if (!make_trail(t)) {
                // Set early because free_trails returns at once while the flag is clear. The
                // trails not reached yet are still zeroed, so freeing them is harmless.
                made = true;
                free_trails();
                return 1;
            }
            reset_trail(t);
        }
    }
    made = true;
    return 0;
}

void free_trails() {
    if (!made) return;
    for (auto &fighter : trails)
        for (trail &t : fighter) free_trail(t);
    made = false;
}

trail *get_trail(int fighter, int limb) {
    if (!made || fighter < 0 || fighter >= TRAIL_FIGHTERS || limb < 0 || limb >= TRAIL_LIMBS)
        return nullptr;
    return &trails[fighter][limb];
}

void trails_reset_all() {
    if (!made) return;
    for (auto &fighter : trails)
        for (trail &t : fighter) reset_trail(t);
}

void load_player_trails(int fighter) {
    const player_slot *p = fighter >= 0 && fighter < TRAIL_FIGHTERS ? get_player(fighter) : nullptr;
    if (!p || !made) return;
    char folder[FOLDER_SIZE];
    // The name becomes part of a file path. One that fails the check gets no texture, and folder
    // stays unwritten and unread, but a trail colour can still apply.
    const bool plain = check_plain_name(p->lower_name, MK_PLAIN_NAME_MAX, "fighter name");
    if (plain) std::snprintf(folder, sizeof folder, "custom/%s", p->lower_name);
    for (int i = 0; i < TRAIL_LIMBS; ++i) {
        trail &t = trails[fighter][i];
        char file[FILE_NAME_SIZE];
        std::snprintf(file, sizeof file, "trail_%s", trail_limbs[i].name);
        t.textured = plain && p->customs.trail_texture_flags[i] != 1 &&
                     texture_load(t.image, folder, file, 0);
        if (t.textured) {
            trail_set_colours(&t, WHITE, WHITE);
            continue;
        }
        // Drops what an earlier load applied, so a trail with neither texture nor valid colour
        // takes no new segments.
        t.customised = 0;
        const int color = p->customs.trail_colors[i];
        if (color <= COLOR_NONE || color >= NAMED_COLOR_COUNT) continue;
        float rgb[3];
        get_color_rgb(color, rgb);
        const float first[4] = {rgb[0], rgb[1], rgb[2], COLOUR_ALPHA_1};
        // The ribbon is denser along the hand or foot than along the inner body. At 0.02 a frame
        // the 0.6 edge reaches 0 after about 30 frames, while the 0.15 edge falls below the draw
        // cut of 0.14 after one.
        const float second[4] = {rgb[0], rgb[1], rgb[2], COLOUR_ALPHA_2};
        trail_set_colours(&t, first, second);
    }
}

void update_trails() {
    if (!made) return;
    for (int f = 0; f < fighters_shown(); ++f) {
        const player_slot *p = get_player(f);
        for (int i = 0; i < TRAIL_LIMBS; ++i) {
            trail &t = trails[f][i];
            float first[3], second[3];
            if (body_position(p, trail_limbs[i].first_body, first) &&
                body_position(p, trail_limbs[i].second_body, second))
                trail_add_segment(&t, first, second, 1);
            // Runs even when a body is missing, so old segments still fade out. A segment added
            // just above is aged at once, from life 50 to 49, and that same step puts it into the
            // vertex array.
            trail_age(&t, 1);
        }
    }
}

void trail_add_segment(trail *t, const float first[3], const float second[3], float width) {
    if (!t || t->free_count == 0 || !t->customised) return;
    // Both ends must be still to break the strip; a limb turning about one end keeps its trail.
    // Clearing the flag lets the next block store the current points as the new start.
    if (t->has_last && distance2(first, t->last_first) < STILL_DISTANCE2 &&
        distance2(second, t->last_second) < STILL_DISTANCE2)
        t->has_last = 0;
    if (!t->has_last) {
        copy3(t->last_first, first);
        copy3(t->last_second, second);
        t->has_last = 1;
        return;
    }
    trail_segment &s = t->segments[t->free_stack[--t->free_count]];
    s.life = t->lifetime;
    s.width = width;
    const float u_old = t->u;
    // The texture advances by twice the distance the first point moved: a move of 0.25 adds 0.5.
    // The next segment starts from this value, so the image runs on across the joint.
    const float u_new = u_old + 2 * std::sqrt(distance2(first, t->last_first));
    set_vertex(s.vertices[0], t->color1, u_new, 1, first);
    set_vertex(s.vertices[1], t->color2, u_new, 0, second);
    set_vertex(s.vertices[2], t->color2, u_old, 0, t->last_second);
    set_vertex(s.vertices[3], t->color1, u_old, 1, t->last_first);
    copy3(t->last_first, first);
    copy3(t->last_second, second);
    t->u = u_new;
}

void trail_age(trail *t, int frames) {
    if (!t) return;
    t->drawn = 0;
    // One frame of a 50-frame lifetime takes 0.02 off alpha; without a lifetime the whole alpha
    // goes at once.
    const float fade = t->lifetime > 0 ? static_cast<float>(frames) / t->lifetime : 1;
    for (int i = 0; i < t->capacity; ++i) {
        trail_segment &s = t->segments[i];
        if (s.life <= 0) continue;
        s.life -= frames;
        if (s.life <= 0) {
            s.life = 0;
            // Only a segment that was alive gets here, so no index is pushed twice and the stack
            // cannot outgrow the capacity.
            t->free_stack[t->free_count++] = i;
            continue;
        }
        for (trail_vertex &v : s.vertices) {
            // The fade is written into the segment itself and so accumulates over the frames; the
            // vertex array only receives a copy.
            float &a = v.color[3];
            a = t->textured ? a - (TEXTURED_FADE - a) * 0.5f : a - fade;
            if (a < 0) a = 0;
        }
        std::memcpy(&t->vertices[t->drawn * 4], s.vertices, sizeof s.vertices);
        ++t->drawn;
    }
}

void trail_set_colours(trail *t, const float first[4], const float second[4]) {
    if (!t) return;
    std::memcpy(t->color1, first, sizeof t->color1);
    std::memcpy(t->color2, second, sizeof t->color2);
    t->customised = 1;
}

void trail_get_colours(const trail *t, float first[4], float second[4]) {
    if (!t) return;
    std::memcpy(first, t->color1, sizeof t->color1);
    std::memcpy(second, t->color2, sizeof t->color2);
}

void trail_recolour_vertices(trail *t, const float rgb[3]) {
    if (!t) return;
    // Copies three components and leaves alpha alone, so the fade survives the new colour.
    for (int i = 0; i < t->drawn * 4; ++i) copy3(t->vertices[i].color, rgb);
}

void draw_trails() {
    if (!made) return;
    // A ribbon can turn either side to the camera, depending on which way the limb swings.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, TRAIL_ALPHA_CUT);
    for (int f = 0; f < fighters_shown(); ++f)
        for (const trail &t : trails[f])
            if (t.drawn > 1 && t.customised && t.shown) draw_trail(t);
    // From here on the state is put back for the other drawers, including their alpha function;
    // blending stays enabled.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glAlphaFunc(GL_GREATER, ALPHA_CUT);
    glDisable(GL_ALPHA_TEST);
    glShadeModel(GL_FLAT);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}
