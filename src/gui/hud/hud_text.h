// The HUD's texts and their records: the text colour set, the centre messages, the words the
// HUD shows for joints, joint states and ranks, the status line's hint, and the boxed text
// of the scripts. The drawers here draw in window pixels, inside begin_2d / end_2d. Main
// thread only.
//
// Text colour sets: four named colours each, text, background, selection, disabled; the
// background is also the set's clear colour.
//   plain  77 78 79 80   the HUD and the fight scene (the start set)
//   menu   81 82 83 84   the menus
//
// Centre messages: three lines of at most 255 bytes, shown until their end time (the play
// context's clock, milliseconds). draw_centerprint draws line 1 at 0.55 x the window height
// and each further line 35 pixels lower, stopping at the first empty line after line 1; the
// shadow (colour not 0) is drawn first, 1 pixel right and 1 pixel up. In the last second
// the alpha is the time left in seconds; once the end time has passed the lines are emptied.
#pragma once

#include "core/state/game_state.h"

#include <cstdint>

enum text_color_slot { TEXT_MAIN = 0, TEXT_BG = 1, TEXT_SEL = 2, TEXT_DISABLED = 3 };
void use_text_colors();
void use_menu_text_colors();
// The set a menu state shows: the plain set in states 0, 15 and 17, the menu set in the others.
void use_text_colors_of_state(int state);
// A colour of the current set (text_color_slot); text_color () is its TEXT_MAIN.
int text_color_of(int slot);
int text_color();

enum { CENTERPRINT_LINES = 3, CENTERPRINT_LINE_SIZE = 256 };
struct centerprint_record {
    char lines[CENTERPRINT_LINES][CENTERPRINT_LINE_SIZE];
    int font;
    int color;
    int shadow_color; // 0 none
    int duration_ms;
    int32_t end_ms;
};

// Copies the three lines (null counts as empty, each cut to 255 bytes), the font and the
// colours; the message lasts seconds from now. With pause set, a running match (not waiting
// for input) is paused.
void centerprint(int font, int color, int seconds, const char *line1, const char *line2,
                 const char *line3, int pause, int shadow_color);
void centerprint_clear();
const centerprint_record &get_centerprint();
// How many lines draw_centerprint shows: 0 when line 1 is empty, else up to the first empty
// line after it.
int centerprint_shown_lines(const centerprint_record &message);
// The message's alpha at now: 1 until its last second, then the seconds left.
float centerprint_alpha(const centerprint_record &message, int32_t now);
// Nothing with the "message" option off; the lines emptied once their time has passed.
void draw_centerprint();

// The joint's word ("NECK" ... "LEFT ANKLE", "XXX" outside 0..19), the word for a joint
// state of the joint ("???" for an unknown state), and n asterisks as the rank stars (the
// empty text for 0 and below, "MANY" from 16 on).
const char *body_part_name(int joint);
const char *joint_state_name(int state, int joint);
const char *rank_stars(int n);

// What the status line decides by (1 or 0 each, unless noted).
struct status_situation {
    int replay_playing; // a replay plays (replay mode not off)
    replay_mode_id replay_mode;
    int connected; // online and the game server connected
    int game_over; //
    int waiting;   // the game waits for input or previews a ghost
    int fighter_selected;
    int in_queue;     // the local player is in the game server's fighter queue
    int owns_fighter; // the local player fights in this match
    int queue_place;  // places before the local player among those waiting; 0 or less none
    int all_present;  // every fighter of the match is in the queue
    int own_ready;    // the own fighter is marked ready
    int ready_sent;   // READY was sent for the next game
};
// The status line's hint, in a static buffer; "" for none.
const char *status_hint(const status_situation &s);
// The situation of the current frame.
status_situation current_status_situation();

// Boxed text: 8-bit text (at most its first 1023 bytes) in font, in the box (x, y, width,
// height), one line per line height; see draw_boxed_text_narrow.
// Where a box's lines of 16-bit text start and end: each line's first unit and length, at
// most max_lines of them; the count. The text fits on one line (or the box is not wider than
// a "W"): one line. Otherwise it is broken at spaces as the chat breaks its lines.
struct boxed_line {
    int start, length;
};
int layout_boxed_text(const char16_t *text, int font, int width, boxed_line *lines, int max_lines);
// Draws the lines that fit into the height (line k while (k + 1) x line height is at most
// height); a null text draws nothing. The first 255 units are drawn.
void draw_boxed_text_narrow(const char *text, int font, float x, float y, float width, float height,
                            float line_height);
