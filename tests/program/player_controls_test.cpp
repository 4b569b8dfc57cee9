// The player controls in this process under the virtual display, over a real world: the key
// table as (keys, modifiers, menu state) → action and message, the held camera keys, the key
// edge cases, the scripts' key_down hook in a real Lua state, the wheel and the mouse
// actions on joints, and picking by rays through the fighters' geoms.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/restart_wait.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "display_model.h"
#include "gui/chat/chat_input.h"
#include "gui/menus/menu_states.h"
#include "platform/options.h"
#include "platform/window/window.h"
#include "program/game_main.h"
#include "program/play_wiring.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "program/script_wiring.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "script/script_host.h"
#include "script/script_state.h"
#include "sound/sound_effects.h"
#include "window_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <guichan/widgets/container.hpp>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> calls;

void note(const std::string &what) {
    calls.push_back(what);
}

std::string joined() {
    std::string all;
    for (const std::string &c : calls) all += (all.empty() ? "" : "|") + c;
    return all;
}

// A world of two fighters waiting for the first turn's input, live and offline, with the
// menu states over a model of the GUI's screens, the HUD's messages recorded and the sounds
// played into a recording mixer.
class Controls : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        option_table[OPT_WIDTH].value = 320;
        option_table[OPT_HEIGHT].value = 240;
        ASSERT_EQ(init_sdl(320, 240), 0);
        install_play_controls();
        init_world();
        rules_set_defaults(0, get_live_rules());
        ASSERT_EQ(create_world(get_default_mod()), 0);
        game_state *game = get_game_state();
        play_context *context = get_play_context();
        context->replay_mode = REPLAY_OFF;
        context->multiplayer = 0;
        context->own_slot = -1;
        context->selected_fighter = -1;
        context->selected_joint = -1;
        context->selected_body = -1;
        game->waiting_for_input = 1;
        game->ghost_mode = GHOST_OFF;
        reset_player_controls();
        reset_camera();
        clear_restart_wait();
        calls.clear();
        set_current_menu_state(MENU_STATE_GAME);
        saved_options();
        bind_chat_input(&chat_line);

        bind_menu_displays(&displays);
        core_hud_seam hud = core_hud;
        hud.print_message = [](const char *text, int kind) {
            note(std::string("say ") + std::to_string(kind) + " " + text);
        };
        set_core_hud(&hud);
        sound_mixer_seam mixer = {};
        mixer.audio_open = [] { return 1; };
        mixer.play_chunk = [](int channel, int sound_id, int) {
            note("sound " + std::to_string(channel) + " " + std::to_string(sound_id));
        };
        set_sound_mixer(&mixer);
        sound_enable();
    }
    void TearDown() override {
        sound_disable();
        bind_menu_displays(nullptr);
        bind_chat_input(nullptr);
        set_current_menu_state(MENU_STATE_GAME);
        destroy_world();
        for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = options[i];
        window_test::TearDown();
    }

    void saved_options() {
        for (int i = 0; i < OPTION_COUNT; ++i) options[i] = option_table[i].value;
    }

    // A press and a release; then the menu state moved to when it changed: "menu N" when the
    // state's own screen opened with it, "state N" otherwise; and the text the chat line was
    // given ("text ..."), when it changed.
    void tap(int key, int mods = 0) {
        int state = get_current_menu_state();
        handle_key(key, 0, mods, 1);
        handle_key(key, 0, mods, 0);
        const int now = get_current_menu_state();
        if (now != state) note((displays.isShown(now) ? "menu " : "state ") + std::to_string(now));
        if (!chat_line.getInputText().empty()) {
            note("text " + chat_line.getInputText());
            chat_line.setInputText("");
        }
    }

    int options[OPTION_COUNT] = {};
    display_model displays;
    gcn::Container top;
    ChatInput chat_line{&top};
};

struct key_row {
    const char *name;
    int key;
    int mods;
    int menu;        // the menu state shown
    int camera_mode; // before
    const char *calls;
    int camera_after; // -1: not looked at
};

const int SHIFT = KMOD_LSHIFT;
const int CTRL = KMOD_LCTRL;
const int ALT_GR = KMOD_MODE;

TEST_F(Controls, KeyTableActsOnReleaseWithItsMessages) {
    const std::string free = "Free Camera enabled, use W/S/A/D/Q/E + SHIFT to control";
    const std::string orbital = "Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control";
    const key_row rows[] = {
        {"1", SDLK_1, 0, 0, 3, "say 4 Default Camera enabled", 0},
        {"1 in mode 0", SDLK_1, 0, 0, 0, "", 0},
        {"2", SDLK_2, 0, 0, 0, "say 4 Free Camera enabled, use W/S/A/D/Q/E + SHIFT to control", 3},
        {"2 in mode 3", SDLK_2, 0, 0, 3, "", 3},
        {"Shift 2", SDLK_2, SHIFT, 0, 0,
         "say 4 Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control", 4},
        {"Shift 2 in mode 4", SDLK_2, SHIFT, 0, 4,
         "say 4 Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control", 5},
        {"Shift 2 in mode 5", SDLK_2, SHIFT, 0, 5,
         "say 4 Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control", 4},
        {"3", SDLK_3, 0, 0, 0, "say 4 Vamu Camera enabled", 1},
        {"4", SDLK_4, 0, 0, 0, "say 4 Uke Camera enabled", 2},
        {"5", SDLK_5, 0, 0, 3, "say 4 playing camera movements", 0},
        {"I", SDLK_i, 0, 0, 0, "say 4 recording will start next rewind|say 4 keyframes cleared!",
         -1},
        {"K", SDLK_k, 0, 0, 0, "say 4 keyframe saved!", -1},
        {"Shift K", SDLK_k, SHIFT, 0, 0, "say 4 keyframes cleared!", -1},
        {"T", SDLK_t, 0, 0, 0, "menu 27", -1},
        {"/", SDLK_SLASH, 0, 0, 0, "menu 27|text /", -1},
        {"keypad /", SDLK_KP_DIVIDE, 0, 0, 0, "menu 27|text /", -1},
        {"German / (Shift 7)", SDLK_7, SHIFT, 0, 0, "menu 27|text /", -1},
        {"7 alone", SDLK_7, 0, 0, 0, "", -1},
        {"Ctrl F", SDLK_f, CTRL, 0, 0, "menu 6", -1},
        {"F alone", SDLK_f, 0, 0, 0, "", -1},
        {"Ctrl G", SDLK_g, CTRL, 0, 0, "menu 13", -1},
        {"Ctrl H", SDLK_h, CTRL, 0, 0, "menu 4", -1},
        {"Ctrl M", SDLK_m, CTRL, 0, 0, "menu 3", -1},
        {"Ctrl J", SDLK_j, CTRL, 0, 0, "menu 5", -1},
        {"Ctrl L", SDLK_l, CTRL, 0, 0, "menu 31", -1},
        {"Return", SDLK_RETURN, 0, 0, 0, "menu 27", -1},
        {"keypad Enter", SDLK_KP_ENTER, 0, 0, 0, "menu 27", -1},
        // The chat line's Enter sends it and plays on; Escape steps back to the main menu,
        // which opens, or out of a menu to the game.
        {"Return on the chat line", SDLK_RETURN, 0, 27, 0, "state 0", -1},
        {"Escape", SDLK_ESCAPE, 0, 0, 0, "menu 15", -1},
        {"Escape in a menu", SDLK_ESCAPE, 0, 3, 0, "state 0", -1},
        {"T in a menu", SDLK_t, 0, 3, 0, "", -1},
        {"1 in a menu", SDLK_1, 0, 3, 3, "", 3},
        {"Ctrl F in a menu", SDLK_f, CTRL, 3, 0, "", -1},
        {"Ctrl AltGr 9 (German ])", SDLK_9, CTRL | ALT_GR, 0, 0, "", -1},
    };
    for (const key_row &r : rows) {
        SCOPED_TRACE(r.name);
        calls.clear();
        set_current_menu_state(r.menu);
        displays.shown = r.menu == MENU_STATE_GAME ? shown_set{} : shown_set{r.menu};
        set_camera_mode(r.camera_mode);
        set_camera_recording_state(CAMERA_REC_OFF);
        tap(r.key, r.mods);
        EXPECT_EQ(joined(), r.calls);
        if (r.camera_after >= 0) {
            EXPECT_EQ(get_camera_state()->mode, r.camera_after);
        }
    }
}

struct match_key_row {
    const char *name;
    int key;
    int mods;
    int waiting_after;
    int ghost_after;
};

TEST_F(Controls, MatchKeysCommitPauseAndPreview) {
    const match_key_row rows[] = {
        {"Space commits the turn", SDLK_SPACE, 0, 0, GHOST_OFF},
        {"P runs the match on", SDLK_p, 0, 0, GHOST_OFF},
        {"G starts the preview of fighter 0", SDLK_g, 0, 0, GHOST_ONE},
        {"B previews every fighter", SDLK_b, 0, 0, GHOST_ALL},
        {"Ctrl G opens the rules instead", SDLK_g, CTRL, 1, GHOST_OFF},
    };
    for (const match_key_row &r : rows) {
        SCOPED_TRACE(r.name);
        get_game_state()->waiting_for_input = 1;
        get_game_state()->ghost_mode = GHOST_OFF;
        get_game_state()->ghost_mode_row = 0;
        tap(r.key, r.mods);
        EXPECT_EQ(get_game_state()->waiting_for_input, r.waiting_after);
        EXPECT_EQ(get_game_state()->ghost_mode, r.ghost_after);
        if (r.ghost_after != GHOST_OFF) ghost_stop();
    }
}

TEST_F(Controls, HeldCameraKeysFollowShiftAndEndOnRelease) {
    handle_key(SDLK_w, 0, 0, 1);
    handle_key(SDLK_KP4, 0, 0, 1);
    EXPECT_EQ(held_camera_keys(), CAMKEY_W | CAMKEY_A);
    // Shift pressed while W is held: the next key event moves the bits to their Shift forms.
    handle_key(SDLK_LSHIFT, 0, SHIFT, 1);
    EXPECT_EQ(held_camera_keys(), CAMKEY_SHIFT_W | CAMKEY_SHIFT_A);
    handle_key(SDLK_w, 0, SHIFT, 0);
    EXPECT_EQ(held_camera_keys(), CAMKEY_SHIFT_A);
    handle_key(SDLK_LSHIFT, 0, 0, 0);
    handle_key(SDLK_q, 0, 0, 1); // without Shift the bits come back
    EXPECT_EQ(held_camera_keys(), CAMKEY_A | CAMKEY_Q);
    handle_key(SDLK_KP4, 0, 0, 0);
    handle_key(SDLK_q, 0, 0, 0);
    EXPECT_EQ(held_camera_keys(), 0);
}

TEST_F(Controls, AKeyHeldWhileAMenuOpensLeavesNoCameraMotionOrGrab) {
    handle_key(SDLK_d, 0, 0, 1);
    handle_key(SDLK_LALT, 0, KMOD_LALT, 1);
    EXPECT_EQ(held_camera_keys(), CAMKEY_D);
    EXPECT_EQ(mouse_look_on(), 1);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    set_current_menu_state(MENU_STATE_MODS); // a menu opens while both are held
    handle_key(SDLK_d, 0, KMOD_LALT, 0);
    handle_key(SDLK_LALT, 0, 0, 0);
    EXPECT_EQ(held_camera_keys(), 0);
    EXPECT_EQ(mouse_look_on(), 0);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
    // A menu open when the key goes down: no bit.
    handle_key(SDLK_s, 0, 0, 1);
    EXPECT_EQ(held_camera_keys(), 0);
    // The script API's switch: no bit either.
    set_current_menu_state(MENU_STATE_GAME);
    set_camera_movement_disabled(1);
    handle_key(SDLK_a, 0, 0, 1);
    EXPECT_EQ(held_camera_keys(), 0);
}

TEST_F(Controls, SpaceTwiceAfterAMatchRestartStaysInTheReplay) {
    get_game_state()->game_over = 1;
    get_play_context()->current_time = 10000;
    tap(SDLK_SPACE); // restarts; the finished match plays again as a replay
    ASSERT_NE(get_play_context()->replay_mode, REPLAY_OFF);
    const int mode = get_play_context()->replay_mode;
    get_play_context()->current_time = 12000;
    tap(SDLK_SPACE);
    EXPECT_EQ(get_play_context()->replay_mode, mode);
    EXPECT_EQ(get_restart_wait(), 13000);
}

TEST_F(Controls, ScriptKeyDownHookConsumesOnceAndStopsTheGamesHandling) {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    std::ofstream("data/script/keys.lua") << "presses = 0\n"
                                             "set_event_hook('key_down', function(key)\n"
                                             "  presses = presses + 1\n"
                                             "  if key == string.byte('w') then return 1 end\n"
                                             "  return 0\n"
                                             "end)\n"
                                             "set_event_hook('key_up', function(key)\n"
                                             "  if key == string.byte('t') then return 1 end\n"
                                             "  return 0\n"
                                             "end)\n";
    install_scripting();
    create_game_objects(program_record());
    ASSERT_NE(get_scripting(), nullptr);
    ASSERT_EQ(load_script(get_scripting(), "keys.lua"), 0);
    // The consumed press: no camera bit; its repeat does not reach the hook again.
    EXPECT_EQ(handle_key(SDLK_w, 0, 0, 1), 1);
    EXPECT_EQ(held_camera_keys(), 0);
    EXPECT_EQ(handle_key(SDLK_w, 0, 0, 1), 0);
    EXPECT_EQ(held_camera_keys(), CAMKEY_W);
    // A key the hook lets through acts; a release the key_up hook consumes does not.
    EXPECT_EQ(handle_key(SDLK_s, 0, 0, 1), 0);
    EXPECT_EQ(held_camera_keys(), CAMKEY_W | CAMKEY_S);
    tap(SDLK_t);
    EXPECT_EQ(joined(), "");
    tap(SDLK_4);
    EXPECT_EQ(joined(), "say 4 Uke Camera enabled");
    destroy_game_objects(program_record());
}

TEST_F(Controls, EditingKeysChangeTheSelectedJoint) {
    play_context *context = get_play_context();
    context->selected_fighter = 1;
    context->selected_joint = 4;
    tap(SDLK_z);
    EXPECT_EQ(get_player(1)->queued_states[4], MOTOR_FWD);
    tap(SDLK_x);
    EXPECT_EQ(get_player(1)->queued_states[4], MOTOR_HOLD);
    tap(SDLK_c); // a joint holds: every joint relaxes
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(get_player(1)->queued_states[j], MOTOR_RELAX);
    tap(SDLK_c); // none holds: every joint holds
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(get_player(1)->queued_states[j], MOTOR_HOLD);
    // V: the left hand from its wrist joint; a request of none and an open hand close it.
    context->selected_joint = 11;
    tap(SDLK_v);
    EXPECT_EQ(get_player(1)->grip_request_left, GRIP_CLOSED);
    tap(SDLK_v);
    EXPECT_EQ(get_player(1)->grip_request_left, GRIP_OPEN);
    get_live_rules()->flags |= RULE_FLAG_NO_GRIPPING;
    tap(SDLK_v);
    EXPECT_EQ(get_player(1)->grip_request_left, GRIP_OPEN);
    // In replay mode the editing keys do nothing.
    context->replay_mode = REPLAY_PLAYING;
    context->selected_joint = 4;
    tap(SDLK_z);
    EXPECT_EQ(get_player(1)->queued_states[4], MOTOR_HOLD);
}

struct edit_row {
    const char *name;
    replay_mode_id replay_mode;
    int fighter;
    int joint;
    int joint_optional;
    int waiting;
    int moves_sent;
    int broken;
    int expected;
};

TEST_F(Controls, CanEditSelectionRefusesEachCase) {
    const edit_row rows[] = {
        {"editable", REPLAY_OFF, 0, 3, 0, 1, 0, 0, 1},
        {"replay", REPLAY_PLAYING, 0, 3, 0, 1, 0, 0, 0},
        {"no joint", REPLAY_OFF, 0, -1, 0, 1, 0, 0, 0},
        {"no joint needed", REPLAY_OFF, 0, -1, 1, 1, 0, 0, 1},
        {"no fighter", REPLAY_OFF, -1, 3, 0, 1, 0, 0, 0},
        {"simulating", REPLAY_OFF, 0, 3, 0, 0, 0, 0, 0},
        {"moves sent", REPLAY_OFF, 0, 3, 0, 1, 1, 0, 0},
        {"broken joint", REPLAY_OFF, 0, 3, 0, 1, 0, 1, 0},
    };
    for (const edit_row &r : rows) {
        SCOPED_TRACE(r.name);
        play_context *context = get_play_context();
        context->replay_mode = r.replay_mode;
        context->selected_fighter = r.fighter;
        context->selected_joint = r.joint;
        get_game_state()->waiting_for_input = r.waiting;
        get_player(0)->moves_sent = r.moves_sent;
        get_player(0)->joints[3].broken = static_cast<broken_state>(r.broken);
        EXPECT_EQ(can_edit_selection(r.joint_optional, 0), r.expected);
    }
    get_player(0)->moves_sent = 0;
    get_player(0)->joints[3].broken = JOINT_INTACT;
}

TEST_F(Controls, TheWheelSetsTheSelectedJointForwardOrBack) {
    get_play_context()->selected_fighter = 0;
    get_play_context()->selected_joint = 7;
    on_mouse_button(MOUSE_EVENT_DOWN, SDL_BUTTON_WHEELUP, 10, 10);
    EXPECT_EQ(get_player(0)->queued_states[7], MOTOR_FWD);
    on_mouse_button(MOUSE_EVENT_DOWN, SDL_BUTTON_WHEELDOWN, 10, 10);
    EXPECT_EQ(get_player(0)->queued_states[7], MOTOR_BACK);
    on_mouse_button(MOUSE_EVENT_UP, SDL_BUTTON_WHEELUP, 10, 10); // up events do not edit
    EXPECT_EQ(get_player(0)->queued_states[7], MOTOR_BACK);
}

struct mouse_action_row {
    int buttons; // "mousebuttons"
    int kind;
    int joint;
    int state_before;
    int state_after;
};

TEST_F(Controls, JointMouseActionsByTheMouseButtonsOption) {
    const mouse_action_row rows[] = {
        {1, 0, 5, MOTOR_FWD, MOTOR_BACK},   // cycles forward
        {1, 1, 5, MOTOR_FWD, MOTOR_RELAX},  // backwards with Shift
        {2, 0, 5, MOTOR_HOLD, MOTOR_RELAX}, // hold / relax
        {3, 0, 5, MOTOR_FWD, MOTOR_BACK},   // forward / back
        {3, 0, 19, MOTOR_BACK, MOTOR_FWD},  // the last joint
    };
    for (const mouse_action_row &r : rows) {
        SCOPED_TRACE(std::to_string(r.buttons) + " " + std::to_string(r.joint));
        option_table[OPT_MOUSEBUTTONS].value = r.buttons;
        queue_joint_state(0, r.joint, r.state_before);
        joint_mouse_action(r.kind, 0, r.joint, 1);
        EXPECT_EQ(get_joint_state(0, r.joint), r.state_after);
    }
    // No joint, joint 20 and hovers reach nothing.
    int before[JOINT_COUNT];
    for (int j = 0; j < JOINT_COUNT; ++j) before[j] = get_player(0)->queued_states[j];
    joint_mouse_action(0, 0, -1, 1);
    joint_mouse_action(0, 0, JOINT_COUNT, 1);
    joint_mouse_action(0, 0, 5, 0);
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(get_player(0)->queued_states[j], before[j]);
}

// A ray from 5 units in front of (−y) a point towards it.
void ray_to(const double at[3], double origin[3]) {
    origin[0] = at[0];
    origin[1] = at[1] - 5;
    origin[2] = at[2];
}

void joint_centre(int fighter, int joint, double out[3]) {
    dVector3 p;
    dMatrix3 r;
    geom_world_transform(get_player(fighter)->joint_geoms[joint], p, r);
    for (int i = 0; i < 3; ++i) out[i] = p[i];
}

TEST_F(Controls, AClickThroughAJointCentreSelectsAndEditsIt) {
    option_table[OPT_MOUSEBUTTONS].value = 3;
    double at[3], from[3];
    joint_centre(1, 2, at);
    ray_to(at, from);
    pick_body_part(0, 1, from, at);
    play_context *context = get_play_context();
    EXPECT_EQ(context->selected_fighter, 1);
    EXPECT_EQ(context->selected_joint, 2);
    EXPECT_EQ(context->selected_body, -1);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_ONE); // the new fighter's preview
    // A second click on the selected joint of the selected fighter toggles it.
    int state = get_joint_state(1, 2);
    pick_body_part(0, 1, from, at);
    EXPECT_NE(get_joint_state(1, 2), state);
    EXPECT_EQ(get_player(1)->queued_states[2] == MOTOR_FWD ||
                  get_player(1)->queued_states[2] == MOTOR_BACK,
              true);
    // A hover over the same joint keeps it; a hover into the empty air clears it.
    pick_body_part(0, 0, from, at);
    EXPECT_EQ(context->selected_joint, 2);
    const double sky[3] = {at[0], at[1], at[2] + 50};
    const double sky_from[3] = {at[0], at[1] - 5, at[2] + 50};
    pick_body_part(0, 0, sky_from, sky);
    EXPECT_EQ(context->selected_joint, -1);
    EXPECT_EQ(dGeomRayGetLength(get_pick_ray()), 0);
    // A click into the air with "backgroundclick" 1: nothing selected.
    pick_body_part(0, 1, sky_from, sky);
    EXPECT_EQ(context->selected_fighter, -1);
    EXPECT_EQ(calls.empty(), false);
    EXPECT_NE(joined().find("sound 6 28"), std::string::npos) << joined();
    ghost_stop();
}

// A pick that changes the selection puts the game screen back by its state alone: entering
// the game screen's state would start a new free-play match (and turn the camera) under a
// mere hover.
TEST_F(Controls, ASelectionChangeReturnsToTheGameScreenWithoutEnteringIt) {
    play_context *context = get_play_context();
    context->selected_fighter = 0;
    set_current_menu_state(MENU_STATE_CHAT_LINE); // the chat line over the game
    displays.shown = {DISPLAY_CHAT_INPUT};
    double at[3], from[3];
    joint_centre(0, 5, at);
    ray_to(at, from);
    pick_body_part(0, 0, from, at);
    EXPECT_EQ(context->selected_joint, 5);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    // The chat line hidden, and nothing else: entering the game screen would have shown the
    // HUD again.
    EXPECT_EQ(displays.shown, shown_set{});
}

TEST_F(Controls, AHandIsPickedOnlyWhileGrippingIsAllowed) {
    get_play_context()->selected_fighter = 0;
    const dReal *hand = dBodyGetPosition(get_player(0)->bodies[L_HAND]);
    // Straight down onto the hand: the arm lies level, so only the hand is on the way.
    const double at[3] = {hand[0], hand[1], hand[2]};
    const double from[3] = {hand[0], hand[1], hand[2] + 5};
    pick_body_part(0, 0, from, at);
    EXPECT_EQ(get_play_context()->selected_body, L_HAND);
    EXPECT_EQ(get_picked_kind(), PICKED_HAND);
    get_live_rules()->flags |= RULE_FLAG_NO_GRIPPING;
    pick_body_part(0, 0, from, at);
    EXPECT_EQ(get_play_context()->selected_body, -1);
    EXPECT_EQ(get_play_context()->selected_joint, -1);
    EXPECT_EQ(get_picked_kind(), PICKED_NOTHING);
}

TEST_F(Controls, ASpectatorsClickOnlyChoosesTheGhost) {
    play_context *context = get_play_context();
    context->multiplayer = 1;
    context->own_slot = -1;
    context->committed_fighter_count = 2; // the whole queue is in
    double at[3], from[3];
    joint_centre(1, 6, at);
    ray_to(at, from);
    int before = get_joint_state(1, 6);
    pick_body_part(0, 1, from, at);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_ONE);
    EXPECT_EQ(context->selected_fighter, 1);
    EXPECT_EQ(get_joint_state(1, 6), before);
    EXPECT_EQ(get_player(1)->queued_states[6], MOTOR_NONE);
    ghost_stop();
    // Until the whole queue is in, nothing is picked.
    context->committed_fighter_count = 1;
    context->selected_fighter = -1;
    pick_body_part(0, 1, from, at);
    EXPECT_EQ(context->selected_fighter, -1);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_OFF);
}

} // namespace
