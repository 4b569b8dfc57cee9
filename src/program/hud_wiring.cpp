#include "program/hud_wiring.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/gui_import.h"
#include "gui/hud_backdrops.h"
#include "gui/hud_scene.h"
#include "gui/hud_text.h"
#include "gui/menu_states.h"
#include "online/belts.h"
#include "online/fighter_queue.h"
#include "online/server_records.h"
#include "program/player_controls.h"
#include "render/fighter_passes.h"
#include "render/render_seam.h"
#include "render/shader/scene_hooks.h"

#include <cstring>

namespace {

int money_shown(int32_t *amount) {
    const money_record *money = get_money();
    if (!money->valid) return 0;
    *amount = money->amount;
    return 1;
}

const char *live_shout(int index, int32_t now, float position[3], float facing[3]) {
    const shout_record *shout = get_shout(index);
    if (!shout || !shout_is_shown(shout, now) || !shout->text[0]) return nullptr;
    std::memcpy(position, shout->position, sizeof shout->position);
    std::memcpy(facing, shout->facing, sizeof shout->facing);
    return shout->text;
}

} // namespace

void install_hud() {
    core_hud_seam hud = core_hud;
    hud.centerprint = centerprint;
    hud.text_color = text_color;
    hud.centerprint_clear = centerprint_clear;
    hud.clear_speed_records = clear_best_top_records;
    set_core_hud(&hud);

    render_import_seam render = render_import;
    render.select_text_color_set = [] { use_text_colors_of_state(get_current_menu_state()); };
    set_render_import(&render);

    // The HUD's floor items in the shader path's scene.
    shader_scene_seam scene = shader_scene;
    scene.draw_floor_rings = [] { draw_player_rings(get_game_state(), get_live_rules()); };
    scene.draw_floor_textures = draw_fighter_floor_texture;
    scene.draw_dojo_boundary = [] { draw_dojo(get_live_rules()); };
    set_shader_scene(&scene);

    gui_import_seam table = gui_import;
    table.in_fighter_queue = own_in_committed_list;
    table.queue_place = own_queue_position;
    table.money_shown = money_shown;
    table.live_shout = live_shout;
    table.editable_pick = [] { return can_edit_selection(1, 0) ? get_picked_kind() : 0; };
    table.belt_min_qi = belt_min_qi;
    set_gui_import(&table);
}
