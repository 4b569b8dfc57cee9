/*
 * Sends the lines of online play and keeps the small state around a connection: the READY flag,
 * the count of departures and the room-list worker. A failed send in send_ready or
 * send_server_line ends in net_lost_contact, which prints a message and then does the same cleanup
 * as net_disconnect_reset. The room functions use the current chat tab's number as the connection
 * slot, so the tab that is open decides which connection they act on. worker_start does nothing
 * until create_room_list_worker has made a worker.
 */
#include "core/match/online_flow.h"

#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/state/chat_tab_types.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"

#include "platform/string_util.h"
#include "platform/workers.h"

#include <cstdio>
#include <cstring>

namespace {

enum { ROOM_LIST_WORKER_DELAY_MS = 1 };
enum { ROOM_SLOT_COUNT = 4 }; // room watch connections, bound to chat tabs 0..3

const char *const LOST_CONTACT = "Disconnected. Lost contact with server";

unsigned left_count = 0;
int ready_was_sent = 0; // READY went out for the next game

periodic_worker *room_list_worker = nullptr;

// The count rises on each call, whether or not a server was connected, so a reader can only
// compare it for a change.
void leave_server() {
    ready_was_sent = 0;
    core_net.disconnect_server();
    clear_bout_list();
    ++left_count;
}

// The room watch connection of the current chat tab, or -1.
int current_room_slot() {
    int tab = core_chat.current_chat_tab();
    return tab >= 0 && tab < ROOM_SLOT_COUNT ? tab : -1;
}

// The room-list worker's functions (its own thread).
int fetch_room_list() {
    core_room_list.fetch();
    return 0;
}
int idle_round() {
    return 0;
}
int room_list_fetching() {
    return core_room_list.is_fetching();
}

} // namespace

int game_server_connected() {
    return is_online() && core_net.server_connected();
}

void send_ready() {
    if (core_net.send_line("READY\n") != 0) {
        net_lost_contact();
        // Without this return the flag would be set again after net_lost_contact has just cleared
        // it, and READY would count as sent to a server already left.
        return;
    }
    ready_was_sent = 1;
}

int ready_sent() {
    return ready_was_sent;
}

void forget_ready_sent() {
    ready_was_sent = 0;
}

int send_server_line(const char *line) {
    if (core_net.send_line(line) == 0) return 0;
    std::fprintf(stderr, "Unable to net_send_buf %s\n", line);
    net_lost_contact();
    return 1;
}

unsigned server_left_count() {
    return left_count;
}

void net_lost_contact() {
    core_hud.print_message(LOST_CONTACT, MSG_INGAME);
    leave_server();
}

void net_disconnect_reset() {
    leave_server();
}

void net_get_address(char *buffer, int size) {
    core_online.get_server_address(buffer, size);
}

int net_send_room(int index, const char *text) {
    // The tab's type is tested as well as its index, so a line typed on tab 2 goes to the game
    // server until join_room_slot has made that tab a room. A failure is only returned: unlike
    // send_server_line, nothing here drops the connection.
    if (index >= 0 && index < ROOM_SLOT_COUNT && core_chat.chat_tab_type(index) == CHAT_TAB_ROOM)
        return core_net.room_send(index, text) == 0 ? 0 : 1;
    return core_net.send_line(text) == 0 ? 0 : 1;
}

int join_room_slot(const char *address, const char *room) {
    int slot = current_room_slot();
    if (slot < 0 || !address || !room) return 1;
    if (core_net.room_connect(slot, address, core_account.nickname(),
                              core_account.login_password()) != 0)
        return 1;
    core_net.room_send(slot, format_message("join %s\n", room));
    // The tab changes only after the connection succeeded, so a failed join leaves its caption and
    // the routing of its lines as they were.
    core_chat.set_chat_tab_name(slot, room);
    core_chat.set_chat_tab_type(slot, CHAT_TAB_ROOM);
    return 0;
}

void close_room_slot() {
    int slot = current_room_slot();
    if (slot >= 0) core_net.room_close(slot);
}

periodic_worker *create_room_list_worker() {
    destroy_room_list_worker();
    room_list_worker =
        worker_create(fetch_room_list, idle_round, room_list_fetching, ROOM_LIST_WORKER_DELAY_MS);
    return room_list_worker;
}

void worker_start() {
    if (!room_list_worker || worker_is_running(room_list_worker)) return;
    // An earlier destroy_room_list_worker may have asked fetches to stop, so they are allowed
    // before the thread can begin one.
    core_room_list.allow_fetch();
    worker_launch(room_list_worker);
}

int destroy_room_list_worker() {
    // The fetch runs in the worker's first call: it is asked to end before the worker is.
    if (worker_is_running(room_list_worker)) core_room_list.stop_fetch();
    int let_go = worker_destroy(room_list_worker);
    // The pointer is dropped even when the thread runs on, so worker_start cannot launch the old
    // worker again.
    room_list_worker = nullptr;
    return let_go;
}

void ensure_nickname() {
    const char *nickname = core_account.nickname();
    if (!nickname || !nickname[0]) core_account.set_nickname(default_fighter_name(1));
}
