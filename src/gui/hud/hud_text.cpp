/*
 * Turns match and player state into the HUD's words and draws the centre message and the scripts'
 * boxed text. Two pieces of state outlive a call: the pointer to the current colour set, which the
 * colour getters read, and the single centre message, which centerprint fills and draw_centerprint
 * shows and finally empties. The status line works in two steps: current_status_situation gathers
 * a snapshot, and status_hint decides from that snapshot alone. Boxed text is first laid out as
 * start and length pairs, then drawn line by line.
 */
#include "gui/hud/hud_text.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/match/online_flow.h"
#include "core/match/turn_commit.h"
#include "core/state/game_state.h"
#include "gui/chat/chat_log.h"
#include "online/fighter_queue.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "platform/ucs2_string.h"
#include "platform/wide_text.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/scene.h"
#include "render/text_draw.h"

#include <cstdio>
#include <cstring>

namespace {

// The text colour sets, by text_color_slot.
constexpr int PLAIN_TEXT_SET[4] = {COLOR_TEXT, COLOR_TEXT_BG, COLOR_TEXT_SEL, COLOR_TEXT_DISABLED};
// Both sets keep the order of text_color_slot, because a slot indexes them directly.
constexpr int MENU_TEXT_SET[4] = {COLOR_MENU_TEXT, COLOR_MENU_TEXT_BG, COLOR_MENU_TEXT_SEL,
                                  COLOR_MENU_TEXT_DISABLED};
const int *text_set = PLAIN_TEXT_SET;
// The menu states shown in the plain set, ending at an end row.
constexpr int PLAIN_SET_STATES[] = {0, 15, 17, -1};

// The clear colour changes together with the set, so the cleared window matches the background its
// texts are meant for.
void use_text_set(const int *set) {
    text_set = set;
    const float *clear = get_color(set[TEXT_BG]);
    set_clear_color(clear[0], clear[1], clear[2]);
}

// The centre messages' layout.
constexpr float CENTERPRINT_TOP = 0.55f; // of the window height
// Pixels, unlike the top, which scales with the window: at a height of 1000 the lines stand at
// 550, 585 and 620.
constexpr float CENTERPRINT_LINE_STEP = 35;
constexpr int FADE_MS = 1000;
constexpr float SHADOW_DX = 1, SHADOW_DY = -1;

centerprint_record message = {};

void copy_line(char *to, const char *from) {
    n_strncpyz(to, from ? from : "", CENTERPRINT_LINE_SIZE);
}

// The joint words, by joint.
const char *const BODY_PART_NAMES[] = {
    "NECK",           "CHEST",       "LUMBAR",      "ABS",           "RIGHT PECS",
    "RIGHT SHOULDER", "RIGHT ELBOW", "LEFT PECS",   "LEFT SHOULDER", "LEFT ELBOW",
    "RIGHT WRIST",    "LEFT WRIST",  "RIGHT GLUTE", "LEFT GLUTE",    "RIGHT HIP",
    "LEFT HIP",       "RIGHT KNEE",  "LEFT KNEE",   "RIGHT ANKLE",   "LEFT ANKLE",
};
constexpr int BODY_PART_NAME_COUNT = sizeof BODY_PART_NAMES / sizeof BODY_PART_NAMES[0];

// How a joint's forward and back states read: the columns of the joint-state words.
enum joint_motion { TURNING, BENDING, CLOSING, SHOULDER, OPENING };
// The motion value is also the row index into MOTION_WORDS, so the enum and that table must keep
// the same order.
struct joint_motion_row {
    int joint;
    joint_motion motion;
};
constexpr joint_motion_row JOINT_MOTIONS[] = {
    {1, TURNING},  {2, BENDING},  {3, CLOSING},  {12, CLOSING},
    {13, CLOSING}, {14, CLOSING}, {15, CLOSING}, {18, CLOSING},
    {19, CLOSING}, {5, SHOULDER}, {8, SHOULDER}, {-1, OPENING}, // the end row: every other joint
};
// By motion: the forward word, the back word.
const char *const MOTION_WORDS[][2] = {
    {"RIGHT ROTATING", "LEFT ROTATING"}, {"RIGHT BENDING", "LEFT BENDING"},
    {"CONTRACTING", "EXTENDING"},        {"LOWERING", "RAISING"},
    {"EXTENDING", "CONTRACTING"},
};

// The search stops at the end row at the latest, so an unlisted joint takes that row's motion.
// Joint 3 gives CLOSING and reads "CONTRACTING" when driven forward; joint 6 is not listed, gives
// OPENING and reads "EXTENDING".
joint_motion motion_of(int joint) {
    const joint_motion_row *row = JOINT_MOTIONS;
    while (row->joint >= 0 && row->joint != joint) ++row;
    return row->motion;
}

// Must equal the number of asterisks in RANK_STAR_ROW, since rank_stars counts back from the row's
// end with it.
constexpr int RANK_STARS_MAX = 15;
const char RANK_STAR_ROW[] = "***************"; // RANK_STARS_MAX asterisks

// The status line's hints.
const char *const HINT_PLAY_LIST = "Press the SPACEBAR to Play!";
const char *const HINT_NEW_GAME = "SPACEBAR - New Game   ;   F - Save Replay";
const char *const HINT_SPECTATOR = "SPECTATOR";
const char *const HINT_READY_SENT = "Waiting for Other Player";
const char *const HINT_OWN_READY_REPLAY = "Waiting For Other Player";
const char *const HINT_REPLAY = "Press the SPACEBAR for REPLAY";
const char *const HINT_COMMIT = "Hit SPACE when ready with move";
const char *const HINT_SELECT = "Click to Select Player";
const char *const HINT_QUEUE = "Waiting for your turn: #%d in queue";
const char *const HINT_OPPONENT = "Waiting for Opponent";
const char *const HINT_OWN_READY = "Waiting for Other Player";

// The order decides where several conditions hold: offline only the replay mode counts, a player
// outside the queue is a spectator whatever else is set, and a READY already sent goes before the
// own ready mark.
const char *replay_hint(const status_situation &s) {
    if (!s.connected) return s.replay_mode == REPLAY_CYCLING ? HINT_PLAY_LIST : HINT_NEW_GAME;
    if (!s.in_queue) return HINT_SPECTATOR;
    if (s.ready_sent) return HINT_READY_SENT;
    if (s.own_ready) return HINT_OWN_READY_REPLAY;
    return HINT_NEW_GAME;
}

// The queue place is shown only to a player without a fighter in this match; place 3 reads "#3 in
// queue". Online with all fighters present and the own one not ready, no hint is left and the text
// is empty.
const char *waiting_hint(const status_situation &s) {
    if (!s.connected) return s.fighter_selected ? HINT_COMMIT : HINT_SELECT;
    if (!s.in_queue) return HINT_SPECTATOR;
    if (!s.owns_fighter && s.queue_place > 0) return format_message(HINT_QUEUE, s.queue_place);
    if (!s.all_present) return HINT_OPPONENT;
    if (s.own_ready) return HINT_OWN_READY;
    return "";
}

// The first limit bounds the bytes converted, the second the units kept afterwards, so that a line
// always fits its buffer of BOXED_UNITS + 1 with the ending zero.
constexpr size_t BOXED_BYTES = 1023;
constexpr int BOXED_UNITS = 255;

int window_height() {
    return option_table[OPT_HEIGHT].value;
}

} // namespace

void use_text_colors() {
    use_text_set(PLAIN_TEXT_SET);
}

void use_menu_text_colors() {
    use_text_set(MENU_TEXT_SET);
}

// The loop ends at the negative end row before comparing it, so a state of -1 gets the menu set
// too.
void use_text_colors_of_state(int state) {
    for (const int *plain = PLAIN_SET_STATES; *plain >= 0; ++plain) {
        if (*plain == state) {
            use_text_colors();
            return;
        }
    }
    use_menu_text_colors();
}

// A slot outside 0..3 falls back to the main colour instead of reading past the set.
int text_color_of(int slot) {
    return slot >= TEXT_MAIN && slot <= TEXT_DISABLED ? text_set[slot] : text_set[TEXT_MAIN];
}

int text_color() {
    return text_set[TEXT_MAIN];
}

void centerprint(int font, int color, int seconds, const char *line1, const char *line2,
                 const char *line3, int pause, int shadow_color) {
    copy_line(message.lines[0], line1);
    copy_line(message.lines[1], line2);
    copy_line(message.lines[2], line3);
    // A font outside the known range is replaced by the big one, so the drawers get a valid index.
    message.font = font >= 0 && font < FONT_COUNT ? font : FONT_BIG;
    message.color = color;
    message.shadow_color = shadow_color;
    message.duration_ms = seconds * 1000;
    // On the play context's clock: 3 seconds asked for at 10000 end at 13000.
    message.end_ms = get_play_context()->current_time + message.duration_ms;
    // A match that already waits for input is left alone, so toggle_pause is not called on it.
    if (pause && !get_game_state()->waiting_for_input) toggle_pause(0);
}

void centerprint_clear() {
    for (char *line : message.lines) line[0] = 0;
}

const centerprint_record &get_centerprint() {
    return message;
}

// An empty line hides those after it: "A", "", "C" counts 1, and "C" is not drawn.
int centerprint_shown_lines(const centerprint_record &m) {
    int count = 0;
    while (count < CENTERPRINT_LINES && m.lines[count][0]) ++count;
    return count;
}

// With 1000 ms or more left the result is 1, with 250 left 0.25, and at or past the end 0, never
// negative.
float centerprint_alpha(const centerprint_record &m, int32_t now) {
    int32_t left = m.end_ms - now;
    if (left >= FADE_MS) return 1;
    return left > 0 ? static_cast<float>(left) / FADE_MS : 0;
}

void draw_centerprint() {
    // With the option off this returns before the expiry test, so an old message stays stored;
    // once the option is on again, the next call empties it if its time has passed.
    if (!option_table[OPT_MESSAGE].value || !message.lines[0][0]) return;
    int32_t now = get_play_context()->current_time;
    if (now >= message.end_ms) {
        centerprint_clear();
        return;
    }
    float alpha = centerprint_alpha(message, now);
    float y = CENTERPRINT_TOP * window_height();
    for (int k = 0; k < centerprint_shown_lines(message); ++k, y += CENTERPRINT_LINE_STEP) {
        // The shadow goes under the text, so it has to be drawn before it; both use the same alpha
        // and fade together.
        if (message.shadow_color) {
            set_color_alpha(message.shadow_color, alpha);
            draw_text_centered_offset(message.lines[k], y + SHADOW_DY, message.font, SHADOW_DX);
        }
        set_color_alpha(message.color, alpha);
        draw_text_centered(message.lines[k], y, message.font);
    }
}

const char *body_part_name(int joint) {
    return joint >= 0 && joint < BODY_PART_NAME_COUNT ? BODY_PART_NAMES[joint] : "XXX";
}

// Only the forward and back words depend on the joint: joint 5 driven back reads "RAISING", while
// holding and relaxing read alike for every joint.
const char *joint_state_name(int state, int joint) {
    switch (state) {
    case MOTOR_FWD:
        return MOTION_WORDS[motion_of(joint)][0];
    case MOTOR_BACK:
        return MOTION_WORDS[motion_of(joint)][1];
    case MOTOR_HOLD:
        return "HOLDING";
    case MOTOR_RELAX:
        return "RELAXING";
    default:
        return "???";
    }
}

// Nothing is copied: the result points into the row so that n asterisks remain before its end. For
// 3 the offset is 12; for 0 or less it is 15, the ending zero, which reads as the empty text.
const char *rank_stars(int n) {
    if (n > RANK_STARS_MAX) return "MANY";
    return RANK_STAR_ROW + RANK_STARS_MAX - (n > 0 ? n : 0);
}

// A playing replay goes before everything else. The game-over hint is for offline play only;
// online a finished game falls through to the waiting hints.
const char *status_hint(const status_situation &s) {
    if (s.replay_playing) return replay_hint(s);
    if (s.game_over && !s.connected) return HINT_REPLAY;
    if (s.waiting) return waiting_hint(s);
    return "";
}

status_situation current_status_situation() {
    const game_state *game = get_game_state();
    const play_context *play = get_play_context();
    // Stays null without an own slot, which makes both owns_fighter and own_ready 0 below.
    const player_slot *own = play->own_slot >= 0 ? get_player(play->own_slot) : nullptr;
    status_situation s = {};
    s.replay_playing = play->replay_mode != REPLAY_OFF;
    s.replay_mode = play->replay_mode;
    s.connected = game_server_connected();
    s.game_over = game->game_over != 0;
    s.waiting = game->waiting_for_input || game->ghost_mode != GHOST_OFF;
    s.fighter_selected = play->selected_fighter >= 0;
    s.in_queue = own_in_committed_list();
    s.owns_fighter = own != nullptr;
    s.queue_place = own_queue_position();
    s.all_present = have_all_fighters();
    s.own_ready = own && own->ready;
    s.ready_sent = ready_sent();
    return s;
}

// Lines refer to the caller's text by offset and are not zero-terminated. An empty text still
// yields one line of length 0.
int layout_boxed_text(const char16_t *text, int font, int width, boxed_line *lines, int max_lines) {
    if (!text || max_lines <= 0) return 0;
    int length = static_cast<int>(ucs2_strlen(text));
    if (text_width_wide(font, text) <= width || width <= measure_char(font, 'W')) {
        lines[0] = {0, length};
        return 1;
    }
    int count = 0, at = 0;
    // Each pass measures the whole rest and cuts one piece from its front. The piece's next can go
    // beyond its length, so skipped units belong to no line: length 5 and next 6 record {0, 5} and
    // continue at 6. An empty piece moves on without using up a line.
    while (count < max_lines && text_width_wide(font, text + at) > width) {
        text_piece piece = next_text_piece(text + at, font, width);
        if (piece.next == 0) break; // nothing would move on: the rest stays one line
        if (piece.length) lines[count++] = {at, static_cast<int>(piece.length)};
        at += static_cast<int>(piece.next);
    }
    // The rest that fits becomes the last line. If max_lines is reached first, the rest is
    // dropped.
    if (count < max_lines && text[at]) lines[count++] = {at, length - at};
    return count;
}

void draw_boxed_text_narrow(const char *text, int font, float x, float y, float width, float height,
                            float line_height) {
    // A line height of zero or less is turned away here, before the division below.
    if (!text || line_height <= 0) return;
    wchar16 wide[WIDE_TEXT_MAX];
    str_to_wide(wide, WIDE_TEXT_MAX, text, strnlen(text, BOXED_BYTES));
    wide[BOXED_UNITS] = 0;
    // Rounded down, so a partly fitting line is left out: a height of 50 with lines of 20 gives 2
    // lines, at y and y + 20.
    int fitting = static_cast<int>(height / line_height);
    if (fitting <= 0) return;
    boxed_line lines[BOXED_UNITS];
    int count = layout_boxed_text(wide, font, static_cast<int>(width), lines,
                                  fitting < BOXED_UNITS ? fitting : BOXED_UNITS);
    for (int k = 0; k < count; ++k) {
        wchar16 line[BOXED_UNITS + 1];
        // The line lies in the middle of the wide text, so it is copied out to get its own ending
        // zero for the drawer.
        std::memcpy(line, wide + lines[k].start, lines[k].length * sizeof(wchar16));
        line[lines[k].length] = 0;
        draw_text_wide(font, x, y + k * line_height, line);
    }
}
