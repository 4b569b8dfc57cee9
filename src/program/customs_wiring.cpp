#include "program/customs_wiring.h"

#include "core/content/rpg_stats.h"
#include "core/state/seams.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/customs/customs_import.h"
#include "platform/window/window_hooks.h"
#include "render/fighter_texture_loaders.h"
#include "render/render_resources.h"

namespace {

// The renderer's loaders behind the loading's import (the trails' and the flame texture's are
// the trails and flames wiring's).
void install_customs_import() {
    customs_import_seam images = customs_import;
    images.load_part_texture = load_part_texture;
    images.load_part_bump = load_part_bump;
    images.load_joint_texture = load_joint_texture;
    images.load_joint_bump = load_joint_bump;
    images.load_icon_texture = load_icon_texture;
    images.load_dq_texture = load_dq_texture;
    images.load_ground_texture = load_ground_texture;
    images.make_part_colour_texture = make_part_colour_texture;
    images.make_split_colour_texture = make_split_colour_texture;
    images.interface_image_name = ui_image_name;
    images.load_interface_image = load_ui_image;
    set_customs_import(&images);
}

// A "GHOST" line: the local player's equipment, then its file.
void take_ghost_line(const char *payload) {
    if (parse_ghost_line(payload, get_equipment()) == 0) save_own_equipment();
}

} // namespace

void install_customs() {
    core_customs_seam customs = core_customs;
    customs.ground_impact_color = customs_ground_impact_color;
    customs.reload_customs_all_players = reload_customs_all_players;
    customs.win_reward = customs_win_reward;
    customs.clear_all_customs = clear_all_customs;
    set_core_customs(&customs);

    core_online_seam online = core_online;
    online.custom_line = [](int kind, int fighter, const char *payload) {
        read_incoming_line(kind, fighter, payload);
    };
    online.ghost_line = take_ghost_line;
    set_core_online(&online);

    core_rpg_seam rpg = core_rpg;
    rpg.apply_rpg_stats = apply_rpg_stats;
    rpg.store_rpg_stats = store_rpg_stats;
    set_core_rpg(&rpg);

    window_import_seam window = window_import;
    window.reload_all_customs = reload_all_customs;
    set_window_import(&window);

    install_customs_import();
}
