/*
 * Draws the HUD over the fight as one 2D pass. draw_hud_overlays opens the projection and calls
 * the element drawers in a fixed order, later ones landing on top; nearly every drawer checks its
 * own option and data first, returns without drawing when they fail, and otherwise sets its own
 * colour. The drawers read the live game state, the fighter slots and the options afresh each
 * time. The only state kept here is the set of window points, which must be stored before the pass
 * that uses them and which stay in force until they are overwritten.
 */
#include "gui/hud/hud_overlays.h"

#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_result.h"
#include "core/match/online_flow.h"
#include "core/sim/fighter_build.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "online/belts.h"
#include "online/server_records.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "platform/window/window.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fighter_passes.h"
#include "render/fonts.h"
#include "render/markers.h"
#include "render/render_resources.h"
#include "render/text_draw.h"
#include "render/texture.h"

#include <cmath>
#include <cstdio>

namespace {

enum cursor_shape { CURSOR_STORED = 0, CURSOR_HAND = 1 };

constexpr int DEFAULT_TIMER_COLOR = COLOR_ORANGE;
constexpr float EDGE_X = 10;
// The second name sits 8 pixels from the left edge when the names come from the fighter slots, and
// 6 when they come from the online queue.
constexpr float NAME_EDGE_X = 8, SECOND_NAME_X = 6;
constexpr float NAME_Y = 50, BELT_Y = 80, STARS_Y = 100;
constexpr float TURN_LENGTH_Y = 50;
constexpr float CLOCK_Y = 42, CLOCK_INNER = 20, CLOCK_OUTER = 40;
constexpr int CLOCK_SLICES = 32;
constexpr float NOT_CONNECTED_Y = 300, AUTHOR_Y = 60;
// The names ending in UP are distances from the window's bottom edge: in a window 720 high the
// joint line is at y 660 and the status line at 690.
constexpr float JOINT_LINE_UP = 60, STATUS_LINE_UP = 30, BOTTOM_LINE_UP = 25;
constexpr float SPEED_BEST_UP = 120, SPEED_FRAME_UP = 100;
constexpr float AVATAR_NAME_Y = 116, AVATAR_VIEW_INSET = 40, AVATAR_STEP = 32;
constexpr float ICON_ROW_Y = 115, ICON_EDGE_RIGHT = 30, ICON_EDGE_LEFT = 5, ICON_STEP = 30;
constexpr float ICON_SCALE = 0.2f;
constexpr float DEBUG_TOP_Y = 400, DEBUG_STEP = 20;

// A place in the window handed over by the setters below. The drawers use only the first two
// coordinates, and found 0 means nothing is drawn there.
struct window_point {
    double at[3];
    int found;
};
// Zeroed at the start, so no emote appears until a point has been stored. The size 4 is repeated
// as the bound in set_head_point and draw_emote_texts; the three must change together.
window_point head_points[4] = {};
window_point altimeter_point = {};

int window_width() {
    return option_table[OPT_WIDTH].value;
}
int window_height() {
    return option_table[OPT_HEIGHT].value;
}
bool option_on(int id) {
    return option_table[id].value != 0;
}

int fighter_color(const player_slot *p) {
    return p->display_color_index;
}

// A null result counts as not arrived, so callers may pass it on unchecked.
bool result_arrived(const match_result *result) {
    return result && result->win_flag;
}

// The avatar view, the icon and the split-colour view a fighter shows beside its name.
struct avatar_parts {
    bool view, icon, split;
};
// The split view needs both of its colours; one colour alone does not count and takes no room
// beside the name.
avatar_parts parts_of(const player_slot *p) {
    const player_customs &c = p->customs;
    return {c.avatar != 0, c.icon != 0, c.split_colors[0] != 0 && c.split_colors[1] != 0};
}

// The debug overlay's lines for the selected joint of the fighter: count lines into rows.
enum { DEBUG_ROWS = 9, DEBUG_ROW_SIZE = 160 };
// Returns how many rows were filled: 0 when the joint has no hinge or no valid body, otherwise 9.
// Each row is cut to its size by snprintf, but nothing checks the row index, so a new line here
// also needs a larger DEBUG_ROWS.
int debug_rows(const player_slot *p, int joint, char rows[DEBUG_ROWS][DEBUG_ROW_SIZE]) {
    dJointID hinge = p->hinges[joint];
    int body = joint_to_body(joint);
    if (!hinge || body < 0 || body >= BODY_COUNT || !p->bodies[body]) return 0;
    const joint_feedback &f = p->feedback[joint];
    dVector3 axis;
    dJointGetHingeAxis(hinge, axis);
    double fmax = dJointGetHingeParam(hinge, dParamFMax);
    double vel = dJointGetHingeParam(hinge, dParamVel);
    // The lengths of the force and torque vectors the joint puts on its first body: a force of (3,
    // 4, 0) reads 5. The first row also shows the sum of the two beside fmax.
    double force = std::sqrt(f.f1[0] * f.f1[0] + f.f1[1] * f.f1[1] + f.f1[2] * f.f1[2]);
    double torque = std::sqrt(f.t1[0] * f.t1[0] + f.t1[1] * f.t1[1] + f.t1[2] * f.t1[2]);
    dBodyID b = p->bodies[body];
    const dReal *lvel = dBodyGetLinearVel(b), *avel = dBodyGetAngularVel(b);
    const dReal *pos = dBodyGetPosition(b);
    dMass mass;
    dBodyGetMass(b, &mass);
    const char *name = body_name(body);
    int n = 0;
    std::snprintf(rows[n++], DEBUG_ROW_SIZE,
                  "tot fmx%.2f vl%.2f jf%.2f %.2f %.2f<t%.2f rpg(e=%i sp=%i st=%i)\n", fmax, vel,
                  force, torque, force + torque, fmax, p->rpg.endurance, p->rpg.speed,
                  p->rpg.strength);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "axis %.2f %.2f %.2f", axis[0], axis[1], axis[2]);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "hinge angle %f rate %f", dJointGetHingeAngle(hinge),
                  dJointGetHingeAngleRate(hinge));
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "vel %.2f fmax %.2f\n", vel, fmax);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "Lo %.2f Hi %.2f\n",
                  dJointGetHingeParam(hinge, dParamLoStop),
                  dJointGetHingeParam(hinge, dParamHiStop));
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "jfb F %.1f %.1f %.1f T %.1f %.1f %.1f", f.f1[0],
                  f.f1[1], f.f1[2], f.t1[0], f.t1[1], f.t1[2]);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "%s lvel %.3f %.3f %.3f avel %.3f %.3f %.3f", name,
                  lvel[0], lvel[1], lvel[2], avel[0], avel[1], avel[2]);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "%s pos %.2f %.2f %2f", name, pos[0], pos[1], pos[2]);
    std::snprintf(rows[n++], DEBUG_ROW_SIZE, "%s mass %f", name, mass.mass);
    return n;
}

// The first name goes to the right edge and the second to the left. Each side is checked alone, so
// a null or empty string on one side leaves the other to be drawn as usual.
void draw_name_pair(const char *first, const char *second, int first_color, int second_color,
                    float y, int font, float second_x) {
    if (first && first[0]) {
        set_color_index(first_color);
        draw_text_right(font, NAME_EDGE_X, y, first);
    }
    if (second && second[0]) {
        set_color_index(second_color);
        draw_text_left(font, second_x, y, second);
    }
}

} // namespace

// A slot outside 0 to 3 is ignored. The coordinates are copied, so the caller's array need not
// outlive the call.
void set_head_point(int slot, const double point[3], int found) {
    if (slot < 0 || slot >= 4) return;
    head_points[slot] = {{point[0], point[1], point[2]}, found};
}

void set_altimeter_point(const double point[3], int found) {
    altimeter_point = {{point[0], point[1], point[2]}, found};
}

void draw_avatar_names(const match_result *) {
    // The layout has just two sides, so a match with more fighters shows no names here, and
    // neither does one whose fighters are not all present.
    if (match_fighter_count() > FIGHTER_COUNT || !have_all_fighters()) return;
    for (int f = 0; f < match_fighter_count(); ++f) {
        const player_slot *p = get_player(f);
        avatar_parts parts = parts_of(p);
        // The name is pushed inward past whatever is shown beside it: 8 with nothing, 40 with an
        // icon alone, 40 with the avatar view alone, and 104 with the view, the icon and the split
        // colours.
        float inset = parts.view ? AVATAR_VIEW_INSET : NAME_EDGE_X;
        if (parts.icon) inset += AVATAR_STEP;
        if (parts.split) inset += AVATAR_STEP;
        set_color_index(fighter_color(p));
        draw_text_aligned(FONT_SMALL, f == 1, inset, AVATAR_NAME_Y, p->name);
    }
}

void draw_hud_icon_row() {
    if (match_fighter_count() > FIGHTER_COUNT) return;
    for (int f = 0; f < match_fighter_count(); ++f) {
        const player_slot *p = get_player(f);
        avatar_parts parts = parts_of(p);
        texture *icon = get_fighter_textures(f) ? get_fighter_textures(f)->icon : nullptr;
        // Both are needed: the fighter's setting that asks for an icon and a texture that has
        // really been loaded.
        if (!parts.icon || !texture_is_loaded(icon)) continue;
        float inset = parts.view ? ICON_STEP : 0;
        // In a window 1280 wide the first fighter's icon is at x 1250, or 1220 beside an avatar
        // view; the second's is at 5, or 35.
        float x = f == 0 ? window_width() - ICON_EDGE_RIGHT - inset : ICON_EDGE_LEFT + inset;
        set_color_index(COLOR_WHITE);
        texture_draw_2d(icon, x, ICON_ROW_Y, ICON_SCALE, ICON_SCALE);
    }
}

void draw_debug_overlay() {
    if (!option_on(OPT_DEBUG)) return;
    const play_context *play = get_play_context();
    const player_slot *p = get_player(play->selected_fighter);
    int joint = play->selected_joint;
    if (!p || joint < 0 || joint >= JOINT_COUNT) return;
    float y = DEBUG_TOP_Y;
    // The heading is drawn even when debug_rows returns 0, so the hint for leaving the overlay
    // does not depend on the joint having a body.
    set_color_alpha(COLOR_RED, 0.9f);
    draw_text_left(FONT_SMALL, EDGE_X, y, "DEBUG: PRESS 'i' TO EXIT");
    char rows[DEBUG_ROWS][DEBUG_ROW_SIZE];
    int count = debug_rows(p, joint, rows);
    set_color_alpha(COLOR_BLACK, 0.9f);
    // y is lowered before each row is drawn, so the rows climb from the heading at 400: the first
    // is at 380 and the ninth at 220.
    for (int k = 0; k < count; ++k) draw_text_left(FONT_SMALL, EDGE_X, y -= DEBUG_STEP, rows[k]);
}

void draw_scores(int menu_state) {
    if (!option_on(OPT_SCORE) || menu_state == MENU_STATE_MULTIPLAYER) return;
    int fighters = match_fighter_count();
    for (int f = 0; f < fighters && f < FIGHTER_COUNT; ++f) {
        const player_slot *p = get_player(f);
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", p->points);
        // The fighter's own score colour is used when one is set, and its display colour
        // otherwise.
        set_color_or_default(p->customs.score_color, fighter_color(p));
        draw_text_aligned(FONT_BIG, f == 1, EDGE_X, 0, text);
    }
}

// With a deadline of 15000, a clock of 10000 and 10 seconds of reaction time the result is 0.5. It
// turns negative once the deadline has passed, and the caller must handle that. The cast comes
// before the subtraction so that the difference is taken in double and cannot overflow 32 bits.
double turn_clock_fraction(int32_t deadline, int32_t now, int reaction_seconds) {
    if (reaction_seconds <= 0) return 0;
    return (static_cast<double>(deadline) - now) / (reaction_seconds * 1000.0);
}

void draw_match_timer(const game_state *game, const game_rules *rules) {
    int state = get_current_menu_state();
    if (!option_on(OPT_TIMER) || (state != MENU_STATE_GAME && state != MENU_STATE_CHAT_LINE))
        return;
    if (!rules) return;
    const play_context *play = get_play_context();
    // With 500 match frames and the counter at 120 this shows 380. It is held at 0 when the
    // counter runs past the limit, and a finished game shows 0 whatever is left.
    int left = rules->matchframes - game->frame_counter;
    char text[32];
    std::snprintf(text, sizeof text, "%i", left > 0 && !game->game_over ? left : 0);
    set_color_or_default(get_player(0)->customs.timer_color, DEFAULT_TIMER_COLOR);
    draw_text_fixed_centered(FONT_BIG, 0, text);
    if (rules->turnframes_count >= 2 && play->replay_mode == REPLAY_OFF) {
        // The turn lengths repeat: with 3 entries, turn 7 uses entry 1. The remainder of a
        // negative counter can be negative in C++, so such a turn falls back to entry 0. The count
        // of at least 2 tested above also keeps the division away from zero.
        int turn = game->turn_counter % rules->turnframes_count;
        std::snprintf(text, sizeof text, "%i", rules->turnframes[turn < 0 ? 0 : turn]);
        draw_text_centered(text, TURN_LENGTH_Y, FONT_SMALL);
    }
    // The clock is only for an online bout that is not a replay, while no frames are left to run
    // and all fighters are present.
    if (!is_online() || play->replay_mode != REPLAY_OFF || game->frames_left != 0 ||
        !have_all_fighters())
        return;
    double f = turn_clock_fraction(play->turn_deadline, play->current_time, rules->reactiontime);
    if (f <= 0) return;
    for (int i = 0; i < match_fighter_count(); ++i) {
        const player_slot *p = get_player(i);
        // A fighter who is ready loses its half of the ring, so what remains shows who is still
        // being waited for.
        if (p->ready) continue;
        int color = p->customs.timex_color ? p->customs.timex_color : fighter_color(p);
        // The ring grows more solid as time runs out: alpha is 0.1 with the full time left, 0.55
        // at half and close to 1 at the end. The sweep shrinks along with it, from 180 degrees to
        // 90 at half time, starting from opposite sides for the first fighter and the other.
        set_color_alpha(color, static_cast<float>(1 - 0.9 * f));
        draw_ring(window_width() / 2.0f, CLOCK_Y, CLOCK_INNER, CLOCK_OUTER, CLOCK_SLICES, 1,
                  i == 0 ? 180 : 0, static_cast<float>(-180 * f), 0);
    }
}

void draw_not_connected() {
    if (!is_online() || game_server_connected() || get_game_state()->game_over) return;
    set_color_alpha(text_color(), 0.7f);
    draw_text_centered("Not Connected", NOT_CONNECTED_Y, FONT_MEDIUM);
}

void draw_author_line() {
    const play_context *play = get_play_context();
    if (!option_on(OPT_INFO) || play->replay_mode == REPLAY_OFF || !play->fight_name[0]) return;
    set_color_alpha(text_color(), 0.9f);
    const char *line = play->author[0] ? format_message("%s by %s", play->fight_name, play->author)
                                       : play->fight_name;
    draw_text_centered(line, AUTHOR_Y, FONT_SMALL);
}

// Gives an empty string, not null, whenever the line should not be shown, which lets
// draw_selected_joint_line test just the first character. The selection is checked before it is
// used to look up the joint's state and names.
const char *selected_joint_line(const game_state *game) {
    const play_context *play = get_play_context();
    const player_slot *p = get_player(play->selected_fighter);
    int joint = play->selected_joint;
    if (!p || play->selected_fighter >= FIGHTER_COUNT || joint < 0 || joint >= JOINT_COUNT)
        return "";
    if (play->replay_mode != REPLAY_OFF) return "";
    // While the game is not waiting for input, the line stays only if a ghost mode is on.
    if (!game->waiting_for_input && game->ghost_mode == GHOST_OFF) return "";
    if (is_online()) {
        // A negative own_slot leaves own null, so the ready test is skipped and the line can still
        // be shown to someone who has no fighter in the bout.
        const player_slot *own = play->own_slot >= 0 ? get_player(play->own_slot) : nullptr;
        if (!have_all_fighters() || (own && own->ready) || game->game_over) return "";
    }
    return format_message("%s %s",
                          joint_state_name(get_joint_state(play->selected_fighter, joint), joint),
                          body_part_name(joint));
}

void draw_selected_joint_line(const game_state *game) {
    if (!option_on(OPT_FEEDBACK)) return;
    const char *line = selected_joint_line(game);
    if (!line[0]) return;
    set_color_alpha(text_color(), 0.9f);
    draw_text_centered(line, window_height() - JOINT_LINE_UP, FONT_MEDIUM);
}

// Neither argument is used; the hint depends only on the current status situation.
void draw_status_line(const game_state *, const match_result *) {
    if (!option_on(OPT_HINT)) return;
    const char *hint = status_hint(current_status_situation());
    if (!hint[0]) return;
    set_color_index(text_color());
    draw_text_centered(hint, window_height() - STATUS_LINE_UP, FONT_MEDIUM);
}

const char *belt_line(int qi, int rank, const char *own_belt) {
    const char *belt = belt_of_qi(qi, nullptr);
    // The fighter's own belt name replaces the standard one only if it is not empty and qi reaches
    // the minimum of the custom belt row. Below that minimum the name is ignored, even if one is
    // set.
    if (own_belt && own_belt[0] && qi >= belt_min_qi(CUSTOM_BELT_ROW)) belt = own_belt;
    // Ranks start at 1, so 0 or a negative rank reads as "Unranked", while 12 gives "Rank 12".
    if (rank < 1) return format_message("%s Belt, Unranked", belt);
    return format_message("%s Belt, Rank %i", belt, rank);
}

void draw_fighter_names(const match_result *result) {
    if (!option_on(OPT_NAME)) return;
    const player_slot *first = get_player(0), *second = get_player(1);
    // Offline, or once the result is in, the names come from the fighter slots and have no belt or
    // stars. During an online bout they come from the queue instead.
    if (!is_online() || result_arrived(result)) {
        const char *second_name = match_fighter_count() > 1 ? second->name : "";
        draw_name_pair(first->name, second_name, fighter_color(first), fighter_color(second),
                       NAME_Y, FONT_MEDIUM, NAME_EDGE_X);
        return;
    }
    const bout_entry *queue[FIGHTER_COUNT] = {get_bout(0), get_bout(1)};
    const char *names[FIGHTER_COUNT], *belts[FIGHTER_COUNT], *stars[FIGHTER_COUNT];
    char belt_text[FIGHTER_COUNT][BOUT_TEXT_SIZE];
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        const bout_entry *e = queue[f];
        bool empty = !e->name[0];
        // An empty second place shows "Waiting.."; an empty first place shows nothing. The belt
        // and stars of an empty place are empty strings, which draw_name_pair skips.
        names[f] = empty ? (f == 1 ? "Waiting.." : "") : e->name;
        // Each belt line is copied into its own row, so the first text stays intact while the
        // second is being made, and both can be drawn together after the loop.
        n_strncpyz(
            belt_text[f],
            empty ? "" : belt_line(e->record.qi, e->record.rank, get_player(f)->customs.belt_name),
            BOUT_TEXT_SIZE);
        belts[f] = belt_text[f];
        stars[f] = empty ? "" : rank_stars(e->record.rank);
    }
    int c0 = fighter_color(first), c1 = fighter_color(second);
    draw_name_pair(names[0], names[1], c0, c1, NAME_Y, FONT_MEDIUM, SECOND_NAME_X);
    draw_name_pair(belts[0], belts[1], c0, c1, BELT_Y, FONT_SMALL, SECOND_NAME_X);
    draw_name_pair(stars[0], stars[1], c0, c1, STARS_Y, FONT_SMALL, SECOND_NAME_X);
}

void draw_bottom_caption(const game_state *game) {
    if (!option_on(OPT_EQUIPMENT)) return;
    int row = game->ghost_mode_row;
    // Row 0 and rows outside the table draw nothing, and the range is tested before the table is
    // read.
    if (row <= 0 || row >= GHOST_MODE_ROW_COUNT || !ghost_modes[row].name[0]) return;
    set_color_alpha(text_color(), 0.6f);
    draw_text_right(FONT_SMALL, EDGE_X, window_height() - BOTTOM_LINE_UP, ghost_modes[row].name);
}

void draw_money() {
    const money_record *money = get_money();
    if (!option_on(OPT_MONEY) || !is_online() || !money->valid) return;
    set_color_alpha(text_color(), 0.6f);
    // Shares its height with the ghost mode's word, which draw_bottom_caption puts at the right
    // edge; this one stays at the left so the two do not start from the same side.
    draw_text_left(FONT_SMALL, EDGE_X, window_height() - BOTTOM_LINE_UP,
                   format_message("MC %i", money->amount));
}

void draw_debug_values() {
    // Without a found point there is nowhere to put the text, so the heights are left out even
    // with the option on.
    if (!option_on(OPT_ALTIMETER) || !altimeter_point.found) return;
    const top_record *frame = get_top_record(FRAME_TOP_HEIGHT);
    const top_record *best = get_top_record(BEST_TOP_HEIGHT);
    set_color_alpha(text_color(), 0.8f);
    draw_text_left(FONT_MEDIUM, static_cast<float>(altimeter_point.at[0]),
                   static_cast<float>(altimeter_point.at[1]),
                   format_message("%.2f %.2f", frame->value, best->value));
}

void draw_speed_readouts() {
    if (!option_on(OPT_SPEEDOMETER)) return;
    const int ids[2] = {BEST_TOP_SPEED, FRAME_TOP_SPEED};
    const float ups[2] = {SPEED_BEST_UP, SPEED_FRAME_UP};
    for (int k = 0; k < 2; ++k) {
        const top_record *r = get_top_record(ids[k]);
        const player_slot *p = get_player(r->player);
        // The number takes the colour of the fighter who holds the record, or the text colour when
        // the record names no present fighter.
        set_color_index(p ? fighter_color(p) : text_color());
        // The root is taken only here, for display: a stored value of 25 reads 5.00. A negative
        // value is treated as 0, which keeps the root from giving NaN.
        draw_text_right(FONT_MEDIUM, 0, window_height() - ups[k],
                        format_message("%.2f", std::sqrt(r->value > 0 ? r->value : 0)));
    }
}

void draw_emote_texts(const game_state *game) {
    if (!option_on(OPT_EMOTE)) return;
    int32_t now = get_play_context()->current_time;
    for (int slot = 0; slot < game->players && slot < 4; ++slot) {
        // The duration test also protects the division below, and an emote whose end time equals
        // the clock is already over.
        const player_emote &e = get_player(slot)->emote;
        if (!e.text[0] || e.end_time_ms <= now || e.duration_ms <= 0 || !head_points[slot].found)
            continue;
        // The text fades evenly with the time left: with 1000 of 4000 milliseconds to go, alpha is
        // 0.2.
        set_color_alpha(e.color, 0.8f * (e.end_time_ms - now) / e.duration_ms);
        draw_text_left(FONT_MEDIUM, static_cast<float>(head_points[slot].at[0]),
                       static_cast<float>(head_points[slot].at[1]), e.text);
    }
}

// Hovering a chat address shows the hand and leaves the chat line and the menu state as they
// are: the pointer only looks.
void update_cursor_state(const game_rules *rules) {
    // Starts from the stored shape, and the tests below can only change it to the hand, so their
    // order does not matter.
    int shape = CURSOR_STORED;
    if (get_current_menu_state() == MENU_STATE_GAME) {
        int pick = gui_import.editable_pick();
        // Null rules count as gripping allowed, so the hand still appears for pick 2.
        bool no_grips = rules && (rules->flags & RULE_FLAG_NO_GRIPPING);
        if (pick == 1 && get_play_context()->selected_joint >= 0) shape = CURSOR_HAND;
        if (pick == 2 && !no_grips) shape = CURSOR_HAND;
    }
    // Tested outside the game state check, so a chat address shows the hand in other menu states
    // too.
    if (option_on(OPT_CHAT) && chat_pick_url_line()) shape = CURSOR_HAND;
    set_cursor_shape(shape);
}

// Every way out must call end_2d to match the begin_2d at the top, including the early return.
void draw_hud_overlays(game_state *game, const game_rules *rules, const match_result *result) {
    begin_2d();
    int state = get_current_menu_state();
    if (option_on(OPT_AVATAR) && (state == MENU_STATE_GAME || state == MENU_STATE_CHAT_LINE) &&
        is_online()) {
        draw_avatar_names(result);
        draw_hud_icon_row();
    }
    // With the HUD off the scripts' hooks still run, inside the same projection, but the cursor is
    // not updated on this path.
    if (!option_on(OPT_HUD)) {
        gui_import.run_draw2d_hooks();
        end_2d();
        return;
    }
    draw_debug_overlay();
    draw_scores(state);
    draw_match_timer(game, rules);
    draw_not_connected();
    if (option_on(OPT_TEXT)) {
        draw_author_line();
        draw_selected_joint_line(game);
        draw_status_line(game, result);
        draw_fighter_names(result);
        draw_centerprint();
    }
    draw_chat_overlay();
    draw_debug_values();
    draw_speed_readouts();
    draw_bottom_caption(game);
    draw_money();
    draw_emote_texts(game);
    // The hooks come after the built-in elements, so what scripts draw lies on top of them.
    gui_import.run_draw2d_hooks();
    update_cursor_state(rules);
    end_2d();
}
