/*
 * Connects the core to the online modules and the window through tables of function pointers, so a
 * call made through a table lands in the socket, room, queue or window code. Small lambdas adapt
 * calls by looking up an object, supplying an extra argument or converting a result. The server
 * settings are read from the environment before the first table is set.
 */
#include "program/online_wiring.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "online/belts.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/downloads.h"
#include "online/fighter_queue.h"
#include "online/game_server.h"
#include "online/room_list.h"
#include "online/room_watch.h"
#include "online/server_records.h"
#include "online/service_addresses.h"
#include "platform/window/turn_alert.h"
#include "platform/window/window.h"

namespace {

void install_net() {
    core_net_seam net = {};
    net.server_connected = server_socket_connected;
    net.send_line = server_send_line;
    net.recv_line = server_recv_line;
    net.close_server = server_socket_close;
    net.disconnect_server = server_socket_disconnect;
    net.room_send = [](int index, const char *text) {
        // The index is resolved to a slot on each call; when room_slot_at gives null, nothing is
        // sent and the caller gets 1. room_connect below treats a null slot the same way.
        room_slot *slot = room_slot_at(index);
        return slot ? room_slot_send(slot, text) : 1;
    };
    net.room_connect = [](int index, const char *address, const char *user, const char *password) {
        room_slot *slot = room_slot_at(index);
        return slot ? room_slot_connect(slot, address, user, password) : 1;
    };
    net.room_close = room_slot_close_at;
    set_core_net(&net);
}

// A "GHOST" line: the local player's equipment, then its file.
void take_ghost_line(const char *payload) {
    // The payload is parsed straight into the live equipment, and the file is written only on a
    // result of 0; any other result leaves the file as it was.
    if (parse_ghost_line(payload, get_equipment()) == 0) save_own_equipment();
}

void install_online() {
    core_online_seam online = {};
    online.bout_line = bout_line;
    online.shout_line = [](const char *payload) {
        shout_record shout;
        // The shout is parsed together with the play time at which its line is handled, then
        // pushed.
        parse_shout_line(payload, &shout, get_play_context()->current_time);
        push_shout(&shout);
    };
    online.money_line = [](const char *payload) { read_money_line(payload, get_money()); };
    online.get_server_address = get_server_address;
    online.connect_server = connect_server;
    online.custom_line = [](int kind, int fighter, const char *payload) {
        read_incoming_line(kind, fighter, payload);
    };
    online.ghost_line = take_ghost_line;
    // The first argument is dropped: the download is queued by user name alone.
    online.queue_customs_download = [](int, const char *user) { queue_customs_download(user); };
    online.belt_of_qi = [](int qi) { return belt_of_qi(qi, nullptr); };
    online.belt_name_of_qi = [](int qi) { return belt_name_of_qi(qi); };
    online.qi_to_next_belt = [](int qi) { return static_cast<int>(qi_to_next_belt(qi)); };
    set_core_online(&online);
}

void install_window() {
    core_window_seam window = {};
    window.has_input_focus = [] { return has_input_focus() ? 1 : 0; };
    window.start_turn_alert = start_turn_alert;
    window.clear_turn_alert = clear_turn_alert;
    set_core_window(&window);
}

} // namespace

void install_online_seams() {
    read_server_settings_from_environment();
    install_net();
    set_core_room_list(&room_list_seam_slots());
    install_online();
    install_window();
}
