#include "program/room_views.h"

#include "gui/console/console_seams.h"
#include "gui/gui_import.h"
#include "online/room_list.h"
#include "platform/string_util.h"

namespace {

static_assert(int{ROOM_VIEW_SIZE} == int{ROOM_LIST_SIZE} &&
                  int{ROOM_VIEW_PLAYERS} <= int{ROOM_PLAYERS} &&
                  int{ROOM_VIEW_PLAYER_SIZE} == int{ROOM_PLAYER_SIZE},
              "the room browser's view holds what the room list holds");

// Room i of the fetch, read without waiting: 0, or 1 when there is no such room.
int read_room(int i, room_info *room) {
    if (i < 0 || i >= room_count()) return 1;
    return room_read(bound_room_list(), i, room);
}

} // namespace

int room_count() {
    room_list *list = bound_room_list();
    return list ? list->count.load() : 0;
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
