/*
 * Joins the script host to the program through two tables of function pointers: through one the
 * core calls the script hooks, through the other the script functions reach the console, menus,
 * player controls and chat. Where a target needs an argument that the slot's caller doesn't
 * supply, a lambda without captures adds it, since such a lambda converts to a plain function
 * pointer. The host and the chat input lines are fetched at each call, not at installation.
 */
#include "program/script_wiring.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "online/downloads.h"
#include "platform/input_lines.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "script/script_state.h"

namespace {

void install_core_table() {
    // Starts zeroed, so a slot left unassigned below is a null pointer, not garbage.
    core_script_seam script = {};
    // get_scripting is called inside the lambda, so the hook acts on the host of that moment; a
    // pointer stored here would stay fixed at whatever existed during installation.
    script.enter_frame = [] { hook_enter_frame(get_scripting()); };
    script.end_game = [](int result_kind) { hook_end_game(get_scripting(), result_kind); };
    script.new_game = [] { hook_new_game(get_scripting()); };
    script.new_mp_game = [] { hook_new_mp_game(get_scripting()); };
    script.leave_game = [] { hook_leave_game(get_scripting()); };
    script.enter_freeze = [] { hook_enter_freeze(get_scripting()); };
    script.exit_freeze = [] { hook_exit_freeze(get_scripting()); };
    script.play = [] { hook_play(get_scripting()); };
    script.load_script = [](const char *text) { return load_script(get_scripting(), text); };
    script.announce = [](int number, const char *payload) {
        announce_to_script(get_scripting(), number, payload);
    };
    set_core_script(&script);
}

// The scripts' chat: the current tab's lines and the chat input line.
void install_chat(script_import_seam &table) {
    table.chat_line_count = get_chat_line_count;
    table.chat_view_lines = get_chat_view_lines;
    table.chat_lines_compact = get_chat_lines_compact;
    table.chat_lines_full = get_chat_lines_full;
    table.chat_line_kind = get_chat_line_kind;
    table.draw_chat_line = draw_chat_line;
    table.set_chat_geometry = [](int x, int top, int row_height) {
        menu_list_set_geometry(*get_chat_tab_list(), x, top, row_height);
    };
    // Scripts give only the position; the third argument is fixed at 1.
    table.draw_chat_lines = [](float x, float y) { draw_chat_lines(x, y, 1); };
    // The entries can be absent, so the chat input slots test the pointer; without entries
    // activate, deactivate and clear do nothing.
    table.chat_input_activate = [] {
        if (input_lines *lines = get_menu_entries()) input_lines_activate(lines);
    };
    table.chat_input_deactivate = [] {
        if (input_lines *lines = get_menu_entries()) input_lines_deactivate(lines);
    };
    // Without entries the answer is 0, the same as inactive.
    table.chat_input_is_active = [] {
        const input_lines *lines = get_menu_entries();
        return lines ? input_lines_is_active(lines) : 0;
    };
    table.chat_input_clear = [] {
        if (input_lines *lines = get_menu_entries()) input_lines_clear(lines);
    };
}

// What the script functions reach above the script library, besides the host: the console,
// the menus, the player controls, the room, the HUD's boxed text and the chat.
void install_import_table() {
    script_import_seam table = {};
    // Commands from this slot carry ORIGIN_SCRIPT, which lets run_command tell them from other
    // origins.
    table.run_command = [](const char *text) { run_command(text, ORIGIN_SCRIPT); };
    table.echo = [](const char *text) { console_print_ex(text, MSG_INGAME, 1); };
    table.open_menu_state = open_menu_state;
    table.run_menu_enter = run_menu_state_enter;
    table.export_mod = command_exportworld;
    table.set_pick_disabled_fighter = set_pick_disabled_fighter;
    table.set_camera_movement_disabled = set_camera_movement_disabled;
    table.spectator_name = game_spectator;
    table.download_jobs = copy_download_jobs;
    table.draw_boxed_text = draw_boxed_text_narrow;
    // The chat slots must be filled before the table is handed to set_script_import.
    install_chat(table);
    set_script_import(&table);
}

} // namespace

void install_scripting() {
    install_core_table();
    install_import_table();
}
