#include "program/online_wiring.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/console/console_seams.h"
#include "gui/gui_import.h"
#include "online/belts.h"
#include "online/buddy_list.h"
#include "online/fighter_queue.h"
#include "online/game_server.h"
#include "online/net_socket.h"
#include "online/room_list.h"
#include "online/room_watch.h"
#include "online/server_records.h"
#include "online/service_addresses.h"
#include "platform/string_util.h"
#include "platform/window/turn_alert.h"
#include "platform/window/window.h"
#include "program/program_objects.h"

namespace {

// The program's record: its spectator lists (install_online_seams').
program_objects *objects = nullptr;

void install_net() {
    core_net_seam net = core_net;
    net.server_connected = server_socket_connected;
    net.send_line = server_send_line;
    net.recv_line = server_recv_line;
    net.close_server = server_socket_close;
    net.disconnect_server = server_socket_disconnect;
    net.room_send = [](int index, const char *text) {
        room_slot *slot = room_slot_at(index);
        return slot ? room_slot_send(slot, text) : 1;
    };
    net.room_connect = [](int index, const char *address, const char *user, const char *password) {
        room_slot *slot = room_slot_at(index);
        return slot ? room_slot_connect(slot, address, user, password) : 1;
    };
    net.room_close = [](int index) {
        if (room_slot *slot = room_slot_at(index)) room_slot_close(slot);
    };
    set_core_net(&net);
}

static_assert(int{ROOM_VIEW_SIZE} == int{ROOM_LIST_SIZE} &&
                  int{ROOM_VIEW_PLAYERS} <= int{ROOM_PLAYERS} &&
                  int{ROOM_VIEW_PLAYER_SIZE} == int{ROOM_PLAYER_SIZE},
              "the room browser's view holds what the room list holds");

int room_count() {
    room_list *list = bound_room_list();
    return list ? list->count.load() : 0;
}

// Room i of the fetch, read without waiting: 0, or 1 when there is no such room.
int read_room(int i, room_info *room) {
    if (i < 0 || i >= room_count()) return 1;
    return room_read(bound_room_list(), i, room);
}

int room_view_record(int i, room_view *view) {
    static room_info room;
    if (read_room(i, &room) != 0) return 1;
    view->number = room.number;
    n_strncpyz(view->name, room.name, sizeof view->name);
    n_strncpyz(view->description, room.description, sizeof view->description);
    n_strncpyz(view->mod, room.rules.mod, sizeof view->mod);
    view->player_count = room.player_count;
    view->capacity = room.info_first;
    for (int k = 0; k < ROOM_VIEW_PLAYERS; ++k)
        n_strncpyz(view->players[k], room.players[k], sizeof view->players[k]);
    return 0;
}

int console_room_record(int i, console_room *record) {
    static room_info room;
    if (read_room(i, &room) != 0) return 1;
    n_strncpyz(record->name, room.name, sizeof record->name);
    n_strncpyz(record->address, room.address, sizeof record->address);
    n_strncpyz(record->description, room.description, sizeof record->description);
    record->players = room.player_count;
    record->capacity = room.info_first;
    return 0;
}

const char *console_room_player(int i, int k) {
    static room_info room;
    if (k < 0 || k >= ROOM_PLAYERS || read_room(i, &room) != 0 || !room.players[k][0])
        return nullptr;
    return room.players[k];
}

// The room list's records for the console's list and search and for the room browser.
void install_room_views() {
    console_online_seam console = console_online;
    console.room_count = room_count;
    console.room_record = console_room_record;
    console.room_player = console_room_player;
    set_console_online(&console);

    gui_import_seam gui = gui_import;
    gui.room_count = room_count;
    gui.room_order = [](int32_t out[ROOM_VIEW_SIZE]) {
        room_list *list = bound_room_list();
        return list ? roomlist_read_index(list, out) : 1;
    };
    gui.room_order_changed = [] {
        room_list *list = bound_room_list();
        return list ? roomlist_take_changed(list) : 0;
    };
    gui.room_record = room_view_record;
    gui.toggle_room_sort = [](int column) { roomlist_toggle_sort(bound_room_list(), column); };
    set_gui_import(&gui);
}

void install_online() {
    core_online_seam online = core_online;
    online.bout_line = bout_line;
    online.shout_line = [](const char *payload) {
        shout_record shout;
        parse_shout_line(payload, &shout, get_play_context()->current_time);
        push_shout(&shout);
    };
    online.money_line = [](const char *payload) { read_money_line(payload, get_money()); };
    online.get_server_address = get_server_address;
    online.connect_server = connect_server;
    online.belt_of_qi = [](int qi) { return belt_of_qi(qi, nullptr); };
    online.belt_name_of_qi = [](int qi) { return belt_name_of_qi(qi); };
    online.qi_to_next_belt = [](int qi) { return static_cast<int>(qi_to_next_belt(qi)); };
    set_core_online(&online);
}

// Chat tab 0's spectator list as the game server's "SPECS" line gives it, and its count of
// names.
void set_game_spectators(const char (*names)[SPEC_NAME_SIZE], int count) {
    spec_list *list = objects->spec_lists;
    if (!list) return;
    int named = 0;
    for (int i = 0; i < SPEC_NAMES; ++i) {
        n_strncpyz(list->names[i], i < count ? names[i] : "", SPEC_NAME_SIZE);
        if (list->names[i][0]) ++named;
    }
    get_play_context()->spectator_count = named;
}

// The whisper partner the game server's connection keeps, as the chat lines reach it, and the
// game's spectators.
void install_chat() {
    core_chat_seam chat = core_chat;
    chat.set_spectators = set_game_spectators;
    chat.get_whisper_partner = get_whisper_partner;
    chat.clear_whisper_partner = clear_whisper_partner;
    set_core_chat(&chat);
}

void install_window() {
    core_window_seam window = core_window;
    window.has_input_focus = [] { return has_input_focus() ? 1 : 0; };
    window.start_turn_alert = start_turn_alert;
    window.clear_turn_alert = clear_turn_alert;
    set_core_window(&window);
}

} // namespace

void install_online_seams(program_objects &record) {
    objects = &record;
    read_server_settings_from_environment();
    install_net();
    set_core_room_list(&room_list_seam_slots());
    install_online();
    install_room_views();
    install_chat();
    install_window();
}
