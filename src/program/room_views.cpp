/*
 * Copies one room of the bound list into the browser's record, cutting each text to the size of
 * its destination; the view is written only after the read has succeeded.
 */
#include "program/room_views.h"

#include "gui/gui_import.h"
#include "online/room_list.h"
#include "platform/string_util.h"

namespace {

// The player loop below runs to ROOM_VIEW_PLAYERS and indexes the room's own players, so the view
// may hold fewer players than the room but not more.
static_assert(int{ROOM_VIEW_SIZE} == int{ROOM_LIST_SIZE} &&
                  int{ROOM_VIEW_PLAYERS} <= int{ROOM_PLAYERS} &&
                  int{ROOM_VIEW_PLAYER_SIZE} == int{ROOM_PLAYER_SIZE},
              "the room browser's view holds what the room list holds");

} // namespace

int room_view_record(int i, room_view *view) {
    // One scratch record serves all calls and is overwritten by the next, so the function must not
    // run on two threads at once.
    static room_info room;
    if (read_bound_room(i, &room) != 0) return 1;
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
