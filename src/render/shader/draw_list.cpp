/*
 * Collects the frame's shapes as draw entries, occluders and reflectors, then replays the entries
 * through shader programs. The queue functions turn a shape into either occluders or one entry,
 * chosen by its mode; start_entry fills the shared fields, and the queue function adds shape,
 * sizes and meshes before counting it. draw_list_group later walks the entries, handing each model
 * matrix to the programs through the texture matrix of unit 0. The arrays and their counts are
 * shared, so clear_draw_list has to run before a new frame is queued.
 */
#include "render/shader/draw_list.h"

#include "render/assets/world_shader_settings.h"
#include "render/current_color.h"
#include "render/shader/meshes.h"
#include "render/shader/reflectors.h"
#include "render/shader/render_targets.h"
#include "render/shader/uniforms.h"
#include "render/texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

// Only the first entry_count elements are live; the rest may keep data from earlier frames.
draw_list_entry entries[DRAW_LIST_CAPACITY];
int entry_count;
occluder occluders[OCCLUDER_CAPACITY];
int occluders_used;

// The detail levels: the display mesh, and the coarser one of the mirror image and the
// shadow volumes.
constexpr int DISPLAY_LEVEL = 2;
constexpr int LOW_LEVEL = 1;
constexpr int HALF_SPHERE_ENTRY_FLAGS =
    QUEUE_PLAIN | QUEUE_TEXTURED | QUEUE_CAP_CLOSED | QUEUE_CAP_OPEN;
constexpr float CLIPPED_OCCLUDER_SCALE = 0.7f;
constexpr float GHOST_MIRROR_GAIN = 6;
constexpr int MOST_VERTEX_ATTRIBUTES = 16;

void add_occluder(const float centre[3], float radius) {
    if (occluders_used >= OCCLUDER_CAPACITY) return;
    occluders[occluders_used++] = {centre[0], centre[1], centre[2], radius};
}

// The next entry with what every shape shares, or null when the list is full.
draw_list_entry *start_entry(const float rotation[9], const float scale[3], const float position[3],
                             const float spin[3], const float velocity[3], int mode, texture *image,
                             texture *bump) {
    // A refused shape must leave no trace, so callers return on null before they touch the count
    // or register a reflector.
    if (entry_count >= DRAW_LIST_CAPACITY) {
        std::fputs("Error: Maximum number of objects drawn already\n", stderr);
        return nullptr;
    }
    // The slot is filled but not yet counted: entry_count moves only in the caller, once the entry
    // is complete.
    draw_list_entry &e = entries[entry_count];
    e = {};
    // Scaling column c stretches local axis c before the rotation applies. With no rotation and
    // half sides (1, 2, 3) the diagonal becomes 1, 2, 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) e.rotation[3 * r + c] = rotation[3 * r + c] * scale[c];
    for (int i = 0; i < 9; ++i) e.base_rotation[i] = e.rotation[i];
    const float *color = get_current_color();
    for (int i = 0; i < 3; ++i) {
        e.position[i] = position[i];
        e.spin[i] = spin ? spin[i] : 0;
        e.velocity[i] = velocity ? velocity[i] : 0;
    }
    for (int i = 0; i < 4; ++i) e.color[i] = color[i];
    e.mode = mode;
    // Any alpha other than exactly 1 counts as translucent, which also keeps the shape out of the
    // reflectors.
    e.translucent = color[3] != 1 ? 1 : 0;
    e.pass = e.translucent ? ENTRY_TRANSLUCENT_PASS : ENTRY_OPAQUE_PASS;
    e.image = image;
    e.bump = bump;
    return &e;
}

void set_meshes(draw_list_entry &e, int kind) {
    // Boxes use no detail levels, so both pointers ask for level 0 of the same mesh.
    bool leveled = kind != MESH_BOX;
    e.mesh = get_mesh(kind, leveled ? DISPLAY_LEVEL : 0);
    e.low_mesh = get_mesh(kind, leveled ? LOW_LEVEL : 0);
}

bool entry_mode(int mode) {
    return mode == QUEUE_PLAIN || mode == QUEUE_TEXTURED;
}

// R (0, 0, z) + position.
void along_axis(const float rotation[9], const float position[3], float z, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = position[i] + rotation[3 * i + 2] * z;
}

// Sends the model matrix as a texture matrix, which leaves the modelview matrix untouched.
// Mirroring reflects world space in the plane z = 0: a point that would land at (1, 2, 3) lands at
// (1, 2, -3). The reflection also reverses triangle winding, so the caller's culling has to allow
// for it.
void load_matrix(const float rotation[9], const float position[3], bool mirrored) {
    float m[16] = {};
    // The rotation comes in by rows and GL reads columns, hence the swapped index.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * c + r] = rotation[3 * r + c] * (mirrored && r == 2 ? -1 : 1);
    m[12] = position[0];
    m[13] = position[1];
    m[14] = mirrored ? -position[2] : position[2];
    m[15] = 1;
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

// The colour of an entry by a group's rule; false for a rule that sets none.
bool rule_color(int rule, const draw_list_entry &e, float out[4]) {
    const world_look *look = get_world_look();
    const float *s = look->sunshine_color, *m = look->mirror_color;
    for (int i = 0; i < 3; ++i) {
        // An unknown rule returns on the first pass, before out is written, so the caller must not
        // read the colour then.
        switch (rule) {
        case COLOR_ENTRY:
            out[i] = e.color[i];
            break;
        case COLOR_SUNSHINE:
            out[i] = e.color[i] * s[i];
            break;
        case COLOR_MIRRORED_SUNSHINE:
            out[i] = e.color[i] * m[i] * s[i];
            break;
        case COLOR_MIRRORED_GHOST:
            out[i] = GHOST_MIRROR_GAIN * e.color[i] * m[i];
            break;
        default:
            return false;
        }
    }
    out[3] = rule == COLOR_MIRRORED_GHOST ? e.color[3] / 2 : e.color[3];
    return true;
}

} // namespace

void queue_sphere(const float rotation[9], const float position[3], const float spin[3],
                  const float velocity[3], float radius, int mode, texture *image, texture *bump) {
    // An occluder returns before any entry is made, so a shape that is to be both drawn and
    // occluding has to be queued twice, once in each mode.
    if (mode == QUEUE_OCCLUDER) {
        add_occluder(position, radius);
        return;
    }
    if (!entry_mode(mode)) return;
    const float scale[3] = {radius, radius, radius};
    draw_list_entry *e = start_entry(rotation, scale, position, spin, velocity, mode, image, bump);
    if (!e) return;
    e->shape = ENTRY_SPHERE;
    e->outer_size = e->inner_size = radius;
    set_meshes(*e, MESH_SPHERE);
    ++entry_count;
    // The rotation passed on is the scaled one, so the radius travels inside the matrix.
    if (!e->translucent) register_reflector(REFLECT_SPHERE, position, e->rotation, 0, e->color);
}

void queue_box(const float rotation[9], const float position[3], const float half_sides[3],
               const float spin[3], const float velocity[3], int mode, texture *image,
               texture *bump) {
    const float *h = half_sides;
    if (mode == QUEUE_OCCLUDER) {
        // Squaring the mean of the square roots favours the short sides: half sides (1, 1, 4) give
        // (4 / 3)^2, about 1.78, where the plain mean is 2.
        float mean = (std::sqrt(h[0]) + std::sqrt(h[1]) + std::sqrt(h[2])) / 3;
        add_occluder(position, mean * mean);
        return;
    }
    if (!entry_mode(mode)) return;
    draw_list_entry *e = start_entry(rotation, h, position, spin, velocity, mode, image, bump);
    if (!e) return;
    e->shape = ENTRY_BOX;
    // The distance from the centre to a corner: half sides (1, 2, 2) give 3, and then an
    // inner_size of 2.4.
    e->outer_size = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    e->inner_size = 0.8f * e->outer_size;
    set_meshes(*e, MESH_BOX);
    ++entry_count;
    if (!e->translucent) register_reflector(REFLECT_BOX, position, e->rotation, 0, e->color);
}

void queue_capsule(const float rotation[9], const float position[3], float length, float radius,
                   const float spin[3], const float velocity[3], int mode, texture *image,
                   texture *bump) {
    if (mode == QUEUE_OCCLUDER) {
        float at[3];
        along_axis(rotation, position, 0.4f * length, at);
        add_occluder(at, radius);
        along_axis(rotation, position, -0.2f * length, at);
        add_occluder(at, radius);
        return;
    }
    if (!entry_mode(mode)) return;
    const float scale[3] = {radius, radius, radius};
    draw_list_entry *e = start_entry(rotation, scale, position, spin, velocity, mode, image, bump);
    if (!e) return;
    e->shape = ENTRY_CAPSULE;
    // A capsule without a radius has no stretch to give.
    e->konstant = radius > 0 ? length / (2 * radius) - 1 : 0;
    e->outer_size = length + radius;
    e->inner_size = radius;
    set_meshes(*e, MESH_CAPSULE);
    ++entry_count;
    if (e->translucent) return;
    float half = length - radius;
    register_reflector(REFLECT_CAPSULE, position, e->rotation, half, e->color);
    float end[3];
    // A solid capsule takes three reflector shapes: the capsule itself and a sphere toward each
    // end of its axis.
    for (float side : {half, -half}) {
        along_axis(rotation, position, side, end);
        register_reflector(REFLECT_SPHERE, end, e->rotation, 0, e->color);
    }
}

void queue_clipped_sphere(const float turned[9], const float unturned[9], const float position[3],
                          const float spin[3], const float velocity[3], float radius, int flags,
                          texture *image, texture *bump) {
    // The occluder flag wins over any drawing flags set beside it.
    if (flags & QUEUE_OCCLUDER) {
        add_occluder(position, CLIPPED_OCCLUDER_SCALE * radius);
        return;
    }
    if (!(flags & HALF_SPHERE_ENTRY_FLAGS)) return;
    const float scale[3] = {radius, radius, radius};
    draw_list_entry *e = start_entry(turned, scale, position, spin, velocity, flags, image, bump);
    if (!e) return;
    // Replaces the copy start_entry made of the turned rotation, so the entry carries both
    // orientations at the same scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) e->base_rotation[3 * r + c] = unturned[3 * r + c] * radius;
    e->shape = ENTRY_SPHERE;
    e->outer_size = e->inner_size = radius;
    set_meshes(*e, MESH_HEMISPHERE);
    ++entry_count;
}

void clear_draw_list() {
    // Resetting the counts is enough, because start_entry clears each slot before it is reused.
    entry_count = 0;
    occluders_used = 0;
}

int draw_list_count() {
    return entry_count;
}

const draw_list_entry *draw_list_entries() {
    return entries;
}

int occluder_count() {
    return occluders_used;
}

const occluder *occluder_list() {
    return occluders;
}

void unbind_drawing() {
    glUseProgram(0);
    vertex_buffer_unbind();
    // Starts at 1, so this loop leaves attribute 0 alone.
    for (int i = 1; i < MOST_VERTEX_ATTRIBUTES; ++i) glDisableVertexAttribArray(i);
}

void draw_render_mesh(const vertex_buffer &mesh) {
    vertex_buffer_bind_textured(mesh);
    // The null pointer is an offset into the bound index buffer, so the bind has to come first.
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr);
}

void draw_shadow_mesh(const vertex_buffer &mesh, int count) {
    vertex_buffer_bind_plain(mesh);
    // Only a negative count means the whole mesh; 0 draws nothing.
    glDrawElements(GL_TRIANGLES, count < 0 ? mesh.index_count : count, GL_UNSIGNED_SHORT, nullptr);
}

void set_object_color(unsigned program, float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    set_uniform_4f(program, "globalcolor", r, g, b, a);
}

void load_model_matrix(const float rotation[9], const float position[3]) {
    load_matrix(rotation, position, false);
}

void load_mirrored_model_matrix(const float rotation[9], const float position[3]) {
    load_matrix(rotation, position, true);
}

void load_scaled_model_matrix(float scale, const float position[3], int mirrored) {
    const float rotation[9] = {scale, 0, 0, 0, scale, 0, 0, 0, scale};
    load_matrix(rotation, position, mirrored != 0);
}

void give_konstant(unsigned program, const draw_list_entry &e, float flip) {
    set_uniform_4f(program, "konstant", e.konstant, 0, flip, 0);
}

void draw_list_group(unsigned program, unsigned textured, int key, int color_rule, int stencil) {
    glUseProgram(program);
    int k = 0;
    for (int i = 0; i < entry_count; ++i) {
        const draw_list_entry &e = entries[i];
        // Skipped entries do not advance k, so the stencil index counts the drawn entries rather
        // than list positions.
        if (e.translucent != key || !e.mesh) continue;
        unsigned name = texture_image_name(e.image);
        unsigned used = program;
        // Falls back to the plain program when no textured one is given or the texture holds no
        // image.
        if (e.mode == QUEUE_TEXTURED && textured && name) {
            used = textured;
            glUseProgram(used);
            bind_texture_unit(0, name);
        }
        // Whatever filled the stencil must have numbered the same entries in the same order.
        // Indices wrap to fit 8 bits: the 256th drawn entry tests 255 and the 257th tests 0 again.
        if (stencil == STENCIL_PER_OBJECT) {
            glStencilFunc(GL_EQUAL, k, 0xff);
            k = (k + 1) % STENCIL_INDICES;
        }
        give_konstant(used, e, 0);
        load_model_matrix(e.rotation, e.position);
        float color[4];
        if (rule_color(color_rule, e, color))
            set_object_color(used, color[0], color[1], color[2], color[3]);
        draw_render_mesh(e.mesh->render);
        // Puts the group's own program back, since the next entry sets its uniforms and draws
        // without selecting one.
        if (used != program) {
            glUseProgram(program);
            glDisable(GL_TEXTURE_2D);
        }
    }
    unbind_drawing();
}

void reset_scene_state() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // Clearing obeys the depth mask, and render_frame clears depth without setting it, so a mask
    // left off would carry old depth into the next frame.
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
