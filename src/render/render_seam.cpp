#include "render/render_seam.h"

#include "platform/seam_table.h"

namespace {

// Without the texture module there are no texture objects, so nothing textured is drawn;
// without the other modules the fixed-function path draws alone.
const render_import_seam defaults = {
    .shaders_active = answer_slot<0>,
    .queue_shape = ignore_slot,
    .draw_square_frame = ignore_slot,
    .texture_init = no_object_slot,
    .texture_init_load = no_object_slot,
    .texture_destroy = ignore_slot,
    .texture_is_loaded = answer_slot<0>,
    .texture_gl_name = answer_slot<0u>,
    .texture_draw_2d = ignore_slot,
    .texture_draw_quad = ignore_slot,
    .reload_texture_slots = ignore_slot,
    .free_texture_slots = ignore_slot,
    .create_texture_slots = no_object_slot,
    .destroy_texture_slots = ignore_slot,
    .apply_world_preset = ignore_slot,
    .rebuild_sky_textures = ignore_slot,
    .select_text_color_set = ignore_slot,
    .init_renderer = ignore_slot,
    .free_render_resources = ignore_slot,
    .init_fonts = answer_slot<0>, // opened
    .free_fonts = ignore_slot,
    .init_chat_overlay = ignore_slot,
    .free_chat_overlay = ignore_slot,
    .init_trails_and_flames = ignore_slot,
    .free_trails_and_flames = ignore_slot,
    .init_bump_mapping = ignore_slot,
    .free_bump_meshes = ignore_slot,
    .bump_available = answer_slot<0>,
    .draw_bump_box = ignore_slot,
    .draw_bump_sphere = ignore_slot,
    .draw_bump_capsule = ignore_slot,
    .run_draw2d_hooks = ignore_slot,
    .run_draw3d_hooks = ignore_slot,
    .emit_flames = ignore_slot,
    .draw_trails = ignore_slot,
    .draw_flames = ignore_slot,
    .draw_scene_shaded = ignore_slot,
};

} // namespace

render_import_seam render_import = defaults;

void set_render_import(const render_import_seam *table) {
    install_seam(render_import, defaults, table);
}

namespace {

const seam_reset render_import_reset(render_import, defaults);

} // namespace
