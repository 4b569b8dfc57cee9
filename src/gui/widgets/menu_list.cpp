/*
 * Maintains a window of visible rows over a longer list, where the selected item is cursor +
 * scroll. Initialisation comes first, since it resets everything; count and geometry follow, and
 * after that single steps and mouse tests may come in turn. In a cursor list both write the same
 * cursor, so a mouse test replaces the row a step had chosen. A cursor of -1 means that no row is
 * selected.
 */
#include "gui/widgets/menu_list.h"

#include <algorithm>

namespace {

bool outside(const menu_list &list, int x, int y, int width) {
    return x < list.x || x > width || y < list.top_y ||
           y > list.top_y + list.visible * list.row_height;
}

// Mode 0 only: a pointer above or below the rows puts the cursor on the first or last
// visible row and hints a scroll; true when it did.
bool hint_beyond_rows(menu_list &list, int x, int y, int width, int height) {
    if (!list.enabled || !list.has_rows || x <= 0 || x >= width) return false;
    int bottom = list.top_y + list.visible * list.row_height;
    if (y > 0 && y < list.top_y) {
        list.cursor = 0;
        list.scroll_up_hint = true;
        return true;
    }
    if (y > bottom && y < height - 1) {
        list.cursor = list.visible - 1;
        // The hint depends on items left below: with 10 items, 5 rows and scroll 3 the last row
        // holds item 7, so it is set; at scroll 5 that row holds item 9, the last, and it is not.
        if (menu_list_selected(list) != list.count - 1) list.scroll_down_hint = true;
        return true;
    }
    return false;
}

} // namespace

void menu_list_init(menu_list &list, menu_list_mode mode) {
    // Brings back the defaults of the struct, geometry included, so menu_list_set_geometry has to
    // be called after this.
    list = {};
    list.mode = mode;
}

void menu_list_set_count(menu_list &list, int count, int visible) {
    list.count = count;
    // A scroll-only list keeps its place when its item count changes.
    if (list.mode != MENU_LIST_SCROLL_ONLY) list.cursor = list.scroll = 0;
    list.visible = std::min(count, visible);
    list.has_rows = true;
}

void menu_list_set_geometry(menu_list &list, int x, int top_y, int row_height) {
    list.x = x;
    list.top_y = top_y;
    list.row_height = row_height;
}

int menu_list_selected(const menu_list &list) {
    return list.cursor < 0 ? -1 : list.cursor + list.scroll;
}

void menu_list_home(menu_list &list) {
    list.cursor = 0;
    list.scroll = 0;
}

int menu_list_end(menu_list &list) {
    // With 12 items and 5 rows this gives cursor 4 and scroll 7, item 11. An empty list has no
    // visible rows and ends with cursor -1.
    list.cursor = list.visible - 1;
    list.scroll = std::max(list.count - list.visible, 0);
    return list.visible;
}

void menu_list_up(menu_list &list, int step) {
    if (list.count == 0) return;
    bool scroll_only = list.mode == MENU_LIST_SCROLL_ONLY;
    if (scroll_only || step) {
        if (list.scroll == 0) return;
        if (step) {
            list.scroll--;
            return;
        }
        // With the cursor on the first row, the branch below moves the scroll and not the cursor.
        list.cursor = 0;
    }
    if (list.cursor >= 0 && list.cursor + list.scroll > 0) {
        if (list.cursor == 0)
            list.scroll--;
        else
            list.cursor--;
    } else {
        // Reached from the first item and also without a cursor: both go to the last item.
        list.cursor = list.visible - 1;
        if (list.count > list.visible) list.scroll = list.count - list.visible;
    }
}

void menu_list_down(menu_list &list, int step) {
    if (list.count == 0) return;
    if (step && list.scroll + list.visible >= list.count) return;
    bool scroll_only = list.mode == MENU_LIST_SCROLL_ONLY;
    if (scroll_only || step) {
        if (list.cursor + list.scroll >= list.count - 1) return;
        if (step) {
            list.scroll++;
            return;
        }
        // On the last row, a step down turns into a scroll, the mirror of menu_list_up.
        list.cursor = list.visible - 1;
    }
    if (menu_list_selected(list) == list.count - 1) {
        list.cursor = 0;
        list.scroll = 0;
    } else if (list.cursor == list.visible - 1) {
        list.scroll++;
    } else {
        // Without a cursor this goes from -1 to 0, the first visible row, and the scroll stays.
        list.cursor++;
    }
}

void menu_list_up_nowrap(menu_list &list) {
    // Without a cursor the selection is -1, so this does nothing, whereas menu_list_down_nowrap
    // then enters the first visible row.
    if (menu_list_selected(list) > 0) menu_list_up(list, 0);
}

void menu_list_down_nowrap(menu_list &list) {
    if (menu_list_selected(list) < list.count - 1) menu_list_down(list, 0);
}

void menu_list_hit_test(menu_list &list, int x, int y, int width, int height) {
    if (!list.tracking) return;
    bool scroll_only = list.mode == MENU_LIST_SCROLL_ONLY;
    list.scroll_down_hint = list.scroll_up_hint = false;
    if (outside(list, x, y, width)) {
        if (scroll_only)
            list.hover_row = -1;
        else
            list.cursor = -1;
    }
    if (!scroll_only) {
        if (hint_beyond_rows(list, x, y, width, height)) return;
        list.cursor = -1;
    }
    for (int i = 0; i < list.visible && x > 0; i++) {
        // Both bounds are strict: with top_y 100 and rows of 20, row 0 takes y 101 to 119 and row
        // 1 takes 121 to 139.
        if (y > list.top_y + i * list.row_height && y < list.top_y + (i + 1) * list.row_height) {
            if (scroll_only) {
                list.hover_row = i;
                list.hover_x = x;
            } else {
                list.cursor = i;
            }
            return;
        }
    }
    if (scroll_only) list.hover_row = -1;
}
