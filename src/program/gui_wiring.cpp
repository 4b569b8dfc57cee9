#include "program/gui_wiring.h"

#include "core/replay/replay_list.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/display_table.h"
#include "gui/gui_import.h"
#include "gui/menu_states.h"
#include "online/customs/customs_files.h"
#include "online/login_file.h"
#include "platform/window/window_hooks.h"
#include "program/program_objects.h"
#include "program/run_loop.h"

namespace {

// The program's record: its spectator lists (install_gui's).
const program_objects *objects = nullptr;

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

int logged_in() {
    return is_logged_in() ? 1 : 0;
}

// A menu's console line (the uke challenge's script) runs as a script's command.
void run_menu_console_line(const char *line) {
    run_command(line, ORIGIN_SCRIPT);
}

} // namespace

void install_gui(const program_objects &record) {
    objects = &record;
    core_gui_seam core = core_gui;
    core.hide_display = [](int display) {
        if (display_set *displays = get_menu_displays()) hide_display(*displays, display);
    };
    set_core_gui(&core);

    window_import_seam window = window_import;
    window.menu_state = get_current_menu_state;
    window.close_overlay_screens = [] { close_overlay_screens(get_current_menu_state()); };
    window.open_menu_state = open_menu_state;
    window.show_hud = show_hud;
    window.recreate_gui = recreate_gui_manager;
    set_window_import(&window);

    gui_import_seam table = gui_import;
    table.file_list = get_file_list;
    table.refresh_file_list = refresh_file_list;
    table.logged_in = logged_in;
    table.run_console_line = run_menu_console_line;
    table.end_program = stop_main_loop;
    // The HUD player list's spectators: chat tab 0's list, which the game server fills.
    table.spectator_name = [](int j) { return game_spectator(*objects, j); };
    table.end_camera_drag = end_camera_drag;
    table.flame_cache_count = flame_cache_count;
    set_gui_import(&table);
}
