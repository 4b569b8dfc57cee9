#include "program/player_controls.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/online_flow.h"
#include "core/match/turn_commit.h"
#include "core/replay/replay_list.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/chat_log.h"
#include "gui/menu_list.h"
#include "platform/options.h"
#include "platform/window/screenshot.h"
#include "platform/window/window.h"
#include "platform/window/window_hooks.h"
#include "program/game_main.h"
#include "program/program_seams.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/views.h"
#include "script/script_hooks.h"

#include <SDL.h>

#include <initializer_list>

namespace {

// Menu states the keys know: the game screen, and the chat line over it.
enum {
    MENU_GAME = 0,
    MENU_MODS = 3,
    MENU_SHADERS = 4,
    MENU_FLAME_BROWSER = 5,
    MENU_SAVE_REPLAY = 6,
    MENU_GAME_RULES = 13,
    MENU_CHAT_LINE = 27,
    MENU_FLAME_FORGE = 31,
};

// The chat view's two heights that Tab switches between.
enum { CHAT_LINES_SHORT = 5, CHAT_LINES_LONG = 22 };

// The sounds of picking and editing: channel, sound.
enum {
    SELECT_CHANNEL = 6,
    FIGHTER_SELECT_SOUND = 28,
    JOINT_SELECT_SOUND = 27,
    EDIT_CHANNEL = 7,
    JOINT_EDIT_SOUND = 30,
};

enum {
    JOINT_PICK_LIMIT = 1000000, // a hover's hits count below this distance
    CLICK_PICK_LIMIT = 100000,  // a click's
    EXHIBITION_IDLE_MS = 5000,
    RESTART_WAIT_MS = 3000,
    DEFAULT_FIELD_OF_VIEW = 50,
    FIGHTER_FIELD_OF_VIEW = 90,
    CAMERA_SHIFT_FACTOR = 64, // a held camera bit's Shift form
};

constexpr double PICK_RAY_LENGTH = 100;
constexpr float AUTO_CAMERA_SMOOTHING = 0.97f;

// What a key release does, by the key table.
enum key_action {
    KEY_NONE,
    KEY_SPACE,
    KEY_SLASH,
    KEY_NEXT_REPLAY,
    KEY_PREV_REPLAY,
    KEY_EDIT_REPLAY,
    KEY_SAVE_REPLAY,
    KEY_GHOST_MODE,
    KEY_SHADERS,
    KEY_ARM_RECORDING,
    KEY_KEYFRAME,
    KEY_MODS,
    KEY_FREE_PLAY,
    KEY_PAUSE,
    KEY_RESTART,
    KEY_CHAT_LINE,
    KEY_CAMERA_DEFAULT,
    KEY_CAMERA_FREE,
    KEY_CAMERA_VAMU,
    KEY_CAMERA_UKE,
    KEY_CAMERA_PLAYBACK,
    KEY_FLAME_BROWSER,
    KEY_FLAME_FORGE,
};

// Which modifiers a row needs: any (the action reads Shift or Ctrl itself), Ctrl, Shift, or
// Ctrl with AltGr.
enum key_need { NEED_ANY, NEED_CTRL, NEED_SHIFT, NEED_CTRL_ALT_GR };

struct key_row {
    int key;
    key_need need;
    key_action action;
};

// The key table by the key symbols that a US and a German layout give. SDL 1.2 reports the
// unshifted symbol of a key, so a shifted or AltGr symbol is its key's base symbol with the
// modifier: on a German layout "/" is Shift+7, "[" "]" "{" "}" are AltGr+8, 9, 7, 0, and the
// keys in the US bracket places are "ü" and "+".
const key_row key_table[] = {
    {SDLK_SPACE, NEED_ANY, KEY_SPACE},
    {SDLK_SLASH, NEED_ANY, KEY_SLASH},               // US "/"
    {SDLK_KP_DIVIDE, NEED_ANY, KEY_SLASH},           // the keypad's "/"
    {SDLK_7, NEED_SHIFT, KEY_SLASH},                 // German "/"
    {SDLK_RIGHTBRACKET, NEED_CTRL, KEY_NEXT_REPLAY}, // US "]" and "}"
    {SDLK_9, NEED_CTRL_ALT_GR, KEY_NEXT_REPLAY},     // German "]"
    {SDLK_0, NEED_CTRL_ALT_GR, KEY_NEXT_REPLAY},     // German "}"
    {SDLK_PLUS, NEED_CTRL, KEY_NEXT_REPLAY},         // German key in the US "]" place
    {SDLK_LEFTBRACKET, NEED_CTRL, KEY_PREV_REPLAY},  // US "[" and "{"
    {SDLK_8, NEED_CTRL_ALT_GR, KEY_PREV_REPLAY},     // German "["
    {SDLK_7, NEED_CTRL_ALT_GR, KEY_PREV_REPLAY},     // German "{"
    {SDLK_WORLD_92, NEED_CTRL, KEY_PREV_REPLAY},     // German "ü", in the US "[" place
    {SDLK_e, NEED_ANY, KEY_EDIT_REPLAY},
    {SDLK_f, NEED_CTRL, KEY_SAVE_REPLAY},
    {SDLK_g, NEED_ANY, KEY_GHOST_MODE},
    {SDLK_h, NEED_CTRL, KEY_SHADERS},
    {SDLK_i, NEED_ANY, KEY_ARM_RECORDING},
    {SDLK_k, NEED_ANY, KEY_KEYFRAME},
    {SDLK_m, NEED_CTRL, KEY_MODS},
    {SDLK_n, NEED_CTRL, KEY_FREE_PLAY},
    {SDLK_p, NEED_ANY, KEY_PAUSE},
    {SDLK_r, NEED_ANY, KEY_RESTART},
    {SDLK_t, NEED_ANY, KEY_CHAT_LINE},
    {SDLK_1, NEED_ANY, KEY_CAMERA_DEFAULT},
    {SDLK_2, NEED_ANY, KEY_CAMERA_FREE},
    {SDLK_3, NEED_ANY, KEY_CAMERA_VAMU},
    {SDLK_4, NEED_ANY, KEY_CAMERA_UKE},
    {SDLK_5, NEED_ANY, KEY_CAMERA_PLAYBACK},
    {SDLK_j, NEED_CTRL, KEY_FLAME_BROWSER},
    {SDLK_l, NEED_CTRL, KEY_FLAME_FORGE},
    {SDLK_UNKNOWN, NEED_ANY, KEY_NONE},
};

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

bool needs_met(key_need need, int mods) {
    switch (need) {
    case NEED_CTRL:
        return ctrl_held(mods);
    case NEED_SHIFT:
        return shift_held(mods);
    case NEED_CTRL_ALT_GR:
        return ctrl_held(mods) && (mods & CONTROL_ALT_GR) != 0;
    case NEED_ANY:
        break;
    }
    return true;
}

// The most specific row of the key whose modifiers are held.
key_action find_key_action(int key, int mods) {
    key_action found = KEY_NONE;
    for (const key_row *row = key_table; row->action != KEY_NONE; ++row) {
        if (row->key != key || !needs_met(row->need, mods)) continue;
        if (row->need != NEED_ANY) return row->action;
        if (found == KEY_NONE) found = row->action;
    }
    return found;
}

int camera_bit_of(int key) {
    for (const camera_key_row *row = camera_keys; row->bit; ++row)
        if (row->key == key) return row->bit;
    return 0;
}

bool is_alt_or_meta(int key) {
    return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LMETA || key == SDLK_RMETA;
}

int menu_state() {
    return get_menu_state();
}

bool menu_open() {
    return menu_state() != MENU_GAME;
}

bool on_game_screen() {
    return menu_state() == MENU_GAME || menu_state() == MENU_CHAT_LINE;
}

void open_menu(int state) {
    window_import.open_menu_state(state);
}

// The game screen again, with world picking on. Only the state changes: entering the game
// screen's state would start a new free-play match under the player's hover.
void restore_menu_state() {
    program_gui.set_menu_state(MENU_GAME);
    enable_world_picking();
}

void hide_chat_input() {
    core_gui.hide_display(MENU_CHAT_LINE);
}

bool replaying() {
    return get_play_context()->replay_mode != REPLAY_OFF;
}

bool online() {
    return get_play_context()->multiplayer != 0;
}

bool spectating() {
    return online() && get_play_context()->own_slot < 0;
}

bool gripping_forbidden() {
    return (get_live_rules()->flags & RULE_FLAG_NO_GRIPPING) != 0;
}

player_slot *selected_slot() {
    int f = get_play_context()->selected_fighter;
    return f >= 0 && f < match_fighter_count() ? get_player(f) : nullptr;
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
    } else if (online()) {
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

// The key table's action of a released key; false when the table does not take the key.
bool run_key_action(int key, int mods) {
    const bool offline = !online();
    switch (find_key_action(key, mods)) {
    case KEY_NONE:
        return false;
    case KEY_SPACE:
        press_space(mods);
        break;
    case KEY_SLASH:
        open_menu(MENU_CHAT_LINE);
        program_gui.set_chat_input_text("/");
        break;
    case KEY_NEXT_REPLAY:
        if (offline) play_next_replay();
        break;
    case KEY_PREV_REPLAY:
        if (offline) play_prev_replay();
        break;
    case KEY_EDIT_REPLAY: {
        int mode = get_camera_state()->mode;
        if (!game_server_connected() && (mode < CAMERA_MODE_FREE || mode > CAMERA_MODE_ORBITAL_2))
            edit_from_replay();
        break;
    }
    case KEY_SAVE_REPLAY:
        open_menu(MENU_SAVE_REPLAY);
        break;
    case KEY_GHOST_MODE:
        if (ctrl_held(mods))
            open_menu(MENU_GAME_RULES);
        else
            ghost_set_mode(0);
        break;
    case KEY_SHADERS:
        open_menu(MENU_SHADERS);
        break;
    case KEY_ARM_RECORDING:
        arm_camera_recording();
        break;
    case KEY_KEYFRAME:
        if (shift_held(mods))
            cancel_camera_recording();
        else
            save_camera_keyframe(get_game_state()->frame_counter);
        break;
    case KEY_MODS:
        open_menu(MENU_MODS);
        break;
    case KEY_FREE_PLAY:
        if (!game_server_connected()) {
            get_play_context()->multiplayer = 0;
            ready_or_free_play();
        }
        break;
    case KEY_PAUSE:
        press_pause(mods);
        break;
    case KEY_RESTART:
        if (offline) restart_and_clear_blood();
        break;
    case KEY_CHAT_LINE:
        open_menu(MENU_CHAT_LINE);
        break;
    case KEY_CAMERA_DEFAULT:
        camera_default();
        break;
    case KEY_CAMERA_FREE:
        camera_free(mods);
        break;
    case KEY_CAMERA_VAMU:
        camera_fighter(CAMERA_MODE_FIGHTER_0);
        break;
    case KEY_CAMERA_UKE:
        camera_fighter(CAMERA_MODE_FIGHTER_1);
        break;
    case KEY_CAMERA_PLAYBACK:
        toggle_camera_playback();
        break;
    case KEY_FLAME_BROWSER:
        open_menu(MENU_FLAME_BROWSER);
        break;
    case KEY_FLAME_FORGE:
        open_menu(MENU_FLAME_FORGE);
        break;
    }
    return true;
}

void joint_sound() {
    if (option_table[OPT_JOINTSOUND].value)
        core_sound.play_sound(EDIT_CHANNEL, JOINT_EDIT_SOUND, 1, 0);
}

// X and Z: the selected joint's state flips between two states.
void flip_selected_joint(int first, int second) {
    if (!can_edit_selection(0, 0)) return;
    joint_sound();
    play_context *context = get_play_context();
    int f = context->selected_fighter;
    int j = context->selected_joint;
    queue_joint_state(f, j, get_joint_state(f, j) == first ? second : first);
    ghost_restart(1);
}

void toggle_all_holds() {
    if (!can_edit_selection(1, 1)) return;
    int f = get_play_context()->selected_fighter;
    bool any_hold = false;
    for (int j = 0; j < JOINT_COUNT; ++j) any_hold |= get_joint_state(f, j) == MOTOR_HOLD;
    set_all_joint_states(f, any_hold ? MOTOR_RELAX : MOTOR_HOLD);
    ghost_restart(1);
}

void switch_grip() {
    if (!can_edit_selection(1, 0) || gripping_forbidden()) return;
    play_context *context = get_play_context();
    int joint = context->selected_joint;
    int body = context->selected_body;
    int hand;
    if (joint == 11 || body == L_HAND)
        hand = L_HAND;
    else if (joint == 10 || body == R_HAND)
        hand = R_HAND;
    else
        return;
    player_slot *p = get_player(context->selected_fighter);
    int request = hand == L_HAND ? p->grip_request_left : p->grip_request_right;
    int state = hand == L_HAND ? p->grip_state_left : p->grip_state_right;
    int next;
    if (request == GRIP_CLOSED)
        next = GRIP_OPEN;
    else if (request == GRIP_OPEN)
        next = GRIP_CLOSED;
    else
        next = state == GRIP_CLOSED ? GRIP_OPEN : GRIP_CLOSED;
    set_grip(context->selected_fighter, hand, next);
}

void run_editing_key(int key) {
    if (replaying()) return;
    play_context *context = get_play_context();
    if (online() && context->own_slot >= 0) {
        if (context->selected_fighter >= 0 && context->selected_fighter != context->own_slot)
            return;
        player_slot *own = get_player(context->own_slot);
        if (own && own->ready == 1) return;
    }
    switch (key) {
    case SDLK_b:
        ghost_toggle_all();
        break;
    case SDLK_c:
        toggle_all_holds();
        break;
    case SDLK_v:
        switch_grip();
        break;
    case SDLK_x:
        flip_selected_joint(MOTOR_HOLD, MOTOR_RELAX);
        break;
    case SDLK_z:
        flip_selected_joint(MOTOR_FWD, MOTOR_BACK);
        break;
    default:
        break;
    }
}

int key_up(int key, int mods) {
    remember(key, 0);
    if (key == SDLK_F8) {
        take_screenshot();
        return 0;
    }
    if (key == SDLK_TAB && !shift_held(mods) && !(mods & CONTROL_LEFT_ALT)) {
        if (on_game_screen())
            set_chat_view_lines(get_chat_view_lines() > CHAT_LINES_SHORT ? CHAT_LINES_SHORT
                                                                         : CHAT_LINES_LONG);
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (menu_state() == MENU_GAME)
            open_menu(MENU_CHAT_LINE);
        else if (menu_state() == MENU_CHAT_LINE)
            program_gui.submit_chat_input();
    } else if (key == SDLK_ESCAPE) {
        program_gui.menu_back();
    }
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
    if (!run_key_action(key, mods)) run_editing_key(key);
    return 0;
}

// The nearest hit of the ray among geoms, nearer than best: the index, or -1.
int nearest_hit(dGeomID ray, const dGeomID *geoms, int count, double *best) {
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (!geoms[i]) continue;
        dContactGeom contact;
        if (dCollide(ray, geoms[i], 1, &contact, sizeof contact) < 1) continue;
        if (contact.depth > 0 && contact.depth < *best) {
            *best = contact.depth;
            found = i;
        }
    }
    return found;
}

void hover_pick(dGeomID ray) {
    play_context *context = get_play_context();
    player_slot *p = selected_slot();
    if (!p) return;
    if (!online() && get_game_state()->game_over) return;
    if (online()) {
        player_slot *own = get_player(context->own_slot);
        if (!own || own->ready == 1) return;
    }
    double best = JOINT_PICK_LIMIT;
    int joint = nearest_hit(ray, p->joint_geoms, JOINT_COUNT, &best);
    int body = -1;
    if (joint >= 0) picked = PICKED_JOINT;
    if (!gripping_forbidden()) {
        for (int hand : {L_HAND, R_HAND}) {
            if (nearest_hit(ray, &p->body_geoms[hand], 1, &best) < 0) continue;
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
    if (online() && !spectating() && fighter != context->own_slot) return false;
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
    if (!online() && replaying()) {
        if (fighter != context->selected_fighter) {
            set_selected_player(fighter);
            set_selected_parts(fighter, 0);
        }
        return;
    }
    if (fighter != context->selected_fighter) {
        hook_player_select(get_scripting(), fighter);
        core_sound.play_sound(SELECT_CHANNEL, FIGHTER_SELECT_SOUND, 1, 0);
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

void click_pick(dGeomID ray, int kind, int click) {
    play_context *context = get_play_context();
    if (online() && !spectating()) {
        player_slot *own = get_player(context->own_slot);
        if (!own || own->moves_sent) return;
    }
    double best = CLICK_PICK_LIMIT;
    int fighter = -1, joint = -1, body = -1;
    for (int f = 0; f < match_fighter_count(); ++f) {
        player_slot *p = get_built_slot(f);
        if (!p || !may_pick(f)) continue;
        int j = nearest_hit(ray, p->joint_geoms, JOINT_COUNT, &best);
        if (j >= 0) fighter = f, joint = j, body = -1;
        if (gripping_forbidden()) continue;
        int b = nearest_hit(ray, p->body_geoms, BODY_COUNT, &best);
        if (b >= 0) fighter = f, joint = -1, body = b;
    }
    if (fighter >= 0) {
        click_fighter(kind, click, fighter, joint, body);
    } else if (!online() && option_table[OPT_BACKGROUNDCLICK].value == 1) {
        context->selected_fighter = -1;
        context->selected_joint = -1;
    }
}

} // namespace

int handle_key(int key, int, int modifiers, int pressed) {
    if (option_table[OPT_EXHIBITION].value)
        get_game_state()->exhibition_idle_deadline =
            get_play_context()->current_time + EXHIBITION_IDLE_MS;
    if (program_gui.text_field_focused()) return 0;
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
    if (!can_edit_selection(0, 0)) return;
    play_context *context = get_play_context();
    if (queue_joint_state(context->selected_fighter, context->selected_joint, state) == 0)
        ghost_restart(1);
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
    if (online() && (replaying() || !have_all_fighters() || game->game_over)) return;
    dGeomID ray = get_pick_ray();
    if (!ray) return;
    double direction[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    double length = dSqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                          direction[2] * direction[2]);
    if (length <= 0) return;
    for (double &d : direction) d /= length;
    dGeomRaySetLength(ray, PICK_RAY_LENGTH);
    dGeomRaySet(ray, origin[0], origin[1], origin[2], direction[0], direction[1], direction[2]);
    picked = PICKED_NOTHING;
    const int body_before = context->selected_body;
    const int joint_before = context->selected_joint;
    if (click)
        click_pick(ray, kind, click);
    else
        hover_pick(ray);
    dGeomRaySetLength(ray, 0);

    const int fighter = context->selected_fighter;
    if (context->selected_body != body_before) {
        hook_body_select(get_scripting(), fighter, context->selected_body);
        hide_chat_input();
        restore_menu_state();
    }
    if (context->selected_joint != joint_before) {
        if (context->selected_joint >= 0 && option_table[OPT_JOINTSOUND].value &&
            can_edit_selection(0, 0))
            core_sound.play_sound(SELECT_CHANNEL, JOINT_SELECT_SOUND, 1, 0);
        hook_joint_select(get_scripting(), fighter, context->selected_joint);
        hide_chat_input();
        restore_menu_state();
    }
}

void joint_mouse_action(int kind, int fighter, int joint, int click) {
    if (click != 1 || joint < 0 || joint >= JOINT_COUNT) return;
    int refused;
    switch (option_table[OPT_MOUSEBUTTONS].value) {
    case 1:
        refused = cycle_joint_state(kind != 0, fighter, joint);
        break;
    case 2:
        refused = toggle_hold_relax(fighter, joint);
        break;
    default:
        refused = toggle_fwd_back(fighter, joint);
        break;
    }
    if (!refused) ghost_restart(1);
}

int can_edit_selection(int joint_optional, int broken_ok) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (replaying()) return 0;
    if (context->selected_joint < 0 && !joint_optional) return 0;
    player_slot *p = selected_slot();
    if (!p) return 0;
    if (online() && context->own_slot < 0) return 0;
    if (is_simulating() || game->game_over) return 0;
    int joint = context->selected_joint;
    if (!broken_ok && joint >= 0 && joint < JOINT_COUNT && p->joints[joint].broken) return 0;
    if (p->moves_sent) return 0;
    if (online() && !have_all_fighters()) return 0;
    if (p->disqualified) return 0;
    return 1;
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
