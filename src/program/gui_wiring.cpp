#include "program/gui_wiring.h"

#include "core/replay/replay_list.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/menus/menu_states.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "program/run_loop.h"
#include "script/script_hooks.h"

namespace {

// Reads a file screen's listing afresh from its folder.
int refresh_file_list(int i) {
    switch (i) {
    case LISTING_REPLAYS:
        return list_replays();
    case LISTING_SCRIPTS:
        return list_scripts();
    case LISTING_MODS:
        return list_mods();
    case LISTING_SHADERS:
        return list_shaders();
    default:
        return -1;
    }
}

// The HUD's: the player controls' picking, the game's spectators (chat tab 0's list, which
// the game server fills) and the end of a camera drag.
void add_hud(gui_import_seam &table) {
    table.editable_pick = [] { return can_edit_selection(1, 0) ? get_picked_kind() : 0; };
    table.spectator_name = game_spectator;
    table.end_camera_drag = end_camera_drag;
}

} // namespace

void install_gui() {
    core_gui_seam core = {};
    core.hide_display = hide_menu_display;
    set_core_gui(&core);

    gui_import_seam table = {};
    table.file_list = get_file_list;
    table.refresh_file_list = refresh_file_list;
    table.hook_console = [](const char16_t *text, int kind) {
        return hook_console(get_scripting(), text, kind);
    };
    table.run_draw2d_hooks = [] { hook_draw2d(get_scripting()); };
    table.run_draw3d_hooks = [] { hook_draw3d(get_scripting()); };
    table.end_program = stop_main_loop;
    table.set_login_password = set_login_password;
    add_hud(table);
    set_gui_import(&table);
}
