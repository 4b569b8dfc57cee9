// The room list as the console's list and search and the GUI's room browser read it: the
// bound list's rooms, each read without waiting, copied into the record each of them takes.
// Main thread only.
#pragma once

#include <cstdint>

struct console_room;
struct room_view;

// The rooms fetched (0 without a bound list).
int room_count();

// Room i's record for the room browser and for the console: 0, or 1 when there is no such
// room (the record is left as it was).
int room_view_record(int i, room_view *view);
int console_room_record(int i, console_room *record);

// The name of player k of room i; null past the last, or without such a room.
const char *console_room_player(int i, int k);
