// The room list's column of the table: each line goes to the room list, which fills its
// staging records on the room-list worker's thread.
#include "core/lines/match_line_handlers.h"
#include "core/state/seams.h"

int room_newgame_line(match_line_state *, int number, char *payload) {
    return core_room_list.newgame_line(number, payload);
}

int room_mulkevan_line(match_line_state *, int number, char *payload) {
    return core_room_list.mulkevan_line(number, payload);
}

int room_server_line(match_line_state *, int number, char *payload) {
    return core_room_list.server_line(number, payload);
}

int room_info_line(match_line_state *, int number, char *payload) {
    return core_room_list.info_line(number, payload);
}

int room_clients_line(match_line_state *, int number, char *payload) {
    return core_room_list.clients_line(number, payload);
}

int room_desc_line(match_line_state *, int number, char *payload) {
    return core_room_list.desc_line(number, payload);
}
