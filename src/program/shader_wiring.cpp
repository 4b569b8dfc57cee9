#include "program/shader_wiring.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/hud_scene.h"
#include "platform/setup_settings.h"
#include "render/render_seam.h"
#include "render/shader/draw_list.h"
#include "render/shader/floor_stains.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/shader/scene_hooks.h"
#include "render/shader/sky_and_lights.h"

void install_shader_path() {
    render_import_seam render = render_import;
    render.shaders_active = shaders_active;
    render.queue_shape = queue_shape;
    render.rebuild_sky_textures = build_sky_textures;
    render.draw_scene_shaded = draw_scene_shaded;
    render.init_renderer = init_renderer;
    render.free_render_resources = free_render_resources;
    render.draw_square_frame = draw_square_frame;
    set_render_import(&render);

    shader_scene_seam scene = {};
    scene.clear_fluid_blood = clear_fluid_blood;
    scene.draw_blood_floor_image = draw_fluid_floor_image;
    scene.draw_stains = draw_stains;
    scene.draw_fluid_blood = draw_fluid_blood;
    // The HUD's floor items.
    scene.draw_floor_rings = [] { draw_player_rings(get_game_state(), get_live_rules()); };
    scene.draw_floor_textures = draw_fighter_floor_texture;
    scene.draw_dojo_boundary = [] { draw_dojo(get_live_rules()); };
    set_shader_scene(&scene);

    core_blood_seam blood = core_blood;
    blood.clear_blood = clear_blood;
    set_core_blood(&blood);
}
