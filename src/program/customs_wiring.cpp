/*
 * Links the customisations in two directions: the core calls the customisation code through one
 * table, and the loading calls the renderer through the other. Installing stores function
 * addresses and loads nothing, which lets game_main do it before the game objects exist.
 */
#include "program/customs_wiring.h"

#include "core/state/seams.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/customs/customs_import.h"
#include "render/fighter_texture_loaders.h"
#include "render/flames.h"
#include "render/render_resources.h"
#include "render/trails.h"

namespace {

// The renderer's loaders behind the loading's import.
void install_customs_import() {
    // Zeroed first, so a loader without a line here is a null pointer.
    customs_import_seam images = {};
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
    images.load_player_trails = load_player_trails;
    images.load_flame_texture = load_flame_texture;
    set_customs_import(&images);
}

} // namespace

void install_customs() {
    core_customs_seam customs = {};
    customs.ground_impact_color = customs_ground_impact_color;
    customs.reload_customs_all_players = reload_customs_all_players;
    customs.win_reward = customs_win_reward;
    customs.clear_all_customs = clear_all_customs;
    set_core_customs(&customs);

    // Both tables are set when install_customs returns, so a reload asked for through the core's
    // table finds the renderer's loaders in place.
    install_customs_import();
}
