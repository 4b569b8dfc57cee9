/*
 * Draws the frame by running several passes over the same draw list. The passes pass data on
 * through the depth and stencil buffers: the opaque pass leaves depth and an index per object, the
 * shadow volumes shift that index, and the sun pass adds light where it is unchanged. GL state is
 * not saved around a pass, so each one sets or puts back what the next relies on. Before moving a
 * pass, check blending, depth mask, depth function, winding and matrices.
 */
#include "render/shader/scene_pass.h"

#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/flames.h"
#include "render/shader/draw_list.h"
#include "render/shader/floor_pass.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/meshes.h"
#include "render/shader/reflectors.h"
#include "render/shader/render_targets.h"
#include "render/shader/scene_hooks.h"
#include "render/shader/shader_programs.h"
#include "render/trails.h"

#include <GL/glew.h>

namespace {

constexpr float MIRROR_FLIP = -2; // "konstant".z: world z times 1 + (-2)

int32_t option(int index) {
    return option_table[index].value;
}

// Each opaque entry's shadow volume, drawn in both face orders (the stencil counting up for
// front faces, down for back ones), and again for the mirror image with the orders swapped.
void draw_shadow_volumes(unsigned program) {
    const bool mirrored = option(OPT_REFLECTION) != 0;
    const draw_list_entry *entries = draw_list_entries();
    for (int i = 0; i < draw_list_count(); ++i) {
        const draw_list_entry &e = entries[i];
        // Translucent entries cast no shadow, and the volume is taken from the low mesh, so an
        // entry without one is skipped too.
        if (e.translucent || !e.low_mesh) continue;
        give_konstant(program, e, 0);
        for (int pass = 0; pass < (mirrored ? 2 : 1); ++pass) {
            if (pass == 0)
                load_model_matrix(e.rotation, e.position);
            else
                load_mirrored_model_matrix(e.rotation, e.position);
            // Mirroring reverses the winding of each triangle; swapping the order keeps the same
            // sides of the volume counting up. The two draws depend on face culling to keep one
            // side each.
            glFrontFace(pass == 0 ? GL_CCW : GL_CW);
            // Wrapping matters because counting starts from the object's index, not from a middle
            // value: index 0 may be counted down first and must come back to 0. A pixel of index 3
            // inside one volume has only the far side behind it and ends at 2; outside, both sides
            // or neither count and it stays 3.
            glStencilOp(GL_INCR_WRAP, GL_KEEP, GL_INCR_WRAP);
            draw_shadow_mesh(e.low_mesh->shadow, -1);
            glFrontFace(pass == 0 ? GL_CW : GL_CCW);
            glStencilOp(GL_DECR_WRAP, GL_KEEP, GL_DECR_WRAP);
            draw_shadow_mesh(e.low_mesh->shadow, -1);
        }
    }
    glFrontFace(GL_CCW);
}

// The stencil shadow volumes and the sun pass lit where each object's stencil holds its index.
void draw_sun_pass() {
    const program_slots &slots = get_program_slots();
    glDisable(GL_BLEND);
    // The volumes may touch nothing but the stencil. If they wrote depth, later volumes and the
    // sun pass would be tested against them instead of the objects.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    // Counts the volume faces behind the visible surface rather than those in front, which still
    // works when the eye is inside a volume.
    glDepthFunc(GL_GREATER);
    glUseProgram(slots.prog_shadow);
    draw_shadow_volumes(slots.prog_shadow);

    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The sun pass draws the same surfaces again at the depth already stored, which GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Adds the sunlight to the ambient colour already in the frame.
    glBlendFunc(GL_ONE, GL_ONE);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The per-object mode has to give each entry the index draw_opaque_pass wrote for it, so both
    // must count the same entries in the same order.
    draw_list_group(slots.prog_simp, slots.prog_simptex, GROUP_OPAQUE, COLOR_SUNSHINE,
                    STENCIL_PER_OBJECT);
    if (option(OPT_REFLECTION)) {
        // The mirror images hold their objects' indices too (the opaque pass wrote them), so
        // each is lit where its own mirrored volume leaves it.
        glEnable(GL_BLEND);
        glPushMatrix();
        glScalef(1, 1, -1);
        glFrontFace(GL_CW);
        draw_list_group(slots.prog_simp, slots.prog_simptex, GROUP_OPAQUE, COLOR_MIRRORED_SUNSHINE,
                        STENCIL_PER_OBJECT);
        glPopMatrix();
        glFrontFace(GL_CCW);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

// One opaque entry and its mirror image, writing index n into the stencil.
void draw_opaque_entry(const draw_list_entry &e, int n) {
    const world_look *look = get_world_look();
    const float *a = look->ambient_color, *m = look->mirror_color;
    unsigned reflection = 0;
    unsigned program = choose_entry_program(e, &reflection);
    // The occlusion programs darken each object by its twelve most important occluders.
    if (option(OPT_AMBIENTOCCLUSION)) set_occluder_uniforms(e.position, program);
    glDisable(GL_BLEND);
    // Index n reaches the stencil through the GL_REPLACE operation that draw_opaque_pass sets;
    // with the stencil test off this line has no effect.
    glStencilFunc(GL_ALWAYS, n, 0xff);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // Blending is off, so alpha works as a cut-out: fragments at 0.5 or below are dropped and
    // leave no depth or index either.
    glAlphaFunc(GL_GREATER, 0.5f);
    give_konstant(program, e, 0);
    load_model_matrix(e.rotation, e.position);
    set_object_color(program, e.color[0] * a[0], e.color[1] * a[1], e.color[2] * a[2], e.color[3]);
    draw_render_mesh(e.mesh->render);
    if (option(OPT_REFLECTION)) {
        // Uniforms belong to a program, so a different mirror program needs the occluders again;
        // the same program still has them.
        if (reflection != program) {
            glUseProgram(reflection);
            if (option(OPT_AMBIENTOCCLUSION)) set_occluder_uniforms(e.position, reflection);
        }
        glDisable(GL_ALPHA_TEST);
        // The model matrix from above is reused and the shader does the flip: z times 1 - 2 is -z.
        // That reverses the winding, hence GL_CW for this draw.
        give_konstant(reflection, e, MIRROR_FLIP);
        glFrontFace(GL_CW);
        // Ambient and mirror colour both scale the entry's own: 0.8 with mirror 0.5 and ambient
        // 0.5 gives 0.2.
        set_object_color(reflection, e.color[0] * m[0] * a[0], e.color[1] * m[1] * a[1],
                         e.color[2] * m[2] * a[2], e.color[3] * m[3]);
        draw_render_mesh(e.low_mesh->render);
        glFrontFace(GL_CCW);
        glEnable(GL_ALPHA_TEST);
    }
    // Turns unit 1 off again and leaves unit 0 active, with the plain diffuse program current, or
    // none when no lighting model is selected.
    if (e.mode & QUEUE_TEXTURED) {
        const lighting_model *model = current_lighting_model();
        glUseProgram(model ? *model->diffuse : 0);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    glDisable(GL_ALPHA_TEST);
}

} // namespace

void draw_opaque_pass() {
    const world_look *look = get_world_look();
    const bool traced = option(OPT_RAYTRACING) && reflectors_registered();
    // The stencil keeps each object's index whenever a later pass compares against it.
    const bool indexed = traced || look->sharp_shadow;
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (indexed) {
        glEnable(GL_STENCIL_TEST);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    int n = 0;
    const draw_list_entry *entries = draw_list_entries();
    for (int i = 0; i < draw_list_count(); ++i) {
        const draw_list_entry &e = entries[i];
        if (e.translucent || !e.mesh) continue;
        draw_opaque_entry(e, n);
        // Skipped entries use up no index. After STENCIL_INDICES objects the count starts again at
        // 0, so objects that far apart share one.
        n = (n + 1) % STENCIL_INDICES;
    }
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    if (traced) {
        build_static_batch(entries, draw_list_count());
        draw_shape_reflections();
        draw_raytraced_reflections();
        draw_shiny_occlusion_pass();
    }
    if (look->sharp_shadow) draw_sun_pass();
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    unbind_drawing();
}

void draw_scene() {
    if (!shaders_active()) return;
    const program_slots &slots = get_program_slots();
    glDisable(GL_LIGHTING);
    reset_scene_state();
    draw_opaque_pass();
    draw_floor_pass();

    shader_scene.draw_floor_rings();
    glEnable(GL_BLEND);
    if (option(OPT_FLOORTEXTURE)) shader_scene.draw_floor_textures();
    reset_scene_state();
    if (option(OPT_TRAILS)) draw_trails();
    if (option(OPT_PARTICLES)) draw_flames();

    // The translucent objects' mirror images, then the objects themselves.
    glPushMatrix();
    glScalef(1, 1, -1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are still tested against the depth of the scene but do not write their
    // own, so they cannot hide one another.
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CW);
    if (option(OPT_REFLECTION))
        draw_list_group(slots.prog_ghost, 0, GROUP_TRANSLUCENT, COLOR_MIRRORED_GHOST,
                        STENCIL_SHARED);
    glFrontFace(GL_CCW);
    glPopMatrix();
    reset_scene_state();
    glDepthMask(GL_FALSE);
    draw_list_group(slots.prog_ghost, 0, GROUP_TRANSLUCENT, COLOR_ENTRY, STENCIL_SHARED);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    draw_fluid_blood(0);
    unbind_drawing();
    const float *b = get_world_look()->background_color;
    glClearColor(b[0], b[1], b[2], 0);
    glEnable(GL_LIGHTING);
    shader_scene.draw_dojo_boundary();
    // Taken after everything else is drawn, so the copied depth covers the whole scene.
    capture_focus_depth();
    draw_depth_of_field();

    glActiveTexture(GL_TEXTURE0);
    // Leaves the texture matrix as identity and the model-view matrix selected, for the
    // fixed-function drawing that follows the scene.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
}

void draw_scene_shaded() {
    draw_scene();
}
