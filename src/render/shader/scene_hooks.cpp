/*
 * Defines shader_scene with do-nothing slots, so draw_scene can call them without null checks.
 */
#include "render/shader/scene_hooks.h"

#include "platform/seam_table.h"

namespace {

const shader_scene_seam defaults = {
    .draw_floor_rings = ignore_slot,
    .draw_floor_textures = ignore_slot,
    .draw_dojo_boundary = ignore_slot,
};

} // namespace

SEAM_TABLE(shader_scene_seam, shader_scene, defaults);
