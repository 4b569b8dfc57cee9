/*
 * Fills two tables of callbacks, one through which the core reaches messages and speed records,
 * one through which the shader path draws floor items, and installs each.
 */
#include "program/hud_wiring.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/chat/chat_log.h"
#include "gui/hud/hud_scene.h"
#include "gui/hud/hud_text.h"
#include "render/fighter_passes.h"
#include "render/shader/scene_hooks.h"

void install_hud() {
    core_hud_seam hud = {};
    hud.centerprint = centerprint;
    hud.text_color = text_color;
    hud.centerprint_clear = centerprint_clear;
    hud.clear_speed_records = clear_best_top_records;
    hud.print_message = console_print;
    set_core_hud(&hud);

    // The HUD's floor items in the shader path's scene.
    shader_scene_seam scene = {};
    // The lambda fetches the state and rules at each draw, not once at installation.
    scene.draw_floor_rings = [] { draw_player_rings(get_game_state(), get_live_rules()); };
    scene.draw_floor_textures = draw_fighter_floor_texture;
    scene.draw_dojo_boundary = [] { draw_dojo(get_live_rules()); };
    set_shader_scene(&scene);
}
