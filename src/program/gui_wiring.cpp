#include "program/gui_wiring.h"

#include "core/replay/replay_list.h"
#include "core/state/seams.h"
#include "gui/gui_import.h"
#include "gui/menu_states.h"
#include "online/accounts.h"
#include "online/belts.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/fighter_queue.h"
#include "online/login_file.h"
#include "online/room_list.h"
#include "online/server_records.h"
#include "online/service_settings.h"
#include "platform/string_util.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "program/room_views.h"
#include "program/run_loop.h"
#include "script/script_hooks.h"

#include <cstring>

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

int logged_in() {
    return is_logged_in() ? 1 : 0;
}

// The account service for the login and registration screens.
void add_accounts(gui_import_seam &table) {
    table.logged_in = logged_in;
    table.set_logged_in = set_logged_in;
    table.http_login = http_login;
    table.login_reply = get_login_reply;
    table.register_account = register_account;
    table.register_status = register_status_wrapped;
    table.store_login = store_login;
    table.load_stored_login = load_stored_login;
    table.set_login_password = set_login_password;
    table.reload_custom_textures = reload_custom_textures;
    table.forum_address = [](char *buffer, int size) {
        n_strncpyz(buffer, service_address(SERVICE_FORUM).c_str(), size);
    };
}

// The room list's records for the room browser.
void add_room_list(gui_import_seam &table) {
    table.room_count = bound_room_count;
    table.room_order = [](int32_t out[ROOM_VIEW_SIZE]) {
        room_list *list = bound_room_list();
        return list ? roomlist_read_index(list, out) : 1;
    };
    table.room_order_changed = [] {
        room_list *list = bound_room_list();
        return list ? roomlist_take_changed(list) : 0;
    };
    table.room_record = room_view_record;
    table.toggle_room_sort = [](int column) { roomlist_toggle_sort(bound_room_list(), column); };
}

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

// The HUD's: the online services' queue, money, shouts and belts, the player controls'
// picking, the game's spectators (chat tab 0's list, which the game server fills) and the
// end of a camera drag.
void add_hud(gui_import_seam &table) {
    table.in_fighter_queue = own_in_committed_list;
    table.queue_place = own_queue_position;
    table.money_shown = money_shown;
    table.live_shout = live_shout;
    table.editable_pick = [] { return can_edit_selection(1, 0) ? get_picked_kind() : 0; };
    table.belt_min_qi = belt_min_qi;
    table.spectator_name = [](int j) { return game_spectator(j); };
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
    table.flame_cache_count = flame_cache_count;
    add_accounts(table);
    add_room_list(table);
    add_hud(table);
    set_gui_import(&table);
}
