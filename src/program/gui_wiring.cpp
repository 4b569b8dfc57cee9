#include "program/gui_wiring.h"

#include "core/replay/replay_list.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/display_table.h"
#include "gui/gui_import.h"
#include "gui/gui_manager.h"
#include "gui/menu_list.h"
#include "gui/menu_states.h"
#include "online/customs/customs_files.h"
#include "online/login_file.h"
#include "platform/options.h"
#include "platform/window/window_hooks.h"
#include "program/game_main.h"
#include "program/program_seams.h"
#include "program/run_loop.h"

#include <new>

namespace {

GuiManager *create_gui() {
    return new (std::nothrow)
        GuiManager(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}

// The keyboard menu: the one cursor list the program makes, whose scroll hints the frame's
// automatic scrolling follows.
menu_list *keyboard_menu = nullptr;

menu_list *create_menu_list() {
    menu_list *list = new (std::nothrow) menu_list;
    if (list) menu_list_init(*list, MENU_LIST_CURSOR);
    keyboard_menu = list;
    return list;
}

void free_menu_list(menu_list *list) {
    if (list == keyboard_menu) keyboard_menu = nullptr;
    delete list;
}

bool &scroll_hint(int direction) {
    return direction == SCROLL_UP ? keyboard_menu->scroll_up_hint : keyboard_menu->scroll_down_hint;
}

void install_keyboard_menu(program_gui_seam &gui) {
    gui.scroll_request = [](int direction) {
        return keyboard_menu && scroll_hint(direction) ? 1 : 0;
    };
    gui.clear_scroll_request = [](int direction) {
        if (keyboard_menu) scroll_hint(direction) = false;
    };
    gui.menu_item_count = [] { return keyboard_menu ? keyboard_menu->count : 0; };
    gui.menu_selected_index = [] {
        return keyboard_menu ? menu_list_selected(*keyboard_menu) : -1;
    };
    gui.menu_list_up_nowrap = [] {
        if (keyboard_menu) menu_list_up_nowrap(*keyboard_menu);
    };
    gui.menu_list_down_nowrap = [] {
        if (keyboard_menu) menu_list_down_nowrap(*keyboard_menu);
    };
}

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

// The HUD player list's spectators: chat tab 0's list, which the game server fills.
const char *game_spectator(int j) {
    const spec_list *list = get_room_specs(0);
    return list && j >= 0 && j < SPEC_NAMES ? list->names[j] : nullptr;
}

// A menu's console line (the uke challenge's script) runs as a script's command.
void run_menu_console_line(const char *line) {
    run_command(line, ORIGIN_SCRIPT);
}

void install_program_gui() {
    program_gui_seam gui = program_gui;
    gui.create_gui = create_gui;
    gui.delete_gui = [](GuiManager *manager) { delete manager; };
    gui.push_input = [](GuiManager *manager, const SDL_Event *event) {
        manager->pushInput(*event);
    };
    gui.logic_and_draw = [](GuiManager *manager) { manager->logicAndDraw(); };
    gui.create_menu_list = create_menu_list;
    gui.free_menu_list = free_menu_list;
    install_keyboard_menu(gui);
    gui.menu_shows_scene = [] { return menu_state_scene(get_current_menu_state()); };
    gui.open_menu_state_return = open_menu_state_return;
    gui.set_menu_state = set_current_menu_state;
    gui.menu_back = menu_back;
    gui.submit_chat_input = submit_chat_input;
    gui.text_field_focused = get_gui_text_focus;
    set_program_gui(&gui);
}

} // namespace

void install_gui() {
    install_program_gui();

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
    table.spectator_name = game_spectator;
    table.end_camera_drag = end_camera_drag;
    table.flame_cache_count = flame_cache_count;
    set_gui_import(&table);
}
