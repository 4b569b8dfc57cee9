// The room list as the GUI's room browser reads it: the bound list's rooms, each read without
// waiting, copied into the record the browser takes. Main thread only.
#pragma once

struct room_view;

// Room i's record for the room browser: 0, or 1 when there is no such room (the record is
// left as it was).
int room_view_record(int i, room_view *view);
