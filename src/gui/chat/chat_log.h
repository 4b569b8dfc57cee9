// The chat log, which is also the console output of the whole game: eight tabs of 128 lines
// each, tab 0 the game tab that receives everything not addressed to another. A text offered
// to a tab goes to the scripts' console hook first (which may keep it out), is cut to 299
// units, wrapped at the wrap width in the chat's font, marked when it holds an address and
// coloured by its message kind (msg_kind, core/state/message_kinds.h; only the low 8 bits
// are kept). Each tab shows its newest lines in a scroll-only view (menu_list.h) that grows
// upwards from 80 pixels above the window's bottom; a reader scrolled back keeps his lines
// in view while new ones arrive, unless a player's line brings him to the newest.
//
// Each tab but the game tab has its button on the chat line (gui/chat/chat_input.h) at the same
// index, shown while the tab is bound: a whisper tab takes the chat line's first free
// button, captioned with the partner's name, and so no tab is bound while no chat line is;
// closing a tab hides its button. A text added to a tab other than the current one marks
// that tab unread: its button's caption turns red until the player selects the tab.
//
// Whisper tabs are bound to a player's client id, room tabs sit at their room connection's
// index; tabs are found by owner and type together. A tab index outside 0..7 is refused:
// nothing changes and readers answer as for an empty tab. Closing the current tab makes
// tab 0 current, on the chat line too. Text is UTF-8 unless a function says 16-bit (UCS-2); bad
// UTF-8 is replaced, never refused. Drawing the log and its cached images is chat_render.h's. Main
// thread only: there is no lock.
#pragma once

#include "core/state/chat_tab_types.h"
#include "gui/widgets/menu_list.h"
#include "platform/wide_text.h"

constexpr int CHAT_TAB_COUNT = 8;
constexpr int CHAT_RING_LINES = 128;
constexpr int CHAT_LINE_UNITS = 300; // 299 characters and the terminator
constexpr int CHAT_TAB_NAME_SIZE = 256;
constexpr int CHAT_VIEW_LINES = 5;      // rows shown at first
constexpr int CHAT_VIEW_LINES_MAX = 20; //
constexpr int CHAT_ROW_HEIGHT = 18;     // pixels
constexpr int CHAT_X = 8;               // the rows' left edge
constexpr int CHAT_BOTTOM_GAP = 80;     // from the newest row's bottom to the window's
constexpr int CHAT_LINES_COMPACT = 4;   // the scripts' two view sizes
constexpr int CHAT_LINES_FULL = 10;

struct chat_line {
    wchar16 text[CHAT_LINE_UNITS];
    int kind;
    int color; // a named-colour index chosen from the kind
};

struct chat_tab {
    int owner; // client id (whisper) or room slot (room); -1 once closed
    chat_tab_type_id type;
    char name[CHAT_TAB_NAME_SIZE];
    int head;  // ring index of the newest line, -1 when empty
    int start; // ring index of the oldest line once the ring is full, else 0
    int count; // 0..128
    int view_lines;
    menu_list view;
    chat_line lines[CHAT_RING_LINES];
};

// Printing. console_print goes into the current tab; chat_print into tab; the _ex forms
// may skip the console hook (the scripts' own echo).
void console_print(const char *text, int kind);
void console_print_ex(const char *text, int kind, int skip_hook);
void chat_print(int tab, const char *text, int kind);
void chat_print_ex(int tab, const char *text, int kind, int skip_hook);
void console_print_w(const wchar16 *text, int kind);
// The step the above end in: the hook, the wrapping, the lines.
void chat_add_text(int tab, const wchar16 *text, int kind, int skip_hook);
// One line as it is, without hook or wrapping (cut to 299 units).
void chat_add_line(int tab, const wchar16 *text, int kind);

// The first line of a text too wide for width pixels in font, as the chat breaks its lines:
// its length in units and where the rest starts. A piece ends before the word at whose end
// it would be at least width wide (the text's end counts as a space), a first word that
// alone reaches the width is a line of its own, and a word that overflows more than 20
// units past its start is broken before the unit that overflows.
struct text_piece {
    size_t length;
    size_t next;
};
text_piece next_text_piece(const wchar16 *text, int font, int width);

// The colour of a line of kind (the address bit already added).
int chat_kind_color(int kind);
// The kind a line of text gets: kind, with the address bit when the text holds an address
// ("http://" or "www." followed by a letter or digit and, later, a ".").
int chat_line_kind(const wchar16 *text, int kind);

// Tabs. The whisper tab of client id, else the tab of the chat line's first free button,
// opened with the name and bound to id (owner id, the name, an empty ring); -1 when no
// button is free, and nothing changes then.
int get_chat_tab_for_player(int id, const char *name);
int find_chat_tab(int id); // the whisper tab of client id, or -1
// Unbinds a tab (owner -1, type plain) and hides its button; tab 0 becomes current when it
// was.
void close_chat_tab(int tab);
void set_chat_tab(int tab); // the current tab, its button shown selected (and read)
int get_chat_tab();
void set_chat_tab_type(int tab, chat_tab_type_id type);
chat_tab_type_id get_chat_tab_type(); // of the current tab
chat_tab_type_id chat_tab_type(int tab);
void set_chat_tab_name(int tab, const char *name);
const char *get_chat_tab_name(int tab); // "" for a tab outside 0..7
// The bound chat line's tab buttons, defined with the chat line (gui/chat/chat_input.cpp);
// nothing, or -1, while no chat line is bound. The first hidden button (1..7) shown with
// the caption name: its index, or -1 when all are shown; button tab shown with the caption
// name; hidden; in the selected look; in the unread caption.
int gui_open_chat_tab(const char *name);
void gui_show_chat_tab(int tab, const char *name);
void gui_close_chat_tab(int tab);
void gui_select_chat_tab(int tab);
void gui_mark_chat_tab_unread(int tab);

// Reading the current tab.
menu_list *get_chat_tab_list();
const chat_tab &get_chat_tab_record(int tab); // tab 0..7
int get_chat_view_lines();
int get_chat_line_count();
int get_chat_line_kind(int n); // ring index n; 0 outside the ring
// The ring index of the line shown in view row row of the current tab.
int chat_row_line(int row);
int get_chat_lines_compact();
int get_chat_lines_full();

// Views. Every tab shows min(n, 20) rows (at least 0), at the newest line.
void set_chat_view_lines(int n);
// Every tab empty (five view lines).
void chat_clear_all();
// At start-up: the eight scroll-only views, every tab empty and plain.
void chat_create_views();
// The wrap width from the chat font's scale: 560 - 16 x scale (544).
void chat_set_wrap_limits();
void reset_chat_wrap_limits();
int get_chat_wrap_width();
// After a video reset: five view lines at the new window size, the tabs kept at their
// indices, each bound tab's button shown again (at its index, with the tab's name) and the
// current tab's selected, the image redrawn.
void chat_relayout();

// The redraw flag: set by every change of the log or a view; the cached image is rebuilt
// while it is set.
void redraw_chat();
bool chat_needs_redraw();
void clear_chat_redraw();

// Addresses. Picks the line under the mouse in the current view when it carries the
// address bit and the mouse is over its text: 1, else 0 and none.
int chat_pick_url_line();
int get_picked_chat_line(); // ring index, or -1
// Opens the picked line's address in the browser: 0, or 1 when no line is picked or it
// holds no address.
int open_chat_url();
// The address of a text as it is opened: "http://" put before a bare "www." address, every
// byte outside the address characters percent-encoded from UTF-8; "" when there is none.
void chat_url_of(const wchar16 *text, char *out, int size);
