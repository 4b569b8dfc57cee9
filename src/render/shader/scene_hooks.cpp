#include "render/shader/scene_hooks.h"

#include "platform/seam_table.h"

namespace {

const shader_scene_seam defaults = {
    .draw_floor_rings = ignore_slot,
    .draw_floor_textures = ignore_slot,
    .draw_dojo_boundary = ignore_slot,
};

} // namespace

shader_scene_seam shader_scene = defaults;

void set_shader_scene(const shader_scene_seam *table) {
    install_seam(shader_scene, defaults, table);
}

namespace {

const seam_reset shader_scene_reset(shader_scene, defaults);

} // namespace
