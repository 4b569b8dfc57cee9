/*
 * Exposes match control, the camera, settings, sound and a few shell and network actions to Lua
 * scripts. A script's call arrives through a row of match_functions; the C function checks the
 * arguments it needs, reads or changes shared state such as the game state, play context, camera
 * state or option table, and returns how many results it pushed on the Lua stack. Work that
 * belongs to other parts of the program, such as menus, commands and camera locking, goes out
 * through script_import. The functions keep no state of their own, so effects last only in what
 * they write to.
 */
#include "script/api_match.h"

#include "core/content/game_rules.h"
#include "core/content/option_by_name.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/new_game.h"
#include "core/match/online_flow.h"
#include "core/match/restart_wait.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/sim/engage.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "online/customs/custom_loading.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/setup_settings.h"
#include "platform/shell_open.h"
#include "platform/window/screenshot.h"
#include "render/camera/camera.h"
#include "render/views.h"
#include "script/script_args.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "sound/sound_effects.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

namespace {

// ---- match control ----

// The winner a script sees: 0 when fighter 0 won, else 1 when fighter 1 did, else -1.
int script_winner(const game_state *game) {
    // Both slots are searched for 0 before either is searched for 1, so fighter 0 is reported if
    // the slots hold both numbers.
    if (game->winners[0] == 0 || game->winners[1] == 0) return 0;
    if (game->winners[0] == 1 || game->winners[1] == 1) return 1;
    return -1;
}

// Builds a fresh table on each call, so a script holds a snapshot that does not follow the match.
// Two similar keys differ: match_frame is the running frame counter, while game_frame is the
// matchframes value of the live rules.
int get_world_state(lua_State *lua) {
    const game_state *game = get_game_state();
    const play_context *context = get_play_context();
    const game_rules *live = get_live_rules();
    lua_newtable(lua);
    set_table_int(lua, "game_type", context->multiplayer);
    set_table_int(lua, "game_paused", game->waiting_for_input);
    set_table_int(lua, "replay_mode", context->replay_mode);
    set_table_int(lua, "match_frame", game->frame_counter);
    // A turn as long as a script may ask for counts down from the int's end.
    set_table_int(lua, "turn_frame", saturated_int(double(game->frames_left) + 1));
    set_table_int(lua, "turn_timeout", context->turn_deadline);
    set_table_int(lua, "turn_timelimit", live->reactiontime);
    set_table_int(lua, "game_frame", live->matchframes);
    set_table_int(lua, "frame_tick", context->current_time);
    set_table_int(lua, "num_players", game->players);
    set_table_int(lua, "num_bouts", context->committed_fighter_count);
    set_table_int(lua, "selected_player", context->selected_fighter);
    set_table_int(lua, "selected_joint", context->selected_joint);
    set_table_int(lua, "selected_body", context->selected_body);
    set_table_int(lua, "winner", script_winner(game));
    return 1;
}

// Any argument at all is refused. The result has one field per row of rule_key_table, taken from
// the live rules; every value comes as text first, and integer rows are converted with atoi, which
// gives 0 for text that does not start with a number.
int get_game_rules(lua_State *lua) {
    if (lua_gettop(lua) != 0) raise_error(lua, "Usage: rules = get_game_rules()\n");
    const int mode = get_play_context()->multiplayer;
    lua_newtable(lua);
    for (const rule_key *row = rule_key_table; row->key; ++row) {
        const char *text = rule_value_text(mode, row->id, get_live_rules());
        if (row->type == RULE_TYPE_INTEGER)
            set_table_int(lua, row->key, std::atoi(text));
        else
            set_table_string(lua, row->key, text);
    }
    return 1;
}

int start_new_game(lua_State *) {
    start_free_play();
    return 0;
}

// Only raises the waiting_for_input flag, the same one get_world_state reports as game_paused.
int freeze_game(lua_State *) {
    get_game_state()->waiting_for_input = 1;
    return 0;
}

int unfreeze_game(lua_State *) {
    get_game_state()->waiting_for_input = 0;
    return 0;
}

// Answers from is_simulating, not from the waiting_for_input flag that freeze_game and
// unfreeze_game write.
int is_game_frozen(lua_State *lua) {
    lua_pushinteger(lua, is_simulating() ? 0 : 1);
    return 1;
}

int step_game(lua_State *) {
    commit_turn(0);
    return 0;
}

int step_to_end(lua_State *) {
    toggle_pause(0);
    return 0;
}

int edit_game(lua_State *) {
    edit_from_replay();
    return 0;
}

// Does nothing while online, so a script cannot restart a match there by this route.
int rewind_replay(lua_State *) {
    if (!is_online()) restart_match(0);
    return 0;
}

int run_frames(lua_State *lua) {
    check_arguments(lua, "Usage: run_frames(integer frames)", "n");
    const int frames = arg_int(lua, 1);
    // A negative count is refused with an error, while 0 is accepted and starts no turn.
    if (frames < 0) raise_error(lua, "frames out of range");
    if (frames > 0) start_next_turn(frames);
    return 0;
}

// Writes the free play rules, whereas get_game_rules reads the live ones through a different call.
int set_default_rules(lua_State *) {
    rules_set_defaults(0, get_freeplay_rules());
    return 0;
}

int set_ghost(lua_State *lua) {
    check_arguments(lua, "Usage: set_ghost(number ghost_mode[0|1|2])\n", "n");
    // A number that matches none of the three modes leaves the ghost as it was and raises no
    // error.
    switch (arg_int(lua, 1)) {
    case GHOST_OFF:
        ghost_stop();
        break;
    case GHOST_ONE:
        ghost_start(0);
        break;
    case GHOST_ALL:
        ghost_start_all();
        break;
    default:
        break;
    }
    return 0;
}

int get_ghost(lua_State *lua) {
    lua_pushinteger(lua, get_game_state()->ghost_mode);
    return 1;
}

// Takes -1 to clear the selection or a fighter's index to choose one. Any other number is ignored
// without an error, unlike load_player, which refuses an index out of range.
int select_player(lua_State *lua) {
    check_arguments(lua, "Usage: select_player(integer player)\n", "n");
    const int player = arg_int(lua, 1);
    play_context *context = get_play_context();
    if (player == -1) {
        // Clearing writes the context directly and drops the joint along with the fighter;
        // selected_body is not touched here.
        context->selected_fighter = -1;
        context->selected_joint = -1;
    } else if (player >= 0 && player < get_game_state()->players) {
        choose_fighter(player);
    }
    return 0;
}

int disable_player_select(lua_State *lua) {
    check_exact_arguments(lua, "Usage: disable_player_pick(number whichplayer)\n", "n");
    script_import.set_pick_disabled_fighter(arg_int(lua, 1));
    return 0;
}

int set_gameover_timelimit(lua_State *lua) {
    check_arguments(lua, "Usage: set_gameover_timelimit(number gameover_timelimit)\n", "n");
    get_game_state()->gameover_timelimit = arg_int(lua, 1);
    return 0;
}

// Restarts the match, then sets the restart wait to end RESTART_WAIT_MS after the context's
// current time, which is read once the restart has returned.
int end_tutorial(lua_State *) {
    restart_match(0);
    set_restart_wait(get_play_context()->current_time + RESTART_WAIT_MS);
    return 0;
}

// The two Shift bits of the keyboard's modifier state (left 1, right 2).
constexpr int SHIFT_BITS = KMOD_LSHIFT | KMOD_RSHIFT; // 0x3

// Gives 0 with no Shift key down, 1 for the left, 2 for the right and 3 for both; the mask drops
// Ctrl, Alt and the lock keys.
int get_shift_key_state(lua_State *lua) {
    lua_pushinteger(lua, SDL_GetModState() & SHIFT_BITS);
    return 1;
}

int get_beginner(lua_State *lua) {
    lua_pushnumber(lua, option_table[OPT_BEGINNER].value);
    return 1;
}

// The lessons 1 to 4 are the menu states from 22 on.
constexpr int FIRST_LESSON_STATE = 22;
constexpr int LESSON_COUNT = 4;

// Lesson 1 enters state 22 and lesson 4 enters 22 + 4 - 1 = 25. An index outside 1 to 4 does
// nothing.
int run_tutorial(lua_State *lua) {
    check_arguments(lua, "Usage: run_tutorial(integer index)\n", "n");
    const int index = arg_int(lua, 1);
    if (index >= 1 && index <= LESSON_COUNT)
        script_import.run_menu_enter(FIRST_LESSON_STATE + index - 1);
    return 0;
}

// A script's menu number and the menu state it opens, ending at an end row.
struct menu_row {
    // Must not be negative in a real row, since a negative number ends the search.
    int menu;
    // State 0 is a real state, so absence has to be shown by -1 and not by 0.
    int state;
};

// Menu numbers and states follow no formula: menu 3 opens state 11, and menu 11 has no row. New
// rows go before the end row, or script_menu_state never reaches them.
const menu_row script_menus[] = {
    {1, 0}, {2, 1}, {3, 11}, {4, 14}, {5, 13},  {6, 2},   {7, 3},
    {8, 7}, {9, 4}, {10, 6}, {12, 9}, {13, 18}, {14, 10}, {-1, -1},
};

int open_menu(lua_State *lua) {
    check_arguments(lua, "Usage: open_menu(int menu)", "n");
    const int state = script_menu_state(arg_int(lua, 1));
    // The test lets state 0 through, which menu 1 opens; a number without a row gives -1 and opens
    // nothing.
    if (state >= 0) script_import.open_menu_state(state);
    return 0;
}

// The mod a script's world is built from.
constexpr const char *SCRIPT_WORLD_MOD = "classic.mkm";

// Leaves the world alone unless replay mode is off. The mod is loaded first, and the engage
// positions and world forces are set after it.
int init_mod_world(lua_State *) {
    if (get_play_context()->replay_mode != REPLAY_OFF) return 0;
    reload_mod(SCRIPT_WORLD_MOD);
    reset_engage_positions();
    set_world_forces();
    return 0;
}

int export_mod(lua_State *lua) {
    check_arguments(lua, "Usage: export_mod(string name)\n", "s");
    script_import.export_mod(lua_tostring(lua, 1));
    return 0;
}

// Has the signature run_blocking_work calls, so it takes a string it does not use; reset_server
// passes null for it. A nonzero result from the send is treated as a lost connection.
void send_reset(const char *) {
    if (net_send_room(0, "reset\n") != 0) net_lost_contact();
}

int reset_server(lua_State *lua) {
    run_blocking_work(lua, send_reset, nullptr);
    return 0;
}

int run_cmd(lua_State *lua) {
    check_arguments(lua, "Usage: run_cmd(string command)\n", "s");
    // The command text belongs to Lua and stays valid during this call because the argument
    // remains on the stack.
    run_blocking_work(lua, script_import.run_command, lua_tostring(lua, 1));
    return 0;
}

int echo(lua_State *lua) {
    check_arguments(lua, "Usage: echo(string message)\n", "s");
    script_import.echo(lua_tostring(lua, 1));
    return 0;
}

int mkdata(lua_State *lua) {
    check_arguments(lua, "Usage: mkdata(string path)\n", "s");
    // lua_pushstring makes its own copy, so the script's string does not depend on the buffer
    // data_path returns.
    lua_pushstring(lua, data_path(lua_tostring(lua, 1)));
    return 1;
}

// Reads the error number kept in the host of this Lua state, not the C library's errno at the time
// of the call.
int get_errno(lua_State *lua) {
    lua_pushinteger(lua, host_of(lua)->error);
    return 1;
}

int open_upmenu(lua_State *) {
    return 0;
}

// ---- camera ----

void push_point(lua_State *lua, const char *key, const float point[3]) {
    lua_newtable(lua);
    set_table_float(lua, "x", point[0]);
    set_table_float(lua, "y", point[1]);
    set_table_float(lua, "z", point[2]);
    lua_setfield(lua, -2, key);
}

// Maps arguments 1 to 3 to x, y and z. The callers check for three numbers first.
void read_point(lua_State *lua, float point[3]) {
    for (int i = 0; i < 3; ++i) point[i] = arg_float(lua, i + 1);
}

// Returns one table holding three: pos, lookat and other, where other carries the orbit distance
// as hyp and the azimuth as angle.
int get_camera_info(lua_State *lua) {
    const camera_state *camera = get_camera_state();
    lua_newtable(lua);
    push_point(lua, "pos", camera->eye);
    push_point(lua, "lookat", camera->target);
    lua_newtable(lua);
    set_table_float(lua, "hyp", camera->distance);
    set_table_float(lua, "angle", camera->azimuth);
    lua_setfield(lua, -2, "other");
    return 1;
}

int set_camera_pos(lua_State *lua) {
    check_arguments(lua, "Usage: set_camera_pos(number pos_x, number pos_y, number pos_z)\n",
                    "nnn");
    float eye[3];
    read_point(lua, eye);
    set_camera_pos_height(eye);
    return 0;
}

int set_camera_lookat(lua_State *lua) {
    check_arguments(lua, "Usage: set_camera_lookat(number pos_x, number pos_y, number pos_z)\n",
                    "nnn");
    float target[3];
    read_point(lua, target);
    camera_orbit_target(target);
    return 0;
}

// The share of the way to the wanted orbit distance one range step eases.
constexpr float RANGE_EASING = 0.01f;

// Makes one step per call, so a script repeats it to bring the camera into range. With a range of
// 4 to 10 and no speed, a distance of 2 becomes 2 + 0.01 * 2 = 2.02, and 12 becomes 11.98. A
// distance already inside is left alone.
int set_camera_range(lua_State *lua) {
    const char *usage =
        "Usage: set_camera_range(number min, number max, number optional_additional_speed)\n";
    check_arguments(lua, usage, "nn");
    // The speed is read only when there are exactly three arguments; otherwise it is 0. It is
    // added to the eased part of the step, in the same direction.
    const bool with_speed = lua_gettop(lua) == 3;
    if (with_speed) check_arguments(lua, usage, "nnn");
    const float low = arg_float(lua, 1), high = arg_float(lua, 2);
    const float speed = with_speed ? arg_float(lua, 3) : 0;
    // A reference, so the changes below go straight into the shared camera state.
    float &distance = get_camera_state()->distance;
    if (distance < low)
        distance += RANGE_EASING * (low - distance) + speed;
    else if (distance > high)
        distance -= RANGE_EASING * (distance - high) + speed;
    return 0;
}

constexpr float FULL_TURN = 360;

int set_camera_angle(lua_State *lua) {
    check_exact_arguments(lua, "Usage: set_camera_angle(number angle)\n", "n");
    float angle = arg_float(lua, 1);
    // Passing one end lands on the other end itself and the excess is dropped: -10 gives 360, not
    // 350, and 370 gives 0, not 10.
    if (angle < 0)
        angle = FULL_TURN;
    else if (angle > FULL_TURN)
        angle = 0;
    get_camera_state()->azimuth = angle;
    return 0;
}

// Where reset_camera leads the automatic camera, and its field of view.
constexpr float RESET_AZIMUTH = 45, RESET_DISTANCE = 4.5f, RESET_HEIGHT_OFFSET = 1;
constexpr double RESET_FIELD_OF_VIEW = 50;

// value moves by share (0..1) of the way to goal; the whole way lands on goal exactly.
void approach(float &value, float goal, float share) {
    // The whole way assigns goal instead of computing it, because rounding in value + (goal -
    // value) could miss it slightly.
    if (value == goal) return;
    value = share >= 1 ? goal : value + share * (goal - value);
}

// Eases the camera one share nearer its reset position per call. With a factor of 0.5, a distance
// of 10 becomes 7.25 and then 5.875; a factor of 1 or more arrives at once.
int reset_camera(lua_State *lua) {
    check_arguments(lua, "Usage: reset_camera(number factor)\n", "n");
    float share = arg_float(lua, 1);
    if (!(share > 0)) share = 0; // NaN too
    if (share > 1) share = 1;
    // The mode and the field of view change in full on each call, even with a share of 0; only the
    // three values below are eased.
    set_camera_mode(CAMERA_MODE_DEFAULT);
    set_perspective(RESET_FIELD_OF_VIEW);
    camera_state *camera = get_camera_state();
    approach(camera->azimuth, RESET_AZIMUTH, share);
    approach(camera->distance, RESET_DISTANCE, share);
    approach(camera->height_offset, RESET_HEIGHT_OFFSET, share);
    return 0;
}

int start_vamushop_camera(lua_State *lua) {
    check_arguments(lua, "Usage: reset_camera(number angle)\n", "n");
    set_camera_mode(CAMERA_MODE_SHOP);
    init_shop_camera(arg_float(lua, 1));
    return 0;
}

int enable_camera_movement(lua_State *) {
    script_import.set_camera_movement_disabled(0);
    return 0;
}

int disable_camera_movement(lua_State *) {
    script_import.set_camera_movement_disabled(1);
    return 0;
}

int set_fov(lua_State *lua) {
    check_arguments(lua, "Usage: set_fov(integer deg)\n", "n");
    // Passes the script's number on as a double, so a fraction of a degree is not cut off here.
    set_perspective(lua_tonumber(lua, 1));
    return 0;
}

// ---- settings, window, sound and files ----

int get_option(lua_State *lua) {
    check_arguments(lua, "Usage: value = get_option(string option_name)\n", "s");
    const int row = find_option(lua_tostring(lua, 1));
    // An unknown name returns no result, which a script's assignment sees as nil, distinct from an
    // option whose value is 0.
    if (row < 0) return 0;
    lua_pushinteger(lua, option_table[row].value);
    return 1;
}

// The options whose values become sizes, each with its bounds.
struct bounded_option {
    int row;
    bounded_argument bound;
};

// set_option looks here before it stores a value; an option without a row gets no bounds check
// there.
constexpr bounded_option bounded_options[] = {
    {OPT_WIDTH, BOUND_WINDOW_WIDTH},
    {OPT_HEIGHT, BOUND_WINDOW_HEIGHT},
};

int set_option(lua_State *lua) {
    check_arguments(lua, "Usage: set_option(string option_name, integer value)\n", "sn");
    const char *name = lua_tostring(lua, 1);
    // An unknown name gives a negative row, which matches no bounded option, so the name goes on
    // to set_option_by_name unchecked against any bounds.
    const int value = arg_int(lua, 2), row = find_option(name);
    for (const bounded_option &option : bounded_options)
        if (option.row == row) check_bounded(lua, value, option.bound);
    set_option_by_name(name, value);
    return 0;
}

// Returns two results, width then height, from the option table and not from the window itself.
int get_window_size(lua_State *lua) {
    lua_pushinteger(lua, option_table[OPT_WIDTH].value);
    lua_pushinteger(lua, option_table[OPT_HEIGHT].value);
    return 2;
}

int load_player(lua_State *lua) {
    check_arguments(lua, "Usage: load_player(integer player, string nick)\n", "ns");
    const int player = arg_int(lua, 1);
    // The index must be below the number of players in the current match, not a fixed maximum.
    check_index(lua, player, get_game_state()->players, "player index out of range");
    load_player_custom(player, lua_tostring(lua, 2));
    return 0;
}

constexpr const char *SCREENSHOT_DIR = "screenshots";
constexpr int SCREENSHOT_PATH_SIZE = 128;
constexpr int SCREENSHOT_REFUSED = -1;

// Saves a frame under the screenshots folder and returns save_frame's result, or -1 when the name
// is refused; a bad name raises no script error here. The file type defaults to BMP, and a second
// argument, if given, must be a number.
int screenshot(lua_State *lua) {
    const char *usage = "Usage: screenshot(string filename, [number filetype])\n";
    check_arguments(lua, usage, "s");
    const bool typed = lua_gettop(lua) >= 2;
    if (typed) check_arguments(lua, usage, "sn");
    const char *name = lua_tostring(lua, 1);
    int result = SCREENSHOT_REFUSED;
    // The name is checked before it joins the path, so a refused name never reaches save_frame.
    if (check_plain_name(name, MK_FILE_NAME_MAX, "screenshot name")) {
        char path[SCREENSHOT_PATH_SIZE];
        // snprintf never writes past the buffer: after "screenshots/" there is room for 115
        // characters of the name, and a longer one would be cut.
        std::snprintf(path, sizeof path, "%s/%s", SCREENSHOT_DIR, name);
        result = save_frame(path, typed ? arg_int(lua, 2) : FRAME_BMP);
    }
    lua_pushinteger(lua, result);
    return 1;
}

// The master volume: none while sound is off.
int get_volume(lua_State *lua) {
    lua_pushinteger(lua, get_master_volume());
    return 1;
}

int set_volume(lua_State *lua) {
    check_arguments(lua, "Usage: set_volume(integer volume)\n", "n");
    set_master_volume(arg_int(lua, 1));
    return 0;
}

int enable_sound(lua_State *) {
    sound_enable();
    return 0;
}

int disable_sound(lua_State *) {
    sound_disable();
    return 0;
}

// An address a script may open: a web page, never a file or another scheme.
bool is_web_address(const char *url) {
    return std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
}

int open_url(lua_State *lua) {
    check_arguments(lua, "Usage: open_url(string URL)\n", "s");
    const char *url = lua_tostring(lua, 1);
    // Other addresses are reported on stderr only; the script gets no error and no result either
    // way.
    if (is_web_address(url))
        open_with_shell(url);
    else
        std::fprintf(stderr, "open_url: only http and https addresses open\n");
    return 0;
}

} // namespace

// Searches the rows in order and stops at the first negative menu number, so a number without a
// row, or a negative one, gives -1.
int script_menu_state(int menu) {
    for (const menu_row *row = script_menus; row->menu >= 0; ++row)
        if (row->menu == menu) return row->state;
    return -1;
}

// Pairs the name a script calls with its C function; a function without a row cannot be reached
// from here. The null row marks the end and must stay last.
const script_function match_functions[] = {
    {"get_world_state", get_world_state},
    {"get_game_rules", get_game_rules},
    {"start_new_game", start_new_game},
    {"freeze_game", freeze_game},
    {"unfreeze_game", unfreeze_game},
    {"is_game_frozen", is_game_frozen},
    {"step_game", step_game},
    {"step_to_end", step_to_end},
    {"edit_game", edit_game},
    {"rewind_replay", rewind_replay},
    {"run_frames", run_frames},
    {"set_default_rules", set_default_rules},
    {"set_ghost", set_ghost},
    {"get_ghost", get_ghost},
    {"select_player", select_player},
    {"disable_player_select", disable_player_select},
    {"set_gameover_timelimit", set_gameover_timelimit},
    {"end_tutorial", end_tutorial},
    {"get_shift_key_state", get_shift_key_state},
    {"get_beginner", get_beginner},
    {"run_tutorial", run_tutorial},
    {"open_menu", open_menu},
    {"init_mod_world", init_mod_world},
    {"export_mod", export_mod},
    {"reset_server", reset_server},
    {"run_cmd", run_cmd},
    {"echo", echo},
    {"mkdata", mkdata},
    {"set_event_hook", set_event_hook},
    {"get_errno", get_errno},
    {"open_upmenu", open_upmenu},
    {"get_camera_info", get_camera_info},
    {"set_camera_pos", set_camera_pos},
    {"set_camera_lookat", set_camera_lookat},
    {"set_camera_range", set_camera_range},
    {"set_camera_angle", set_camera_angle},
    {"reset_camera", reset_camera},
    {"start_vamushop_camera", start_vamushop_camera},
    {"enable_camera_movement", enable_camera_movement},
    {"disable_camera_movement", disable_camera_movement},
    {"set_fov", set_fov},
    {"get_option", get_option},
    {"set_option", set_option},
    {"get_window_size", get_window_size},
    {"load_player", load_player},
    {"screenshot", screenshot},
    {"get_volume", get_volume},
    {"set_volume", set_volume},
    {"enable_sound", enable_sound},
    {"disable_sound", disable_sound},
    {"open_url", open_url},
    {nullptr, nullptr},
};
