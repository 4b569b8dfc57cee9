#include "program/player_controls.h"

#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/online_flow.h"
#include "core/match/restart_wait.h"
#include "core/match/turn_commit.h"
#include "core/replay/replay_list.h"
#include "core/sim/grips.h"
#include "core/sim/pick_ray.h"
#include "core/sim/slot_rows.h"
#include "core/state/game_state.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_input.h"
#include "gui/chat/chat_log.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/menu_list.h"
#include "platform/options.h"
#include "platform/window/screenshot.h"
#include "platform/window/window.h"
#include "program/program_objects.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/views.h"
#include "script/script_hooks.h"
#include "sound/sound_effects.h"

#include <SDL.h>

#include <initializer_list>
#include <span>

namespace {

// The chat view's two heights that Tab switches between.
enum { CHAT_LINES_SHORT = 5, CHAT_LINES_LONG = 22 };

// The sounds of picking: channel, sound.
enum { SELECT_CHANNEL = 6, FIGHTER_SELECT_SOUND = 28, JOINT_SELECT_SOUND = 27 };

enum {
    JOINT_PICK_LIMIT = 1000000, // a hover's hits count below this distance
    CLICK_PICK_LIMIT = 100000,  // a click's
    EXHIBITION_IDLE_MS = 5000,
    DEFAULT_FIELD_OF_VIEW = 50,
    FIGHTER_FIELD_OF_VIEW = 90,
    CAMERA_SHIFT_FACTOR = 64, // a held camera bit's Shift form
};

int last_key = SDLK_UNKNOWN;
int last_pressed = 0;
int camera_bits = 0;
int mouse_look = 0;
int picked = PICKED_NOTHING;
int camera_movement_disabled = 0;
// The fighter the mouse does not pick (the scripts' choice); -1 none.
int pick_disabled_fighter = -1;

bool shift_held(int mods) {
    return (mods & CONTROL_SHIFT) != 0;
}

bool ctrl_held(int mods) {
    return (mods & CONTROL_CTRL) != 0;
}

int menu_state() {
    return get_menu_state();
}

bool menu_open() {
    return menu_state() != MENU_STATE_GAME;
}

bool on_game_screen() {
    return menu_state() == MENU_STATE_GAME || menu_state() == MENU_STATE_CHAT_LINE;
}

void open_menu(int state) {
    open_menu_state(state);
}

// The game screen again, with world picking on. Only the state changes: entering the game
// screen's state would start a new free-play match under the player's hover.
void restore_menu_state() {
    set_current_menu_state(MENU_STATE_GAME);
    enable_world_picking();
}

void hide_chat_input() {
    hide_menu_display(DISPLAY_CHAT_INPUT);
}

bool replaying() {
    return get_play_context()->replay_mode != REPLAY_OFF;
}

bool spectating() {
    return is_online() && get_play_context()->own_slot < 0;
}

// The key actions.

void camera_default() {
    camera_state *camera = get_camera_state();
    if (camera->mode == CAMERA_MODE_DEFAULT) return;
    camera_sync_angles();
    set_perspective(DEFAULT_FIELD_OF_VIEW);
    choose_camera_mode(get_game_state(), CAMERA_MODE_DEFAULT);
}

void camera_free(int mods) {
    camera_state *camera = get_camera_state();
    if (shift_held(mods)) {
        int mode =
            camera->mode == CAMERA_MODE_ORBITAL ? CAMERA_MODE_ORBITAL_2 : CAMERA_MODE_ORBITAL;
        if (camera->mode != CAMERA_MODE_ORBITAL && camera->mode != CAMERA_MODE_ORBITAL_2) {
            set_camera_target(get_camera_target());
            set_perspective(DEFAULT_FIELD_OF_VIEW);
        }
        choose_camera_mode(get_game_state(), mode);
        return;
    }
    if (camera->mode == CAMERA_MODE_FREE) return;
    set_camera_target(get_camera_target());
    set_perspective(DEFAULT_FIELD_OF_VIEW);
    choose_camera_mode(get_game_state(), CAMERA_MODE_FREE);
}

void camera_fighter(int mode) {
    if (get_camera_state()->mode == mode) return;
    set_perspective(FIGHTER_FIELD_OF_VIEW);
    choose_camera_mode(get_game_state(), mode);
}

void press_space(int mods) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (replaying()) {
        int32_t wait = get_restart_wait();
        if (wait == 0 || wait < context->current_time) ready_or_free_play();
    } else if (game->game_over) {
        if (game->gameover_timelimit == GAMEOVER_NO_RESTART) return;
        restart_match(0);
        set_restart_wait(context->current_time + RESTART_WAIT_MS);
    } else if (!is_simulating()) {
        commit_turn(shift_held(mods) ? 1 : 0);
    } else if (is_online()) {
        player_slot *own = get_player(context->own_slot);
        if (!own || !own->moves_sent) send_ready();
    }
}

void press_pause(int mods) {
    if (!shift_held(mods))
        toggle_pause(0);
    else if (replaying())
        toggle_pause(1);
    else
        commit_turn(1);
}

// The replay edited from its current frame, unless a free camera is flying.
void edit_replay() {
    int mode = get_camera_state()->mode;
    if (mode < CAMERA_MODE_FREE || mode > CAMERA_MODE_ORBITAL_2) edit_from_replay();
}

void free_play() {
    get_play_context()->multiplayer = 0;
    ready_or_free_play();
}

void toggle_chat_height() {
    set_chat_view_lines(get_chat_view_lines() > CHAT_LINES_SHORT ? CHAT_LINES_SHORT
                                                                 : CHAT_LINES_LONG);
}

void submit_chat_line() {
    submit_chat_input();
}

void step_back() {
    menu_back();
}

void open_command_line() {
    open_menu(MENU_STATE_CHAT_LINE);
    if (ChatInput *chat = bound_chat_input()) chat->setInputText("/");
}

void ghost_key() {
    ghost_set_mode(0);
}

void save_keyframe() {
    save_camera_keyframe(get_game_state()->frame_counter);
}

// Row actions of the key table: one that reads no modifiers, one that opens a menu state, one
// that turns to a fighter's camera.
template <auto act> void plain(int) {
    act();
}

template <int state> void opens(int) {
    open_menu(state);
}

template <int mode> void fighter_camera(int) {
    camera_fighter(mode);
}

// Which modifiers a row needs: any (the action may read Shift or Ctrl itself), Ctrl, Shift,
// Ctrl with AltGr, or neither Shift nor the left Alt key.
enum key_need { NEED_ANY, NEED_CTRL, NEED_SHIFT, NEED_CTRL_ALT_GR, NEED_NO_SHIFT_OR_LEFT_ALT };

// When a row acts: always; offline only; while no game server is connected; while the
// editing keys may edit (editing_keys_allowed); on the game screen or the chat line over it;
// on the game screen alone; on the chat line alone.
enum key_when {
    WHEN_ALWAYS,
    WHEN_OFFLINE,
    WHEN_NOT_CONNECTED,
    WHEN_EDITING,
    WHEN_GAME_SCREEN,
    WHEN_GAME,
    WHEN_CHAT_LINE,
};

// A key binding: what a release of key with the modifiers held does, when it may.
struct key_row {
    int key;
    key_need modifiers;
    key_when when;
    void (*action)(int mods);
};

// The keys a release acts on with a menu open too, before the scripts see it.
const key_row menu_key_table[] = {
    {SDLK_TAB, NEED_NO_SHIFT_OR_LEFT_ALT, WHEN_GAME_SCREEN, plain<toggle_chat_height>},
    {SDLK_RETURN, NEED_ANY, WHEN_GAME, opens<MENU_STATE_CHAT_LINE>},
    {SDLK_RETURN, NEED_ANY, WHEN_CHAT_LINE, plain<submit_chat_line>},
    {SDLK_KP_ENTER, NEED_ANY, WHEN_GAME, opens<MENU_STATE_CHAT_LINE>},
    {SDLK_KP_ENTER, NEED_ANY, WHEN_CHAT_LINE, plain<submit_chat_line>},
    {SDLK_ESCAPE, NEED_ANY, WHEN_ALWAYS, plain<step_back>},
};

// The keys of the game screen, with no menu open and after the scripts let the key through,
// by the key symbols that a US and a German layout give. SDL 1.2 reports the unshifted symbol
// of a key, so a shifted or AltGr symbol is its key's base symbol with the modifier: on a
// German layout "/" is Shift+7, "[" "]" "{" "}" are AltGr+8, 9, 7, 0, and the keys in the US
// bracket places are "ü" and "+".
const key_row game_key_table[] = {
    {SDLK_SPACE, NEED_ANY, WHEN_ALWAYS, press_space},
    {SDLK_SLASH, NEED_ANY, WHEN_ALWAYS, plain<open_command_line>},         // US "/"
    {SDLK_KP_DIVIDE, NEED_ANY, WHEN_ALWAYS, plain<open_command_line>},     // the keypad's "/"
    {SDLK_7, NEED_SHIFT, WHEN_ALWAYS, plain<open_command_line>},           // German "/"
    {SDLK_RIGHTBRACKET, NEED_CTRL, WHEN_OFFLINE, plain<play_next_replay>}, // US "]" "}"
    {SDLK_9, NEED_CTRL_ALT_GR, WHEN_OFFLINE, plain<play_next_replay>},     // German "]"
    {SDLK_0, NEED_CTRL_ALT_GR, WHEN_OFFLINE, plain<play_next_replay>},     // German "}"
    {SDLK_PLUS, NEED_CTRL, WHEN_OFFLINE, plain<play_next_replay>},         // German, US "]" place
    {SDLK_LEFTBRACKET, NEED_CTRL, WHEN_OFFLINE, plain<play_prev_replay>},  // US "[" "{"
    {SDLK_8, NEED_CTRL_ALT_GR, WHEN_OFFLINE, plain<play_prev_replay>},     // German "["
    {SDLK_7, NEED_CTRL_ALT_GR, WHEN_OFFLINE, plain<play_prev_replay>},     // German "{"
    {SDLK_WORLD_92, NEED_CTRL, WHEN_OFFLINE, plain<play_prev_replay>},     // German "ü"
    {SDLK_e, NEED_ANY, WHEN_NOT_CONNECTED, plain<edit_replay>},
    {SDLK_f, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_SAVE_REPLAY>},
    {SDLK_g, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_GAME_RULES>},
    {SDLK_g, NEED_ANY, WHEN_ALWAYS, plain<ghost_key>},
    {SDLK_h, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_SHADERS>},
    {SDLK_i, NEED_ANY, WHEN_ALWAYS, plain<arm_camera_recording>},
    {SDLK_k, NEED_SHIFT, WHEN_ALWAYS, plain<cancel_camera_recording>},
    {SDLK_k, NEED_ANY, WHEN_ALWAYS, plain<save_keyframe>},
    {SDLK_m, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_MODS>},
    {SDLK_n, NEED_CTRL, WHEN_NOT_CONNECTED, plain<free_play>},
    {SDLK_p, NEED_ANY, WHEN_ALWAYS, press_pause},
    {SDLK_r, NEED_ANY, WHEN_OFFLINE, plain<restart_and_clear_blood>},
    {SDLK_t, NEED_ANY, WHEN_ALWAYS, opens<MENU_STATE_CHAT_LINE>},
    {SDLK_1, NEED_ANY, WHEN_ALWAYS, plain<camera_default>},
    {SDLK_2, NEED_ANY, WHEN_ALWAYS, camera_free},
    {SDLK_3, NEED_ANY, WHEN_ALWAYS, fighter_camera<CAMERA_MODE_FIGHTER_0>},
    {SDLK_4, NEED_ANY, WHEN_ALWAYS, fighter_camera<CAMERA_MODE_FIGHTER_1>},
    {SDLK_5, NEED_ANY, WHEN_ALWAYS, plain<toggle_camera_playback>},
    {SDLK_j, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_FLAME_BROWSER>},
    {SDLK_l, NEED_CTRL, WHEN_ALWAYS, opens<MENU_STATE_FLAME_FORGE>},
    {SDLK_b, NEED_ANY, WHEN_EDITING, plain<ghost_toggle_all>},
    {SDLK_c, NEED_ANY, WHEN_EDITING, plain<toggle_all_holds>},
    {SDLK_v, NEED_ANY, WHEN_EDITING, plain<switch_grip>},
    {SDLK_x, NEED_ANY, WHEN_EDITING, plain<flip_hold_relax>},
    {SDLK_z, NEED_ANY, WHEN_EDITING, plain<flip_fwd_back>},
};

bool needs_met(key_need need, int mods) {
    switch (need) {
    case NEED_CTRL:
        return ctrl_held(mods);
    case NEED_SHIFT:
        return shift_held(mods);
    case NEED_CTRL_ALT_GR:
        return ctrl_held(mods) && (mods & CONTROL_ALT_GR) != 0;
    case NEED_NO_SHIFT_OR_LEFT_ALT:
        return !shift_held(mods) && (mods & CONTROL_LEFT_ALT) == 0;
    case NEED_ANY:
        break;
    }
    return true;
}

bool when_met(key_when when) {
    switch (when) {
    case WHEN_OFFLINE:
        return !is_online();
    case WHEN_NOT_CONNECTED:
        return !game_server_connected();
    case WHEN_EDITING:
        return editing_keys_allowed();
    case WHEN_GAME_SCREEN:
        return on_game_screen();
    case WHEN_GAME:
        return menu_state() == MENU_STATE_GAME;
    case WHEN_CHAT_LINE:
        return menu_state() == MENU_STATE_CHAT_LINE;
    case WHEN_ALWAYS:
        break;
    }
    return true;
}

// The row of the key whose modifiers are held and whose time it is: a row that names its
// modifiers before one that takes any; null when there is none.
const key_row *find_key_row(std::span<const key_row> table, int key, int mods) {
    const key_row *found = nullptr;
    for (const key_row &row : table) {
        if (row.key != key || !needs_met(row.modifiers, mods) || !when_met(row.when)) continue;
        if (row.modifiers != NEED_ANY) return &row;
        if (!found) found = &row;
    }
    return found;
}

void run_key_row(std::span<const key_row> table, int key, int mods) {
    if (const key_row *row = find_key_row(table, key, mods)) row->action(mods);
}

// The keys that steer the camera while held, and their bits.
struct camera_key_row {
    int key;
    int bit;
};

const camera_key_row camera_keys[] = {
    {SDLK_w, CAMKEY_W},    {SDLK_KP8, CAMKEY_W},  {SDLK_UP, CAMKEY_W},  {SDLK_s, CAMKEY_S},
    {SDLK_KP2, CAMKEY_S},  {SDLK_DOWN, CAMKEY_S}, {SDLK_a, CAMKEY_A},   {SDLK_KP4, CAMKEY_A},
    {SDLK_LEFT, CAMKEY_A}, {SDLK_d, CAMKEY_D},    {SDLK_KP6, CAMKEY_D}, {SDLK_RIGHT, CAMKEY_D},
    {SDLK_q, CAMKEY_Q},    {SDLK_e, CAMKEY_E},    {SDLK_UNKNOWN, 0},
};

int camera_bit_of(int key) {
    for (const camera_key_row *row = camera_keys; row->bit; ++row)
        if (row->key == key) return row->bit;
    return 0;
}

bool is_alt_or_meta(int key) {
    return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LMETA || key == SDLK_RMETA;
}

void scroll_chat(int key) {
    menu_list *list = get_chat_tab_list();
    if (!list) return;
    int page = get_chat_view_lines();
    switch (key) {
    case SDLK_PAGEUP:
        menu_list_up(*list, page);
        break;
    case SDLK_PAGEDOWN:
        menu_list_down(*list, page);
        break;
    case SDLK_HOME:
        menu_list_home(*list);
        break;
    case SDLK_END:
        menu_list_end(*list);
        break;
    default:
        return;
    }
    redraw_chat();
}

// Held camera bits follow Shift: plain bits become their Shift forms and back.
void shift_camera_bits(int mods) {
    const int plain = CAMKEY_W | CAMKEY_S | CAMKEY_A | CAMKEY_D | CAMKEY_Q | CAMKEY_E;
    if (shift_held(mods))
        camera_bits = (camera_bits & ~plain) | ((camera_bits & plain) * CAMERA_SHIFT_FACTOR);
    else
        camera_bits = (camera_bits & plain) | ((camera_bits & ~plain) / CAMERA_SHIFT_FACTOR);
}

void remember(int key, int pressed) {
    last_key = key;
    last_pressed = pressed;
}

int key_down(int key, int mods) {
    if (on_game_screen()) scroll_chat(key);
    bool repeat = last_pressed && last_key == key;
    if (!repeat && !menu_open()) {
        if (hook_key(get_scripting(), 1, key)) {
            remember(key, 1); // its repeats must not reach the hook again
            return 1;
        }
    }
    if (!menu_open() && !camera_movement_disabled) {
        camera_bits |= camera_bit_of(key);
        if (is_alt_or_meta(key)) {
            grab_input();
            mouse_look = 1;
        }
    }
    shift_camera_bits(mods);
    remember(key, 1);
    return 0;
}

// F8 takes a screenshot anywhere and goes no further: the scripts never see it.
int key_up(int key, int mods) {
    remember(key, 0);
    if (key == SDLK_F8) {
        take_screenshot();
        return 0;
    }
    run_key_row(menu_key_table, key, mods);
    // Released before the menu check: a key held while a menu opened must not leave the
    // camera moving or the mouse grabbed.
    int bit = camera_bit_of(key);
    camera_bits &= ~(bit | bit * CAMERA_SHIFT_FACTOR);
    if (is_alt_or_meta(key)) {
        release_input();
        mouse_look = 0;
    }
    if (menu_open()) return 0;
    if (hook_key(get_scripting(), 0, key)) return 0;
    run_key_row(game_key_table, key, mods);
    return 0;
}

// The picking.

void hover_pick() {
    play_context *context = get_play_context();
    player_slot *p = selected_fighter_slot();
    if (!p) return;
    if (!is_online() && get_game_state()->game_over) return;
    if (is_online()) {
        player_slot *own = get_player(context->own_slot);
        if (!own || own->ready == 1) return;
    }
    double best = JOINT_PICK_LIMIT;
    int joint = nearest_pick_hit(p->joint_geoms, JOINT_COUNT, &best);
    int body = -1;
    if (joint >= 0) picked = PICKED_JOINT;
    if (!gripping_forbidden()) {
        for (int hand : {L_HAND, R_HAND}) {
            if (nearest_pick_hit(&p->body_geoms[hand], 1, &best) < 0) continue;
            body = hand;
            joint = -1;
            picked = PICKED_HAND;
        }
    }
    context->selected_joint = joint;
    context->selected_body = body;
}

bool may_pick(int fighter) {
    play_context *context = get_play_context();
    if (fighter == pick_disabled_fighter) return false;
    if (fighter == 0 && !option_table[OPT_VAMU].value) return false;
    if (fighter == 1 && !option_table[OPT_UKE].value) return false;
    if (is_online() && !spectating() && fighter != context->own_slot) return false;
    if (get_player(fighter)->disqualified && !spectating()) return false;
    return true;
}

// A click on fighter (joint or body, the other -1) that picked something.
void click_fighter(int kind, int click, int fighter, int joint, int body) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    hide_chat_input();
    if (spectating()) {
        ghost_select(fighter);
        return;
    }
    if (!is_online() && replaying()) {
        if (fighter != context->selected_fighter) {
            set_selected_player(fighter);
            set_selected_parts(fighter, 0);
        }
        return;
    }
    if (fighter != context->selected_fighter) {
        hook_player_select(get_scripting(), fighter);
        play_sound(SELECT_CHANNEL, FIGHTER_SELECT_SOUND, SOUND_INTERRUPT, SOUND_UNLOGGED);
        if (game->ghost_mode == GHOST_ONE) {
            ghost_stop();
            ghost_start(fighter);
        } else if (game->ghost_mode == GHOST_ALL) {
            ghost_start_all();
        } else {
            ghost_start(fighter);
        }
        set_selected_player(fighter);
        joint_mouse_action(kind, fighter, joint, click);
    } else if (!is_simulating()) {
        if ((body == L_HAND || body == R_HAND) && !gripping_forbidden()) {
            toggle_grip(fighter, body);
            picked = PICKED_HAND;
        } else if (joint >= 0 && joint == context->selected_joint) {
            joint_mouse_action(kind, fighter, joint, click);
        }
    }
    context->selected_body = body;
    context->selected_joint = joint;
    context->selected_fighter = fighter;
    set_selected_parts(fighter, body);
    set_ghost_playback(0);
}

void click_pick(int kind, int click) {
    play_context *context = get_play_context();
    if (is_online() && !spectating()) {
        player_slot *own = get_player(context->own_slot);
        if (!own || own->moves_sent) return;
    }
    double best = CLICK_PICK_LIMIT;
    int fighter = -1, joint = -1, body = -1;
    for (int f = 0; f < match_fighter_count(); ++f) {
        player_slot *p = get_built_slot(f);
        if (!p || !may_pick(f)) continue;
        int j = nearest_pick_hit(p->joint_geoms, JOINT_COUNT, &best);
        if (j >= 0) fighter = f, joint = j, body = -1;
        if (gripping_forbidden()) continue;
        int b = nearest_pick_hit(p->body_geoms, BODY_COUNT, &best);
        if (b >= 0) fighter = f, joint = -1, body = b;
    }
    if (fighter >= 0) {
        click_fighter(kind, click, fighter, joint, body);
    } else if (!is_online() && option_table[OPT_BACKGROUNDCLICK].value == 1) {
        context->selected_fighter = -1;
        context->selected_joint = -1;
    }
}

} // namespace

int handle_key(int key, int, int modifiers, int pressed) {
    if (option_table[OPT_EXHIBITION].value)
        get_game_state()->exhibition_idle_deadline =
            get_play_context()->current_time + EXHIBITION_IDLE_MS;
    if (get_gui_text_focus()) return 0;
    return pressed ? key_down(key, modifiers) : key_up(key, modifiers);
}

void on_mouse_button(int type, int button, int x, int y) {
    if (type == MOUSE_EVENT_UP && button == SDL_BUTTON_LEFT && !menu_open() &&
        get_picked_chat_line() >= 0 && open_chat_url() == 0)
        return;
    mouse_wheel_joint(type, button, x, y);
    if (type == MOUSE_EVENT_UP) hook_mouse_button(get_scripting(), 0, button, x, y);
}

void mouse_wheel_joint(int type, int button, int x, int y) {
    if (type != MOUSE_EVENT_DOWN) return;
    int state;
    if (button == SDL_BUTTON_WHEELUP)
        state = MOTOR_FWD;
    else if (button == SDL_BUTTON_WHEELDOWN)
        state = MOTOR_BACK;
    else
        return;
    if (hook_mouse_button(get_scripting(), 1, button, x, y)) return;
    queue_selected_joint(state);
}

void on_pick(int kind, int click, const double origin[3], const double point[3], int x, int y) {
    if (!on_game_screen()) return;
    chat_pick_url_line();
    int consumed;
    if (click)
        consumed = hook_mouse_button(get_scripting(), 1, SDL_BUTTON_LEFT, x, y);
    else
        consumed = has_input_focus() ? hook_mouse_move(get_scripting(), x, y) : 0;
    if (!consumed) pick_body_part(kind, click, origin, point);
}

void pick_body_part(int kind, int click, const double origin[3], const double point[3]) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (is_online() && (replaying() || !have_all_fighters() || game->game_over)) return;
    if (aim_pick_ray(origin, point) != 0) return;
    picked = PICKED_NOTHING;
    const int body_before = context->selected_body;
    const int joint_before = context->selected_joint;
    if (click)
        click_pick(kind, click);
    else
        hover_pick();
    park_pick_ray();

    const int fighter = context->selected_fighter;
    if (context->selected_body != body_before) {
        hook_body_select(get_scripting(), fighter, context->selected_body);
        hide_chat_input();
        restore_menu_state();
    }
    if (context->selected_joint != joint_before) {
        if (context->selected_joint >= 0 && option_table[OPT_JOINTSOUND].value &&
            can_edit_selection(0, 0))
            play_sound(SELECT_CHANNEL, JOINT_SELECT_SOUND, SOUND_INTERRUPT, SOUND_UNLOGGED);
        hook_joint_select(get_scripting(), fighter, context->selected_joint);
        hide_chat_input();
        restore_menu_state();
    }
}

int held_camera_keys() {
    return camera_bits;
}

int mouse_look_on() {
    return mouse_look;
}

int get_picked_kind() {
    return picked;
}

void set_camera_movement_disabled(int disabled) {
    camera_movement_disabled = disabled ? 1 : 0;
}

void set_pick_disabled_fighter(int fighter) {
    pick_disabled_fighter = fighter;
}

void reset_player_controls() {
    last_key = SDLK_UNKNOWN;
    last_pressed = 0;
    camera_bits = 0;
    mouse_look = 0;
    picked = PICKED_NOTHING;
    camera_movement_disabled = 0;
    pick_disabled_fighter = -1;
}
