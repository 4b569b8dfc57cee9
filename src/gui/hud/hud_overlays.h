// The HUD's 2D pass over the fight scene, in window pixels (y from the top; "right x" means
// the text ends x pixels from the right edge), between begin_2d and end_2d:
//   1. online, "avatar" on, in states 0 and 27: the avatar names and the icon row;
//   2. "hud" off: only the scripts' draw2d hooks, and the pass ends;
//   3. the debug overlay, the scores, the match timer and turn clock, "Not Connected";
//   4. "text" on: the author line, the selected joint's line, the status line, the fighter
//      names, the centre messages;
//   5. the chat by the "chatcache" option;
//   6. the altimeter and speed read-outs, the ghost mode's word, the money, the emotes, the
//      scripts' draw2d hooks and the mouse cursor.
// Each element has its own option (noted at its drawer) and is simply not drawn when its data
// are missing. Main thread only.
#pragma once

#include <cstdint>

struct game_state;
struct game_rules;
struct match_result;

// The 2D pass for the frame's game state, live rules and match result (either may be null).
void draw_hud_overlays(game_state *game, const game_rules *rules, const match_result *result);

// The elements, in the pass's order.
void draw_avatar_names(const match_result *result);
void draw_hud_icon_row();
// "debug": "DEBUG: PRESS 'i' TO EXIT" and the selected joint's and its body's values.
void draw_debug_overlay();
// "score": each fighter's points ("%.0f") at y 0 in font 0, not in menu state 1.
void draw_scores(int menu_state);
// "timer", states 0 and 27: the match frames left, the current turn's length, the turn clock.
void draw_match_timer(const game_state *game, const game_rules *rules);
// The turn clock's part still left: (deadline - now) / (reaction seconds x 1000); 0 when the
// reaction time is not positive.
double turn_clock_fraction(int32_t deadline, int32_t now, int reaction_seconds);
void draw_not_connected();
// "info", while a replay plays: "%s by %s", or the fight name alone.
void draw_author_line();
// "feedback": the selected joint's state and name.
void draw_selected_joint_line(const game_state *game);
// The text of the selected joint's line into buffer, or "" when it is not shown.
const char *selected_joint_line(const game_state *game);
// "hint": the status line's hint.
void draw_status_line(const game_state *game, const match_result *result);
// "name": the fighters' names; online the queue's first two places with belt and rank.
void draw_fighter_names(const match_result *result);
// The belt line of a queue entry of qi and rank with the fighter's own belt name ("" none).
const char *belt_line(int qi, int rank, const char *own_belt);
// "equipment": the ghost mode's word.
void draw_bottom_caption(const game_state *game);
// "money", online: "MC %i".
void draw_money();
// "altimeter": the frame's and the match's top heights at the highest body.
void draw_debug_values();
// "speedometer": the match's and the frame's top speeds.
void draw_speed_readouts();
// "emote": each fighter's emote above its head while it lasts.
void draw_emote_texts(const game_state *game);
// The mouse cursor for the state, the selection and the chat under the pointer.
void update_cursor_state(const game_rules *rules);

// The window points the 3D pass finds for the 2D pass: above each fighter slot's head (the
// emotes), and the highest body's place (the altimeter). found 0 forgets the point.
void set_head_point(int slot, const double point[3], int found);
void set_altimeter_point(const double point[3], int found);
