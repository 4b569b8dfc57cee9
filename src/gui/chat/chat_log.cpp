/*
 * Keeps the text of eight chat tabs in rings of lines and tells the chat line's buttons when a tab
 * is opened, selected, closed or unread. The print functions meet in chat_add_text, which asks the
 * script hook, wraps the text and hands each piece to chat_add_line, which stores it and moves the
 * view. All of it works on the file's own tabs, current tab, wrap width, picked line and redraw
 * flag. chat_create_views has to run before the first line is added, since it sets up the views
 * and the empty rings. Opening an address takes two calls: chat_pick_url_line remembers the line
 * under the mouse, then open_chat_url uses it.
 */
#include "gui/chat/chat_log.h"

#include "core/base/named_colors.h"
#include "core/state/message_kinds.h"
#include "gui/base/gui_import.h"
#include "platform/options.h"
#include "platform/shell_open.h"
#include "platform/ucs2_string.h"
#include "platform/wide_text.h"
#include "render/fonts.h"
#include "render/text_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int KIND_BITS = 0xff;
// A word longer than this many characters is broken where it reaches the wrap width.
constexpr int LONG_WORD = 20;
// The wrap width: the widest row less a margin of 16 pixels in the chat font's scale.
constexpr float WRAP_ROW = 560, WRAP_MARGIN = 16;
// The longest address opened, in units, with and without the "http://" added.
constexpr int URL_UNITS = 256, BARE_URL_UNITS = 248;

chat_tab tabs[CHAT_TAB_COUNT];
int current_tab = 0;
bool redraw = true;
int wrap_width = 544;
// A ring index into the current tab, or -1 for none.
int picked_line = -1;

bool valid_tab(int tab) {
    return tab >= 0 && tab < CHAT_TAB_COUNT;
}

int window_height() {
    return static_cast<int>(option_table[OPT_HEIGHT].value);
}

// The second remainder is for negative indices, for which C++ gives a negative remainder: -1
// becomes 127, and 128 becomes 0.
int ring(int index) {
    return ((index % CHAT_RING_LINES) + CHAT_RING_LINES) % CHAT_RING_LINES;
}

// Copies at most 299 units of text (null as empty) into a line-sized buffer.
void copy_line_text(wchar16 *to, const wchar16 *text, size_t count) {
    size_t n = 0;
    for (; text && n < count && n < CHAT_LINE_UNITS - 1 && text[n]; n++) to[n] = text[n];
    to[n] = 0;
}

// Fewer lines than rows means a lower top edge, so the newest line keeps its place. In a window
// 600 high, three lines start at 600 - 54 - 80 = 466 and five at 430.
void place_view(chat_tab &tab) {
    int shown = std::min(tab.count, tab.view_lines);
    menu_list_set_geometry(tab.view, CHAT_X,
                           window_height() - shown * CHAT_ROW_HEIGHT - CHAT_BOTTOM_GAP,
                           CHAT_ROW_HEIGHT);
}

void empty_tab(chat_tab &tab) {
    // With head at -1 the first line added lands at ring index 0. Owner, type and name are left
    // alone, so a bound tab stays bound when it is emptied.
    tab.head = -1;
    tab.start = 0;
    tab.count = 0;
    tab.view_lines = CHAT_VIEW_LINES;
    menu_list_set_count(tab.view, 0, tab.view_lines);
    menu_list_home(tab.view);
    place_view(tab);
}

void show_view_lines(chat_tab &tab, int n) {
    tab.view_lines = std::clamp(n, 0, CHAT_VIEW_LINES_MAX);
    menu_list_set_count(tab.view, tab.count, tab.view_lines);
    place_view(tab);
    menu_list_end(tab.view);
}

// The view after a line was added: the newest line comes into view while the view shows
// every line, while the reader stands within the last page, and for a player's line;
// otherwise it keeps its lines, stepping up when the oldest line was dropped.
void follow_new_line(chat_tab &tab, int kept_item, int kind, bool dropped) {
    // The count already includes the new line. With 51 lines and 5 rows, a reader at item 46 is
    // taken to the end (51 - 46 = 5), while one at item 45 stays where he is.
    if (tab.count <= tab.view_lines ||
        (kept_item >= 0 && tab.count - kept_item <= tab.view_lines) || (kind & MSG_PLAYER)) {
        menu_list_end(tab.view);
    } else if (dropped && tab.view.scroll > 0) {
        // Dropping the oldest line moves every remaining item down by one, so the scroll position
        // goes down with them to keep the same lines in view.
        tab.view.scroll--;
    }
}

bool has_address_after(const wchar16 *text, const char *mark) {
    const wchar16 *at = ucs2_find_text(text, mark);
    if (!at) return false;
    at += std::strlen(mark);
    if (!is_alnum_char(*at)) return false;
    for (const wchar16 *p = at + 1; *p; p++)
        if (*p == '.') return true;
    return false;
}

// The percent sign counts as plain, so an escape already present in an address is not encoded a
// second time.
bool is_url_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// Appends the UTF-8 form of unit, percent-encoding what is not an address character.
int append_url_unit(char *out, int at, int size, wchar16 unit) {
    unsigned char bytes[4];
    const int n = encode_utf8(unit, bytes);
    for (int k = 0; k < n; k++) {
        bool plain = is_url_char(bytes[k]);
        int need = plain ? 1 : 3;
        // Leaves room for the terminator. On -1 some bytes of the unit may already be written, but
        // the caller keeps its old position and ends the string there, so no half-encoded
        // character remains. A unit such as U+00E9 becomes "%C3%A9", six characters.
        if (at + need >= size) return -1;
        if (plain)
            out[at++] = static_cast<char>(bytes[k]);
        else
            at += std::snprintf(out + at, 4, "%%%02X", bytes[k]);
    }
    return at;
}

void print_utf8(int tab, const char *text, int kind, int skip_hook) {
    if (!text) return;
    wchar16 units[CHAT_LINE_UNITS];
    utf8_to_wide(units, CHAT_LINE_UNITS, text, std::strlen(text));
    chat_add_text(tab, units, kind, skip_hook);
}

} // namespace

// It ends before the word that would reach the width (the blank before it dropped), or is that
// word alone when it comes first, or breaks a long word where it overflows.
text_piece next_text_piece(const wchar16 *text, int font, int width) {
    int used = 0; // of text[0..i)
    size_t word_start = 0;
    bool first_word = true;
    for (size_t i = 0;; i++) {
        wchar16 unit = text[i];
        if (unit == ' ' || unit == 0) {
            if (used < width && unit != 0) {
                word_start = i + 1;
                first_word = false;
            } else if (first_word) {
                return {i, unit ? i + 1 : i};
            } else {
                return {word_start - 1, word_start};
            }
        } else {
            int with_unit = used + get_glyph(font, unit).width;
            // A shorter word is left to run to its end, so that the break falls before it. With
            // glyphs of 10 pixels and a width of 544, one unbroken word is cut at unit 54, where
            // 550 would pass the width.
            if (with_unit > width && i > word_start + LONG_WORD) return {i, i};
        }
        used += get_glyph(font, unit).width;
    }
}

void console_print(const char *text, int kind) {
    print_utf8(current_tab, text, kind, 0);
}

void console_print_ex(const char *text, int kind, int skip_hook) {
    chat_print_ex(current_tab, text, kind, skip_hook);
}

void chat_print(int tab, const char *text, int kind) {
    print_utf8(tab, text, kind, 0);
}

void chat_print_ex(int tab, const char *text, int kind, int skip_hook) {
    print_utf8(tab, text, kind, skip_hook);
}

void console_print_w(const wchar16 *text, int kind) {
    chat_add_text(current_tab, text, kind, 0);
}

void chat_add_text(int tab, const wchar16 *text, int kind, int skip_hook) {
    if (!text || !valid_tab(tab)) return;
    // The hook sees the text once and whole, before it is cut and wrapped; a non-zero answer keeps
    // it out of the log.
    if (!skip_hook && gui_import.hook_console(text, kind & KIND_BITS) != 0) return;
    wchar16 work[CHAT_LINE_UNITS];
    copy_line_text(work, text, CHAT_LINE_UNITS);
    const wchar16 *rest = work;
    while (text_width_wide(FONT_SMALL, rest) > wrap_width) {
        text_piece p = next_text_piece(rest, FONT_SMALL, wrap_width);
        if (p.next == 0) break; // nothing would move on: the rest stays one line
        wchar16 line[CHAT_LINE_UNITS];
        copy_line_text(line, rest, p.length);
        // A blank in front of a word too wide for the row gives a piece of length 0. It adds no
        // line, but the rest still moves past the blank.
        if (line[0]) chat_add_line(tab, line, kind);
        rest += p.next;
    }
    if (!rest[0]) return;
    chat_add_line(tab, rest, kind);
    if (tab != current_tab) gui_mark_chat_tab_unread(tab);
}

void chat_add_line(int tab, const wchar16 *text, int kind) {
    if (!valid_tab(tab)) return;
    chat_tab &t = tabs[tab];
    redraw = true;
    // Read before the count and the ring change, because follow_new_line needs to know where the
    // reader stood before this line.
    int kept_item = menu_list_selected(t.view);
    bool dropped = t.count == CHAT_RING_LINES;
    t.count = std::min(t.count + 1, CHAT_RING_LINES);
    t.head = ring(t.head + 1);
    if (t.count == CHAT_RING_LINES) t.start = ring(t.head + 1);
    chat_line &line = t.lines[t.head];
    copy_line_text(line.text, text, CHAT_LINE_UNITS);
    // Judged on the stored text, after the cut, so the kind matches what the row holds. The colour
    // depends on this kind and must come after it.
    line.kind = chat_line_kind(line.text, kind & KIND_BITS);
    line.color = chat_kind_color(line.kind);
    menu_list_set_count(t.view, t.count, t.view_lines);
    // Once the lines fill the view its top edge no longer moves, so it needs no placing.
    if (t.count <= t.view_lines) place_view(t);
    follow_new_line(t, kept_item, line.kind, dropped);
}

// The whole value is compared, not single bits, so a combination without a case of its own gets
// COLOR_MSG_NOTYPE.
int chat_kind_color(int kind) {
    switch (kind) {
    case MSG_SERVER:
        return COLOR_MSG_SERVER;
    case MSG_SERVER | MSG_URL:
        return COLOR_MSG_URLSERVER;
    case MSG_INGAME:
        return COLOR_MSG_INGAME;
    case MSG_INGAME | MSG_URL:
        return COLOR_MSG_GAMURL;
    case MSG_USER:
        return COLOR_MSG_USER;
    case MSG_USER | MSG_URL:
    case MSG_PLAYER | MSG_URL:
        return COLOR_MSG_URL;
    case MSG_PLAYER:
        return COLOR_MSG_PLAYER;
    case MSG_WHISPER:
        return COLOR_MSG_WHISPER;
    default:
        return COLOR_MSG_NOTYPE;
    }
}

int chat_line_kind(const wchar16 *text, int kind) {
    bool address = has_address_after(text, "http://") || has_address_after(text, "www.");
    return address ? kind | MSG_URL : kind;
}

int get_chat_tab_for_player(int id, const char *name) {
    int tab = find_chat_tab(id);
    if (tab >= 0) return tab;
    // The tab of the button the player selects it by.
    tab = gui_open_chat_tab(name);
    if (!valid_tab(tab)) return -1;
    chat_tab &t = tabs[tab];
    t.owner = id;
    // Bound as a whisper tab at once, so that no other player takes it meanwhile.
    t.type = CHAT_TAB_WHISPER;
    set_chat_tab_name(tab, name);
    // Removes the lines left by the tab's previous owner, which close_chat_tab does not clear.
    empty_tab(t);
    redraw = true;
    return tab;
}

// The owner alone is not enough: a room tab keeps a room slot there, and a plain tab holds 0 from
// start-up, either of which can equal a client id.
int find_chat_tab(int id) {
    for (int tab = 0; tab < CHAT_TAB_COUNT; tab++)
        if (tabs[tab].owner == id && tabs[tab].type == CHAT_TAB_WHISPER) return tab;
    return -1;
}

void close_chat_tab(int tab) {
    if (!valid_tab(tab)) return;
    tabs[tab].owner = -1;
    tabs[tab].type = CHAT_TAB_PLAIN;
    gui_close_chat_tab(tab);
    if (tab == current_tab) set_chat_tab(0);
    redraw = true;
}

void set_chat_tab(int tab) {
    if (!valid_tab(tab)) return;
    current_tab = tab;
    gui_select_chat_tab(tab); // its button shows it, and no longer as unread
    redraw = true;
}

int get_chat_tab() {
    return current_tab;
}

void set_chat_tab_type(int tab, chat_tab_type_id type) {
    if (valid_tab(tab)) tabs[tab].type = type;
}

chat_tab_type_id get_chat_tab_type() {
    return tabs[current_tab].type;
}

chat_tab_type_id chat_tab_type(int tab) {
    return valid_tab(tab) ? tabs[tab].type : CHAT_TAB_PLAIN;
}

void set_chat_tab_name(int tab, const char *name) {
    if (!valid_tab(tab)) return;
    std::snprintf(tabs[tab].name, sizeof tabs[tab].name, "%s", name ? name : "");
}

const char *get_chat_tab_name(int tab) {
    return valid_tab(tab) ? tabs[tab].name : "";
}

menu_list *get_chat_tab_list() {
    return &tabs[current_tab].view;
}

// The reference is to the live tab, so lines added later show through it. The index is not tested
// here.
const chat_tab &get_chat_tab_record(int tab) {
    return tabs[tab];
}

int get_chat_view_lines() {
    return tabs[current_tab].view_lines;
}

int get_chat_line_count() {
    return tabs[current_tab].count;
}

int get_chat_line_kind(int n) {
    return n >= 0 && n < CHAT_RING_LINES ? tabs[current_tab].lines[n].kind : 0;
}

int chat_row_line(int row) {
    const chat_tab &t = tabs[current_tab];
    // Counts from the oldest line and wraps: start 100, scroll 50 and row 4 give 154, which is
    // ring index 26.
    return ring(t.start + t.view.scroll + row);
}

int get_chat_lines_compact() {
    return CHAT_LINES_COMPACT;
}

int get_chat_lines_full() {
    return CHAT_LINES_FULL;
}

void set_chat_view_lines(int n) {
    for (chat_tab &tab : tabs) show_view_lines(tab, n);
    redraw = true;
}

// Owners, types and names stay, so the tabs remain open with their buttons. The picked line is
// reset because its index no longer holds a current line.
void chat_clear_all() {
    for (chat_tab &tab : tabs) empty_tab(tab);
    picked_line = -1;
    redraw = true;
}

void chat_create_views() {
    for (chat_tab &tab : tabs) {
        tab.owner = 0;
        tab.type = CHAT_TAB_PLAIN;
        tab.name[0] = 0;
        // The view has to be initialised before empty_tab, which sets its count and position.
        menu_list_init(tab.view, MENU_LIST_SCROLL_ONLY);
        empty_tab(tab);
    }
    current_tab = 0;
    picked_line = -1;
    redraw = true;
}

void chat_set_wrap_limits() {
    // A scale of 1 gives 544, a scale of 2 gives 528. Lines already in the rings keep their old
    // breaks.
    wrap_width = static_cast<int>(WRAP_ROW - WRAP_MARGIN * get_font_scale(FONT_SMALL));
}

void reset_chat_wrap_limits() {
    chat_set_wrap_limits();
}

int get_chat_wrap_width() {
    return wrap_width;
}

void chat_relayout() {
    redraw = true;
    chat_set_wrap_limits();
    // Each tab keeps its index, type and name; the rows follow the new window size, and the
    // new chat line shows the bound tabs' buttons at those indices.
    set_chat_view_lines(CHAT_VIEW_LINES);
    for (int tab = 1; tab < CHAT_TAB_COUNT; tab++)
        if (tabs[tab].type != CHAT_TAB_PLAIN) gui_show_chat_tab(tab, tabs[tab].name);
    // A new chat line starts with tab 0 in the selected look, so the current tab has to be
    // selected again. The new line must be bound before this call for the buttons to follow.
    gui_select_chat_tab(current_tab);
}

void redraw_chat() {
    redraw = true;
}

bool chat_needs_redraw() {
    return redraw;
}

void clear_chat_redraw() {
    redraw = false;
}

int chat_pick_url_line() {
    // Cleared first, so a pick that fails leaves no line from an earlier one.
    picked_line = -1;
    const menu_list &view = tabs[current_tab].view;
    if (view.hover_row < 0) return 0;
    int n = chat_row_line(view.hover_row);
    const chat_line &line = tabs[current_tab].lines[n];
    if (!(line.kind & MSG_URL)) return 0;
    // The row is wider than its text, so the mouse must be over the text itself: for a text 200
    // pixels wide, x from 8 to 208.
    if (view.hover_x < CHAT_X || view.hover_x > text_width_wide(FONT_SMALL, line.text) + CHAT_X)
        return 0;
    picked_line = n;
    return 1;
}

int get_picked_chat_line() {
    return picked_line;
}

void chat_url_of(const wchar16 *text, char *out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    int start = -1, end = -1;
    ucs2_find_url(text, &start, &end);
    if (start < 0) return;
    bool has_scheme = ucs2_find_text(text, "http://") != nullptr;
    int limit = has_scheme ? URL_UNITS : BARE_URL_UNITS;
    int at = has_scheme ? 0 : std::snprintf(out, static_cast<size_t>(size), "http://");
    if (at >= size) {
        out[0] = 0;
        return;
    }
    for (int i = start; i <= end && i - start < limit; i++) {
        int next = append_url_unit(out, at, size, text[i]);
        if (next < 0) break;
        at = next;
    }
    out[at] = 0;
}

int open_chat_url() {
    if (picked_line < 0) return 1;
    char url[URL_UNITS * 9 + 8];
    chat_url_of(tabs[current_tab].lines[picked_line].text, url, sizeof url);
    if (!url[0]) return 1;
    open_with_shell(url);
    return 0;
}
