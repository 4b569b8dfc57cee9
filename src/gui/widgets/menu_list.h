// The cursor-and-scroll model of a list of rows: the rows shown (visible rows from the item
// at scroll), a cursor row within them, the row under the mouse, and the row geometry in
// window pixels. Mode 0 is a cursor list; mode 1 only scrolls (the chat views), keeping the
// cursor on the first or last visible row as it moves. Every function takes the list it
// works on and changes nothing else. Main thread only.
#pragma once

enum menu_list_mode {
    MENU_LIST_CURSOR = 0,
    MENU_LIST_SCROLL_ONLY = 1,
};

struct menu_list {
    int enabled = 1;
    bool has_rows = false;
    int cursor = 0; // the visible row holding the cursor; -1 none
    int count = 0;  // items
    bool scroll_down_hint = false, scroll_up_hint = false;
    int visible = 5; // rows shown
    int hover_row = -1;
    int hover_x = 0;
    int x = 0, row_height = 0, top_y = 0;
    int scroll = 0; // the item shown in row 0
    menu_list_mode mode = MENU_LIST_CURSOR;
    bool tracking = true; // follows the mouse
};

// Enabled, five visible rows, no hover row, the mode given, tracking on.
void menu_list_init(menu_list &list, menu_list_mode mode);
// count items with at most visible rows shown; a cursor list goes back to its top.
void menu_list_set_count(menu_list &list, int count, int visible);
void menu_list_set_geometry(menu_list &list, int x, int top_y, int row_height);
// cursor + scroll, or -1 without a cursor.
int menu_list_selected(const menu_list &list);
void menu_list_home(menu_list &list);
// The last items in view, the cursor on the last row; the visible rows.
int menu_list_end(menu_list &list);
// One step up or down (step set: scroll by one item without moving the cursor). A cursor
// list wraps round at either end; a scroll-only list stops.
void menu_list_up(menu_list &list, int step);
void menu_list_down(menu_list &list, int step);
// One step up or down that never wraps: nothing on the first item (up) or the last (down).
void menu_list_up_nowrap(menu_list &list);
void menu_list_down_nowrap(menu_list &list);
// The mouse at (x, y) in a window of width by height: the row under it becomes the hover
// row (scroll-only) or the cursor (cursor list); nothing when the list does not track.
void menu_list_hit_test(menu_list &list, int x, int y, int width, int height);
