/*
 * Draws the floor, the shadows and stains on it, and the reflections and occlusion of the objects
 * above it. draw_floor_pass first has the soft shadows gathered in their own target, then lays the
 * floor with that target as its texture, then adds the stains and the sun's shadows. The three
 * object passes walk the same draw list and find an object's pixels by a stencil value, its rank
 * among the entries that are not translucent. They only test the stencil, so those values must
 * already be there and the list must keep its order between passes.
 */
#include "render/shader/floor_pass.h"

#include "core/base/minheap.h"
#include "core/base/vector_math.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/shader/background_uniforms.h"
#include "render/shader/draw_list.h"
#include "render/shader/floor_stains.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/meshes.h"
#include "render/shader/reflectors.h"
#include "render/shader/render_targets.h"
#include "render/shader/shader_programs.h"
#include "render/shader/sky_and_lights.h"
#include "render/shader/uniforms.h"
#include "render/texture.h"

#include <GL/glew.h>

#include <cmath>
#include <string>

namespace {

constexpr int OCCLUDERS_PER_OBJECT = 12;
constexpr float OWN_OCCLUDER_SHARE = 0.2f; // nearer than this share of its radius: the object's own
// A shape whose centre lies this close to the entry's is taken for the entry itself, which must
// not be reflected in its own surface.
constexpr float NEAREST_REFLECTOR = 0.001f;

int32_t option(int index) {
    return option_table[index].value;
}

// The occluder uniforms "occ" + 'a' + slot.
void set_occluder_slot(unsigned program, int slot, const occluder *o) {
    // An array rather than a pointer to the literal, because the last letter is overwritten: slot
    // 0 gives "occa", slot 11 "occl". An empty slot is written as zeros and not skipped, since a
    // uniform keeps its value from the draw before.
    char name[] = "occa";
    name[3] = static_cast<char>('a' + slot);
    if (o)
        set_uniform_4f(program, name, o->x, o->y, o->z, o->radius);
    else
        set_uniform_4f(program, name, 0, 0, 0, 0);
}

// Leaves the sky on texture unit 0, where the program's sampler is pointed. Binding another
// texture to that unit before the draw would show it in place of the sky.
void bind_sky_for(unsigned program) {
    bind_texture_unit(0, sky_texture());
    set_uniform_1i(program, "skytexture", 0);
    set_background_uniforms(program);
}

float distance_to(const float a[3], const float b[3]) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return vec3_length(d);
}

// The uniform name of a shape parameter: letter and digit.
std::string uniform_name(char letter, int index) {
    // One digit only: index 9 gives "s9", but index 10 would give the character after '9' and so
    // no valid name.
    return std::string(1, letter) + static_cast<char>('0' + index);
}

// One group of near shapes of a kind handed to its program, then the entry drawn once.
void draw_reflection_group(const draw_list_entry &e, int kind, const reflector_shape *const *group,
                           int count) {
    // The program is chosen by the number of shapes as well as their kind, so count must be from 1
    // to the kind's maximum.
    unsigned program = kind == REFLECT_SPHERE    ? raytrace_spheres_program(count)
                       : kind == REFLECT_CAPSULE ? raytrace_cylinders_program(count)
                                                 : raytrace_boxes_program(count);
    // With no program for this count the group is left out and the object keeps what was drawn
    // before.
    if (!program) return;
    const float *a = get_world_look()->ambient_color;
    glUseProgram(program);
    give_konstant(program, e, 0);
    // The ambient light scales the three colour channels only; the alpha goes through as queued.
    set_object_color(program, e.color[0] * a[0], e.color[1] * a[1], e.color[2] * a[2], e.color[3]);
    bind_sky_for(program);
    for (int j = 0; j < count; ++j) {
        const reflector_shape &s = *group[j];
        const float placed[4] = {s.centre[0], s.centre[1], s.centre[2], s.size};
        if (kind != REFLECT_BOX) {
            set_uniform_4f(program, uniform_name('s', j).c_str(), placed);
            set_uniform_4f(program, uniform_name('c', j).c_str(), s.color);
            if (kind == REFLECT_CAPSULE)
                set_uniform_4f(program, uniform_name('a', j).c_str(), s.planes);
            continue;
        }
        char name[] = "sa";
        auto next = [&](const float v[4]) {
            set_uniform_4f(program, name, v);
            ++name[1];
        };
        // A box takes eight names in a row: its colour, its centre with size, and six planes of
        // four floats. Box 0 uses "sa" to "sh" and box 1 "si" to "sp". Three boxes reach "sx"; a
        // fourth would run past the letter z.
        name[1] = static_cast<char>('a' + 8 * j);
        next(s.color);
        next(placed);
        for (int plane = 0; plane < 6; ++plane) next(s.planes + 4 * plane);
    }
    draw_render_mesh(e.mesh->render);
}

// The shapes of a kind near entry e, in groups its programs take.
void draw_near_reflections(const draw_list_entry &e, int kind) {
    const int most = kind == REFLECT_SPHERE    ? RAYTRACE_SPHERES_MAX
                     : kind == REFLECT_CAPSULE ? RAYTRACE_CYLINDERS_MAX
                                               : RAYTRACE_BOXES_MAX;
    // Sized for spheres but shared by all three kinds, so the capsule and box maxima must not
    // exceed the sphere one.
    const reflector_shape *group[RAYTRACE_SPHERES_MAX];
    int count = 0;
    const reflector_shape *shapes = reflector_list();
    for (int i = 0; i < reflector_count(); ++i) {
        const reflector_shape &s = shapes[i];
        if (s.kind != kind) continue;
        float d = distance_to(s.centre, e.position);
        // The reach grows with the object: a shape of bound radius 1 is near an entry of inner
        // size 0.5 when their centres are less than 1 + 2 * 0.5 = 2 apart. Written as a negated
        // test, it also drops a distance that is not a number.
        if (!(d > NEAREST_REFLECTOR && d < s.bound_radius + 2 * e.inner_size)) continue;
        group[count++] = &s;
        // A full group is drawn at once and the array used again, so an object with many
        // neighbours is drawn several times rather than losing some of them. The remainder goes
        // out after the loop.
        if (count == most) {
            draw_reflection_group(e, kind, group, count);
            count = 0;
        }
    }
    if (count > 0) draw_reflection_group(e, kind, group, count);
}

void draw_sun_shadows_on_floor() {
    const world_look &look = *get_world_look();
    float s[3] = {look.sun_light_dir[0], look.sun_light_dir[1], look.sun_light_dir[2]};
    float l = vec3_length(s);
    // The sine of the sun's elevation, which scales the light on a level floor: direction (3, 0,
    // 4) has length 5 and gives 0.8. A zero direction gives 0, so no colour is taken away.
    float height = l > 0 ? s[2] / l : 0;
    unsigned program = get_program_slots().prog_shadow_floor;
    glEnable(GL_STENCIL_TEST);
    // The first shadow to reach a pixel writes 15 there and later ones fail the test, so
    // overlapping shadows darken the floor once and not once per object.
    glStencilFunc(GL_NOTEQUAL, 15, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Reverse subtraction gives the floor's colour minus the drawn one. It must be set back to
    // addition below, or later blended draws would darken as well.
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    glUseProgram(program);
    float fog[4];
    compute_fog_color(fog);
    set_uniform_4f(program, "fogcolor", fog);
    glColor4f(height * look.sunshine_color[0] * look.floor_color[0],
              height * look.sunshine_color[1] * look.floor_color[1],
              height * look.sunshine_color[2] * look.floor_color[2], look.floor_color[3]);
    const draw_list_entry *entries = draw_list_entries();
    for (int i = 0; i < draw_list_count(); ++i) {
        const draw_list_entry &e = entries[i];
        if (e.translucent || !e.low_mesh) continue;
        give_konstant(program, e, 0);
        load_model_matrix(e.rotation, e.position);
        draw_shadow_mesh(e.low_mesh->shadow, e.low_mesh->shadow.index_count / 4);
    }
    glDisable(GL_STENCIL_TEST);
    glBlendEquation(GL_FUNC_ADD);
    unbind_drawing();
}

} // namespace

void set_occluder_uniforms(const float position[3], unsigned program) {
    const float *dir = get_world_look()->ambient_light_dir;
    // Normalised in a copy, since the look's own vector is const. A zero direction stays zero and
    // then favours no side.
    float light[3] = {dir[0], dir[1], dir[2]};
    float l = vec3_length(light);
    if (l > 0)
        for (float &c : light) c /= l;
    // Static, so it keeps its entries between calls and must be emptied first. This also ties the
    // function to one thread.
    static minheap heap;
    heap.count = 0;
    const occluder *list = occluder_list();
    for (int i = 0; i < occluder_count(); ++i) {
        const occluder &o = list[i];
        float d[3] = {o.x - position[0], o.y - position[1], o.z - position[2]};
        float m = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // Compared as squares to put off the root: for a radius of 1, an occluder is passed over
        // when m is below 0.2 * 0.2 = 0.04.
        float own = OWN_OCCLUDER_SHARE * o.radius;
        if (m < own * own) continue;
        float length = std::sqrt(m);
        float toward = (d[0] * light[0] + d[1] * light[1] + d[2] * light[2]) / length;
        // toward is the cosine to the ambient light, from -1 to 1, so the weight runs from 0.5 to
        // 0.7. Dividing by its square makes the key about 2.04 for an occluder straight toward the
        // light and 4 for one directly opposite, other things equal, and the smaller key is the
        // more important.
        float weight = 0.6f + 0.1f * toward;
        minheap_push(heap, m * o.radius * o.radius / (weight * weight), const_cast<occluder *>(&o));
    }
    for (int slot = 0; slot < OCCLUDERS_PER_OBJECT; ++slot)
        set_occluder_slot(program, slot,
                          heap.count > 0 ? static_cast<const occluder *>(minheap_pop(heap))
                                         : nullptr);
}

int draw_soft_shadows() {
    // The clear colour is global GL state, so it is read here and put back once the target has
    // been cleared to zero.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    bind_render_target(SHADOW_TARGET);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // Level 0 still clears the target, so the floor never shows the shadows of an earlier frame.
    // It also has to stay out of the loop below, whose step is n and would not advance.
    const int n = option(OPT_SOFTSHADOW) ? ground_ao_level() : 0;
    const unsigned program = get_program_slots().prog_ground;
    int draws = 0;
    // Without an occlusion program there is nothing to take each step: none is drawn.
    if (n > 0 && program) {
        const float origin[3] = {0, 0, 0};
        glUseProgram(program);
        load_scaled_model_matrix(1, origin, 0);
        if (get_world_look()->sky_on) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        }
        const occluder *list = occluder_list();
        const int count = occluder_count();
        // One full ground plane for each n occluders: 30 of them at a level of 12 take three
        // draws, the last with six real slots and six zeroed ones. With the blend set above, the
        // draws add up.
        for (int first = 0; first < count; first += n) {
            for (int slot = 0; slot < n; ++slot)
                set_occluder_slot(program, slot,
                                  first + slot < count ? &list[first + slot] : nullptr);
            glColor4f(1, 1, 1, 1);
            draw_ground_plane(0, 0, 0);
            ++draws;
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(0);
    }
    bind_render_target(WINDOW_TARGET);
    return draws;
}

void draw_floor_pass() {
    if (!shaders_active()) return;
    const world_look &look = *get_world_look();
    // The steps that draw into other targets come first; draw_soft_shadows goes back to the window
    // before the floor itself is drawn.
    draw_fluid_floor_image();
    unbind_drawing();
    draw_soft_shadows();

    glEnable(GL_DEPTH_TEST);
    // The floor is tested against depth but does not write it. The mask is still off on return, so
    // a later pass that needs depth writes has to turn them on, as the object passes below do.
    glDepthMask(GL_FALSE);
    // Set afresh because draw_soft_shadows may have left blending on.
    glDisable(GL_BLEND);
    if (option(OPT_REFLECTION)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_SRC_ALPHA); // over the mirrored world
    }
    const unsigned copy = get_program_slots().prog_copy;
    glUseProgram(copy);
    float fog[4], floor[4];
    compute_fog_color(fog);
    compute_floor_color(floor, look.sharp_shadow);
    set_uniform_4f(copy, "backgroundcolor", 0, 0, 0, 1);
    set_uniform_4f(copy, "fogcolor", fog);
    set_uniform_1i(copy, "texture0", 0);
    const render_target *shadow = get_render_target(SHADOW_TARGET);
    // Without a soft-shadow target, texture 0 is bound instead of reading through a null pointer.
    bind_texture_unit(0, shadow ? shadow->texture : 0);
    glColor4f(floor[0], floor[1], floor[2], look.floor_color[3]);
    draw_ground_plane(0, 0, 0);
    glUseProgram(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    draw_stains();
    // Comes after the stains, so the sun's shadows darken them together with the bare floor.
    if (look.sharp_shadow) draw_sun_shadows_on_floor();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

void draw_shape_reflections() {
    if (!shader_program(SH_REFLECTION)) return;
    const static_batch *batch = get_static_batch();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(0.8f, 0, 0, 1);
    // Mirroring reverses a triangle's winding, so clockwise faces count as front ones here. The
    // usual order is restored after the loop.
    glFrontFace(GL_CW);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const draw_list_entry *entries = draw_list_entries();
    const int shape_of_pass[2] = {ENTRY_SPHERE, ENTRY_CAPSULE};
    const int program_of_pass[2] = {SH_REFLECTION, SH_CAPSULEREFLECTION};
    for (int pass = 0; pass < 2; ++pass) {
        unsigned program = shader_program(program_of_pass[pass]);
        glUseProgram(program);
        bind_sky_for(program);
        vertex_buffer_bind_colored(batch->buffer);
        int k = 0;
        for (int i = 0; i < draw_list_count(); ++i) {
            const draw_list_entry &e = entries[i];
            if (e.translucent) continue;
            // Counted before the shape test, so that an entry skipped in this pass still uses up
            // its number. With a box first and a sphere second, the sphere must test for 1, not 0.
            int index = k++;
            if (e.shape != shape_of_pass[pass]) continue;
            glStencilFunc(GL_EQUAL, index % STENCIL_INDICES, 0xff);
            // With a uniform size the scaled rotation's rows are as long as its columns, so the
            // first row's length is the radius: an unturned sphere of 0.5 has (0.5, 0, 0).
            float first_row[3] = {e.rotation[0], e.rotation[1], e.rotation[2]};
            set_uniform_4f(program, "reflectorsphere", e.position[0], e.position[1], e.position[2],
                           vec3_length(first_row));
            if (pass == 1) {
                float axis[3];
                // The capsule lies along its local z axis, the third column, which is scaled and
                // so has to be normalised. The fourth value becomes length / (2 radius): length 3
                // and radius 0.5 give a konstant of 2 and pass 3.
                mat3_column(e.rotation, 2, axis);
                float l = vec3_length(axis);
                for (float &c : axis) c = l > 0 ? c / l : 0;
                set_uniform_4f(program, "capsule", axis[0], axis[1], axis[2], e.konstant + 1);
            }
            // The whole batch is drawn for each reflecting object; the stencil test confines it to
            // that object's pixels.
            glDrawElements(GL_TRIANGLES, batch->buffer.index_count, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    glFrontFace(GL_CCW);
    unbind_drawing();
}

void draw_raytraced_reflections() {
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const draw_list_entry *entries = draw_list_entries();
    int k = 0;
    for (int i = 0; i < draw_list_count(); ++i) {
        const draw_list_entry &e = entries[i];
        if (e.translucent) continue;
        // The number advances once per entry that is not translucent, and the remainder wraps it
        // to 0 again at STENCIL_INDICES.
        glStencilFunc(GL_EQUAL, k++ % STENCIL_INDICES, 0xff);
        load_model_matrix(e.rotation, e.position);
        for (int kind : {REFLECT_SPHERE, REFLECT_CAPSULE, REFLECT_BOX})
            draw_near_reflections(e, kind);
    }
    unbind_drawing();
}

void draw_shiny_occlusion_pass() {
    const world_look &look = *get_world_look();
    const float *a = look.ambient_color;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Depth is not compared here: the stencil alone keeps an object to its own pixels. GL_LEQUAL
    // is set again at the end, for otherwise later objects would cover nearer ones.
    glDepthFunc(GL_ALWAYS);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const draw_list_entry *entries = draw_list_entries();
    int k = 0;
    for (int i = 0; i < draw_list_count(); ++i) {
        const draw_list_entry &e = entries[i];
        if (e.translucent) continue;
        // The number is taken before the opaque-pass test, for an entry of the other pass has its
        // place in the count too.
        glStencilFunc(GL_EQUAL, k++ % STENCIL_INDICES, 0xff);
        if (e.pass != ENTRY_OPAQUE_PASS) continue;
        // A textured entry whose texture holds no image (a part textured for its normal map
        // alone) takes the plain program: an empty texture would sample black.
        unsigned program = shader_program(SH_DIFF_AO12_SHINY);
        const unsigned image = texture_image_name(e.image);
        if ((e.mode & QUEUE_TEXTURED) && image) {
            program = shader_program(SH_DIFFTEX_AO12_SHINY);
            bind_texture_unit(0, image);
        }
        glUseProgram(program);
        load_model_matrix(e.rotation, e.position);
        set_object_color(program, e.color[0] * a[0], e.color[1] * a[1], e.color[2] * a[2],
                         e.color[3]);
        give_konstant(program, e, 0);
        set_occluder_uniforms(e.position, program);
        draw_render_mesh(e.mesh->render);
    }
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);
    // Unit 0 is made active again after unit 1 is switched off, so that later texture calls do not
    // land on unit 1.
    glActiveTexture(GL_TEXTURE0);
    unbind_drawing();
}
