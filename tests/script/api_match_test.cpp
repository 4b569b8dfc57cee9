// The script functions of the match, the camera and the settings on a real Lua state over
// the built world: every function's usage text for a short or mistyped call, the index
// messages, the edge cases of the camera and the match, what the functions hand to the
// console and menus, the keyboard's Shift state, the sound switch, and the addresses a script
// may not use (the window's frame files and field of view: api_looks_test.cpp).
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/shell_open.h"
#include "render/camera/camera.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "script_world_fixture.h"
#include "sound/sound_effects.h"
#include "test_env.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <lua.hpp>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// What the import's slots were handed.
std::vector<std::string> calls;

// The slots below are plain function pointers filled from lambdas without captures, which can
// carry no state of their own, so what they receive goes through here into the file-wide list.
void record(const std::string &text) {
    calls.push_back(text);
}

// Empties the list and puts the four recording slots in place. The prefix of each entry ("run",
// "echo", "menu", "enter") tells the slots apart, so a single comparison of the list checks both
// what was handed over and in which order.
void install_recorders() {
    calls.clear();
    // The empty braces leave null every slot that is not assigned below.
    script_import_seam table = {};
    table.run_command = [](const char *text) { record(std::string("run ") + text); };
    table.echo = [](const char *text) { record(std::string("echo ") + text); };
    table.open_menu_state = [](int state) { record("menu " + std::to_string(state)); };
    table.run_menu_enter = [](int state) { record("enter " + std::to_string(state)); };
    set_script_import(&table);
}

// Puts the recorders in place for each test of the match, the camera and the settings.
class api_match_test : public script_world_test {
  protected:
    // The recorders go in before the base builds the world, so the import is already theirs during
    // that set-up. The list is not cleared again afterwards: an entry made while the world is
    // built would still be there when a test compares the whole list.
    void SetUp() override {
        install_recorders();
        script_world_test::SetUp();
    }
};

// ---- usage texts and index messages ----

TEST_F(api_match_test, EveryShortOrMistypedCallRaisesExactlyItsUsageText) {
    struct row {
        const char *call;
        const char *error;
    };
    // The texts are compared to the last character. Some end in a newline and some do not, and two
    // name a different function from the one called: disable_player_select answers with
    // disable_player_pick, and start_vamushop_camera with reset_camera. A script may match on
    // these texts, so a tidied wording fails here.
    const row rows[] = {
        {"run_frames()", "Usage: run_frames(integer frames)"},
        {"run_frames('many')", "Usage: run_frames(integer frames)"},
        {"set_ghost()", "Usage: set_ghost(number ghost_mode[0|1|2])\n"},
        {"select_player()", "Usage: select_player(integer player)\n"},
        {"disable_player_select()", "Usage: disable_player_pick(number whichplayer)\n"},
        {"disable_player_select(0, 1)", "Usage: disable_player_pick(number whichplayer)\n"},
        {"set_gameover_timelimit()", "Usage: set_gameover_timelimit(number gameover_timelimit)\n"},
        {"run_tutorial()", "Usage: run_tutorial(integer index)\n"},
        {"open_menu()", "Usage: open_menu(int menu)"},
        {"open_menu({})", "Usage: open_menu(int menu)"},
        {"get_game_rules(1)", "Usage: rules = get_game_rules()\n"},
        {"export_mod()", "Usage: export_mod(string name)\n"},
        {"export_mod({})", "Usage: export_mod(string name)\n"},
        {"run_cmd()", "Usage: run_cmd(string command)\n"},
        {"echo()", "Usage: echo(string message)\n"},
        {"echo(nil)", "Usage: echo(string message)\n"},
        {"mkdata()", "Usage: mkdata(string path)\n"},
        {"set_event_hook('draw2d')",
         "Usage: set_event_hook(string hook_name, function callback)\n"},
        {"set_event_hook({}, nil)", "Usage: set_event_hook(string hook_name, function callback)\n"},
        {"set_camera_pos(1, 2)",
         "Usage: set_camera_pos(number pos_x, number pos_y, number pos_z)\n"},
        {"set_camera_pos(1, 2, 'z')",
         "Usage: set_camera_pos(number pos_x, number pos_y, number pos_z)\n"},
        {"set_camera_lookat(1, 2)",
         "Usage: set_camera_lookat(number pos_x, number pos_y, number pos_z)\n"},
        {"set_camera_range(1)",
         "Usage: set_camera_range(number min, number max, number optional_additional_speed)\n"},
        {"set_camera_range(1, 2, 'fast')",
         "Usage: set_camera_range(number min, number max, number optional_additional_speed)\n"},
        {"set_camera_angle()", "Usage: set_camera_angle(number angle)\n"},
        {"set_camera_angle(1, 2)", "Usage: set_camera_angle(number angle)\n"},
        {"reset_camera()", "Usage: reset_camera(number factor)\n"},
        {"start_vamushop_camera()", "Usage: reset_camera(number angle)\n"},
        {"set_fov()", "Usage: set_fov(integer deg)\n"},
        {"get_option()", "Usage: value = get_option(string option_name)\n"},
        {"set_option('width')", "Usage: set_option(string option_name, integer value)\n"},
        {"set_option('width', 'wide')", "Usage: set_option(string option_name, integer value)\n"},
        {"load_player(0)", "Usage: load_player(integer player, string nick)\n"},
        {"screenshot()", "Usage: screenshot(string filename, [number filetype])\n"},
        {"screenshot('a.bmp', 'bmp')", "Usage: screenshot(string filename, [number filetype])\n"},
        {"set_volume()", "Usage: set_volume(integer volume)\n"},
        {"open_url()", "Usage: open_url(string URL)\n"},
        // The index messages.
        {"load_player(2, 'nick')", "player index out of range"},
        {"load_player(-1, 'nick')", "player index out of range"},
        {"run_frames(-1)", "frames out of range"},
    };
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
    // The message after a passing expectation is not evaluated, so front() is reached only when
    // the list holds an entry.
    EXPECT_TRUE(calls.empty()) << "a refused call acted: " << calls.front();
    // The path is relative to the working directory. A failing stat means that neither of the two
    // mistyped screenshot calls above made the directory.
    struct stat written;
    EXPECT_NE(stat("screenshots", &written), 0) << "a refused screenshot wrote a file";
}

// Asks Lua for the type of each name. A global that was not registered gives "nil" rather than an
// error, so one missing function does not hide the others.
TEST_F(api_match_test, EveryFunctionOfTheFamilyIsAGlobal) {
    const char *const names[] = {"get_world_state",
                                 "get_game_rules",
                                 "start_new_game",
                                 "freeze_game",
                                 "unfreeze_game",
                                 "is_game_frozen",
                                 "step_game",
                                 "step_to_end",
                                 "edit_game",
                                 "rewind_replay",
                                 "run_frames",
                                 "set_default_rules",
                                 "set_ghost",
                                 "get_ghost",
                                 "select_player",
                                 "disable_player_select",
                                 "set_gameover_timelimit",
                                 "end_tutorial",
                                 "get_shift_key_state",
                                 "get_beginner",
                                 "run_tutorial",
                                 "open_menu",
                                 "init_mod_world",
                                 "export_mod",
                                 "reset_server",
                                 "run_cmd",
                                 "echo",
                                 "mkdata",
                                 "set_event_hook",
                                 "get_errno",
                                 "open_upmenu",
                                 "get_camera_info",
                                 "set_camera_pos",
                                 "set_camera_lookat",
                                 "set_camera_range",
                                 "set_camera_angle",
                                 "reset_camera",
                                 "start_vamushop_camera",
                                 "enable_camera_movement",
                                 "disable_camera_movement",
                                 "set_fov",
                                 "get_option",
                                 "set_option",
                                 "get_window_size",
                                 "load_player",
                                 "screenshot",
                                 "get_volume",
                                 "set_volume",
                                 "enable_sound",
                                 "disable_sound",
                                 "open_url"};
    // The count guards the list itself: a name dropped from it by accident fails here, and a
    // function added to the list needs the number raised as well.
    EXPECT_EQ(std::size(names), 51u);
    for (const char *name : names)
        EXPECT_EQ(value_of("type(" + std::string(name) + ")"), "function") << name;
}

// ---- the match ----

TEST_F(api_match_test, RunFramesStartsATurnOfThatLengthAndZeroDoesNothing) {
    // Starts from a match that waits for input outside a replay, with no frames left, so a turn
    // that begins shows in both fields.
    game_state *game = get_game_state();
    get_play_context()->replay_mode = REPLAY_OFF;
    game->waiting_for_input = 1;
    game->frames_left = 0;
    run("run_frames(0)");
    EXPECT_EQ(game->frames_left, 0);
    EXPECT_EQ(game->waiting_for_input, 1);
    // 7.9 is cut to 7 frames. The counter then holds 8, one more than asked, and the script's
    // turn_frame reads 9, one more again.
    run("run_frames(7.9)"); // truncated
    EXPECT_EQ(game->frames_left, 8);
    EXPECT_EQ(game->waiting_for_input, 0);
    EXPECT_EQ(value_of("get_world_state().turn_frame"), "9");
    // A turn is already running here, and the call still replaces its length. As turn_frame lies
    // two above the requested count in the short turn, a huge request has to be limited before
    // those additions, or the sum would overflow the int.
    run("run_frames(2^40)"); // the longest turn: its frame count ends at the int's end
    EXPECT_EQ(value_of("get_world_state().turn_frame"), "2147483647");
    run("run_frames(7.9)");
    EXPECT_EQ(value_of("is_game_frozen()"), "0");
    // The frozen state is read back in two ways, from the world state's table and from
    // is_game_frozen, and both have to agree.
    run("freeze_game()");
    EXPECT_EQ(value_of("get_world_state().game_paused"), "1");
    EXPECT_EQ(value_of("is_game_frozen()"), "1");
}

TEST_F(api_match_test, TheWorldStateAndTheRulesAsAScriptReadsThem) {
    // 321 is set in the live rules and comes back twice: as game_frame in the world state and as
    // matchframes in the rules.
    get_live_rules()->matchframes = 321;
    get_play_context()->selected_fighter = 1;
    // The first entry is -1 and the second is 1. The script sees a single winner, 1, so the -1
    // entry does not count as one.
    get_game_state()->winners[0] = -1;
    get_game_state()->winners[1] = 1;
    // The table is kept in a Lua global, so the lines after it read one and the same table in the
    // same Lua state.
    run("W = get_world_state()");
    EXPECT_EQ(value_of("W.num_players"), "2");
    EXPECT_EQ(value_of("W.game_frame"), "321");
    EXPECT_EQ(value_of("W.selected_player"), "1");
    EXPECT_EQ(value_of("W.winner"), "1");
    run("R = get_game_rules()");
    // value_of answers in text, where the number 321 and the string "321" look alike, so the type
    // is asked for separately.
    EXPECT_EQ(value_of("type(R.matchframes)"), "number");
    EXPECT_EQ(value_of("R.matchframes"), "321");
    EXPECT_EQ(value_of("type(R.mod)"), "string");
}

TEST_F(api_match_test, SelectionGhostAndGameOverLimit) {
    play_context *context = get_play_context();
    run("select_player(1)");
    EXPECT_EQ(context->selected_fighter, 1);
    run("select_player(5)"); // no such fighter: nothing
    EXPECT_EQ(context->selected_fighter, 1);
    // A joint is selected first so that its clearing shows: deselecting the fighter with -1 must
    // also drop the joint, which would otherwise belong to no fighter.
    context->selected_joint = 4;
    run("select_player(-1)");
    EXPECT_EQ(context->selected_fighter, -1);
    EXPECT_EQ(context->selected_joint, -1);

    // A negative fraction is accepted and ends as the constant for no restart, not as an error.
    run("set_gameover_timelimit(-1.7)");
    EXPECT_EQ(get_game_state()->gameover_timelimit, GAMEOVER_NO_RESTART);
    run("set_gameover_timelimit(1e300)"); // beyond the int range: no undefined conversion
    EXPECT_EQ(get_game_state()->gameover_timelimit, INT32_MAX);
    EXPECT_EQ(value_of("get_ghost()"), "1") << "the match's preview of fighter 0";
    // Stopping the preview from the C++ side changes the script's answer, so get_ghost reports the
    // preview as it stands now.
    ghost_stop();
    EXPECT_EQ(value_of("get_ghost()"), "0");
}

// The left Shift counts 1 and the right one 2, so both together give 3. Caps Lock, Ctrl and Alt
// are held in some rows to show that their bits are masked out.
TEST_F(api_match_test, TheShiftStateIsTheKeyboardsTwoShiftBits) {
    struct row {
        SDLMod held;
        const char *state;
    };
    const row rows[] = {
        {static_cast<SDLMod>(KMOD_RSHIFT | KMOD_LSHIFT | KMOD_CAPS), "3"},
        {KMOD_LSHIFT, "1"},
        {static_cast<SDLMod>(KMOD_RSHIFT | KMOD_LCTRL), "2"},
        {static_cast<SDLMod>(KMOD_CAPS | KMOD_LALT), "0"},
    };
    for (const row &r : rows) {
        // Sets SDL's own record of the modifiers directly, so no key events are needed.
        SDL_SetModState(r.held);
        EXPECT_EQ(value_of("get_shift_key_state()"), r.state) << r.held;
    }
    // SDL's modifier state belongs to the whole process and would carry over into later tests. The
    // loop uses EXPECT, which does not leave the test on a failure, so this line is still reached.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(api_match_test, RewindingDoesNothingOnline) {
    get_play_context()->multiplayer = 1;
    // The counter is moved away from zero so that a rewind to the start would show.
    get_game_state()->frame_counter = 40;
    run("rewind_replay()");
    EXPECT_EQ(get_game_state()->frame_counter, 40);
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_CYCLING);
}

TEST_F(api_match_test, MenusLessonsConsoleAndEcho) {
    // Four calls leave two entries, "menu 11" and "menu 10". No call asks for 10, so one of the
    // other numbers is turned into it and the remaining two open nothing.
    run("open_menu(11) open_menu(15) open_menu(3) open_menu(14)");
    // Lessons 1 and 4 enter the states 22 and 25, which is 21 plus the index. The indices 0 and 5
    // lie just outside that range and hand over nothing.
    run("run_tutorial(0) run_tutorial(5) run_tutorial(1) run_tutorial(4)");
    run("run_cmd('set width 800') echo('^12hello')");
    run("load_player(1, 'sparrow')");
    const std::vector<std::string> expected = {"menu 11",  "menu 10",           "enter 22",
                                               "enter 25", "run set width 800", "echo ^12hello"};
    // Comparing the whole list also proves that the refused calls and load_player left no entry,
    // and that the colour code in the echoed text was passed on unchanged.
    EXPECT_EQ(calls, expected);
    EXPECT_STREQ(get_player(1)->name, "sparrow");
    // mkdata hands back the path as it was given, and the error number read after it is still 0.
    EXPECT_EQ(value_of("mkdata('data/script/x.lua')"), "data/script/x.lua");
    EXPECT_EQ(value_of("get_errno()"), "0");
}

// ---- the camera ----

TEST_F(api_match_test, CameraAnglesWrapAndAResetLandsExactly) {
    camera_state *camera = get_camera_state();
    struct row {
        const char *call;
        float azimuth;
    };
    // An angle outside 0 to 360 goes to the opposite end and is not reduced by whole turns: -10
    // gives 360, not 350, and 400 gives 0, not 40. Exactly 360 is within the range and stays.
    const row angles[] = {
        {"set_camera_angle(-10)", 360},
        {"set_camera_angle(400)", 0},
        {"set_camera_angle(90)", 90},
        {"set_camera_angle(360)", 360},
    };
    for (const row &r : angles) {
        run(r.call);
        EXPECT_EQ(camera->azimuth, r.azimuth) << r.call;
    }

    // Starting values that a float cannot hold exactly. Moving from them to the target by adding a
    // scaled difference can miss it by a rounding error, and the exact comparisons below would
    // catch that.
    camera->azimuth = 10.3f;
    camera->distance = 2.7f;
    camera->height_offset = 0.3f;
    camera->mode = CAMERA_MODE_FREE;
    run("reset_camera(2)"); // as 1: the whole way
    EXPECT_EQ(camera->azimuth, 45.0f);
    EXPECT_EQ(camera->distance, 4.5f);
    EXPECT_EQ(camera->height_offset, 1.0f);
    EXPECT_EQ(camera->mode, CAMERA_MODE_DEFAULT);
    camera->azimuth = 5;
    // Half of the way from 5 to the default 45: 5 + 0.5 * 40 = 25.
    run("reset_camera(0.5)");
    EXPECT_FLOAT_EQ(camera->azimuth, 25);
    run("reset_camera(-3)"); // as 0: nothing moves
    EXPECT_FLOAT_EQ(camera->azimuth, 25);
    // The field of view a reset gives the window: api_looks_test.cpp.

    camera->distance = 2;
    // One call moves the camera a hundredth of the way to the nearer limit and does not jump
    // there: from 2 towards 3 that is 0.01.
    run("set_camera_range(3, 5)");
    EXPECT_FLOAT_EQ(camera->distance, 2.01f);
    // The optional speed is added on top of the hundredth. From 2.01 the gap to 3 is 0.99, so the
    // step is 0.0099 + 0.5 and the distance becomes 2.5199.
    run("set_camera_range(3, 5, 0.5)");
    EXPECT_FLOAT_EQ(camera->distance, 2.01f + 0.0099f + 0.5f);
    camera->distance = 4;
    run("set_camera_range(3, 5, 0.5)"); // within the range: stays
    EXPECT_FLOAT_EQ(camera->distance, 4);

    run("set_camera_lookat(1, 2, 3)");
    EXPECT_EQ(value_of("get_camera_info().lookat.z"), "3");
    // The value 4 matches the distance left by the range check above, so changing that check
    // changes this line too.
    EXPECT_EQ(value_of("get_camera_info().other.hyp"), "4");
}

// ---- settings, files and addresses ----

TEST_F(api_match_test, OptionsByNameAndTheWindowSize) {
    // The extra parentheses cut the call's results to exactly one value, which is nil when there
    // are none. The count on the next line tells the two cases apart: an unknown option returns no
    // value at all, not a nil.
    EXPECT_EQ(value_of("(get_option('nosuch'))"), "nil");
    EXPECT_EQ(value_of("select('#', get_option('nosuch'))"), "0");
    run("set_option('width', 800)");
    EXPECT_EQ(option_table[OPT_WIDTH].value, 800);
    run("set_option('shaders', 1)"); // the renderer's own choice: refused
    EXPECT_EQ(option_table[OPT_SHADERS].value, 0);
    // The width is the one just set through the option, while the height keeps the window's own
    // 540.
    run("W, H = get_window_size()");
    EXPECT_EQ(value_of("W .. 'x' .. H"), "800x540");
}

TEST_F(api_match_test, TheSoundSwitchesOnWithTheStoredVolumeAndOff) {
    // A mixer that reports an open device and notes each volume it is given, so the test needs no
    // sound hardware.
    sound_mixer_seam mixer = {};
    mixer.audio_open = [] { return 1; };
    mixer.set_volume = [](int channel, int volume) {
        record("volume " + std::to_string(channel) + " " + std::to_string(volume));
    };
    set_sound_mixer(&mixer);
    // With sound off the volume is stored, but it neither switches sound on nor reaches the mixer.
    // The list checked below shows this, as its single entry comes from enable_sound.
    run("set_volume(40)");
    EXPECT_EQ(sound_on(), 0);
    run("enable_sound()");
    EXPECT_EQ(sound_on(), 1);
    // Every channel at the stored master volume.
    EXPECT_EQ(calls, std::vector<std::string>{"volume -1 40"});
    run("disable_sound()");
    EXPECT_EQ(sound_on(), 0);
    // Without an audio device sound stays off.
    set_sound_mixer(nullptr);
    run("enable_sound()");
    EXPECT_EQ(sound_on(), 0);
}

// The volume a script reads is the master volume: the stored one while sound is on, none
// while it is off (the settings keep the stored one then).
TEST_F(api_match_test, TheVolumeIsTheMasterVolumeAndNoneWhileSoundIsOff) {
    // The volume slot stays null here, so the sound code has to manage without it when sound is
    // switched on and the volume changes.
    sound_mixer_seam mixer = {};
    mixer.audio_open = [] { return 1; };
    set_sound_mixer(&mixer);
    run("set_volume(40)");
    EXPECT_EQ(stored_master_volume(), 40);
    // First the script's answer is tied to the C++ getter, then to the number 0, so the two cannot
    // drift together to another value.
    EXPECT_EQ(value_of("get_volume()"), std::to_string(get_master_volume()));
    EXPECT_EQ(value_of("get_volume()"), "0");
    run("enable_sound()");
    EXPECT_EQ(value_of("get_volume()"), "40");
    run("set_volume(25)");
    EXPECT_EQ(value_of("get_volume()"), "25");
    run("disable_sound()");
    EXPECT_EQ(value_of("get_volume()"), "0");
    // Switching off silences the volume a script reads but keeps the last one set, 25, for the
    // next time sound is enabled.
    EXPECT_EQ(stored_master_volume(), 25);
}

TEST_F(api_match_test, OnlyWebAddressesOpen) {
    // The opener notes each name it is given.
    write_file("opener.sh", "#!/bin/sh\necho \"$1\" >> opened.txt\n");
    // The script has to be executable, or it could not be started as the opener.
    chmod("opener.sh", 0755);
    // An absolute path finds the opener without a search and from any working directory.
    const std::string opener = std::string(getcwd(nullptr, 0)) + "/opener.sh";
    set_shell_opener(opener.c_str());
    // The file really exists, so the refusal of its name below is due to the kind of address and
    // not to a missing file.
    write_file("local.txt", "a file of the player's");
    // The refused addresses go first. Had one been passed on, its opener would start ahead of the
    // accepted one and could leave its own line in opened.txt.
    run("open_url('local.txt') open_url('file:///etc/passwd') open_url('ftp://host/x')");
    run("open_url('https://example.invalid/page')");
    std::string opened;
    // The opener runs on its own and may finish after open_url returns, so the file is polled
    // every 50 ms, for about 10 seconds at most, until it has content.
    for (int wait = 0; wait < 200 && opened.empty(); ++wait) {
        opened = read_file("opened.txt");
        if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The opener is put back before the result is checked, so later tests do not start this
    // script.
    set_shell_opener(nullptr);
    EXPECT_EQ(opened, "https://example.invalid/page\n");
}

} // namespace
