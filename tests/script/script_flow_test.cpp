// The script host as the program wires it, driven by the core's own match flow without a
// window: free play, committed turns, the frames and the end of the match fire the hooks in
// the game's order with their arguments; a script loaded from the console leaves the game
// first and then starts from the start-up script, a scripted game and a restart fire theirs;
// the host is closed with the game's objects.
#include "core/content/game_rules.h"
#include "core/lines/match_lines.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/match/new_game.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "gui/menus/menu_states.h"
#include "program/game_main.h"
#include "program/program_objects.h"
#include "program/script_wiring.h"
#include "script/script_host.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <sys/stat.h>

namespace {

// Every fired hook but enter_frame is noted in LOG with its arguments; a run of frames is
// noted once, as "frames".
const char *const RECORDING_STARTUP = R"lua(LOG = LOG or ""
function note(text)
    LOG = LOG .. text .. " "
end
for _, name in ipairs({"new_game", "new_mp_game", "end_game", "leave_game", "enter_freeze",
                       "exit_freeze", "play"}) do
    set_event_hook(name, function(...) note(name .. "(" .. table.concat({...}, ",") .. ")") end)
end
set_event_hook("enter_frame", function()
    if LOG:sub(-7) ~= "frames " then note("frames") end
end)
)lua";

std::string script_log() {
    lua_State *lua = get_scripting()->lua;
    lua_getglobal(lua, "LOG");
    std::string log = lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "(no log)";
    lua_pop(lua, 1);
    return log;
}

void clear_script_log() {
    lua_State *lua = get_scripting()->lua;
    lua_pushstring(lua, "");
    lua_setglobal(lua, "LOG");
}

// Commits turns and steps their frames until the match is over (or max_turns have run).
void play_to_the_end(int max_turns) {
    game_state *state = get_game_state();
    for (int turn = 0; turn < max_turns && !state->game_over; ++turn) {
        commit_turn(0);
        for (;;) {
            check_turn_ready();
            if (state->frames_left == 0 || state->game_over) break;
            game_step(0);
        }
    }
}

TEST(script_flow, TheMatchFlowFiresTheHooksInTheGamesOrder) {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    write_file("data/script/startup.lua", RECORDING_STARTUP);
    write_file("data/script/lesson.lua", "note('lesson(' .. ARG1 .. ')')");
    install_scripting();
    create_game_objects(program_record());
    ASSERT_NE(get_scripting(), nullptr);
    ASSERT_EQ(init_world(), 0);

    game_rules *rules = get_freeplay_rules();
    rules->matchframes = 30;
    rules->turnframes[0] = 10;
    rules->turnframes_count = 1;
    clear_script_log();
    start_free_play();
    EXPECT_EQ(script_log(), "leave_game() new_game() ");

    clear_script_log();
    play_to_the_end(10);
    ASSERT_TRUE(get_game_state()->game_over);
    // Each committed turn runs on and its frames step; a turn that ends freezes; the frame
    // that ends the match reports its reason.
    EXPECT_EQ(script_log(), "exit_freeze() frames enter_freeze() exit_freeze() frames "
                            "enter_freeze() exit_freeze() frames end_game(" +
                                std::to_string(get_game_state()->result_kind) + ") ");

    // The console's load: the game is left under the old hooks, then the start-up script
    // runs before the lesson, which gets its argument.
    clear_script_log();
    EXPECT_EQ(console_load_script("lesson.lua first"), 0);
    EXPECT_EQ(script_log(), "leave_game() lesson(first) ");

    // A scripted game: new_game around the load and the new match; a restart leaves the game.
    clear_script_log();
    start_script_game("lesson.lua second");
    EXPECT_EQ(script_log(), "leave_game() new_game() lesson(second) new_game() ");
    clear_script_log();
    restart_match(0);
    EXPECT_EQ(script_log(), "leave_game() ");

    destroy_game_objects(program_record());
    EXPECT_EQ(get_scripting(), nullptr);
}

TEST(script_flow, RunTutorialStartsTheLessonOfItsFightSchoolRow) {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    mkdir("data/script/tutorial", 0755);
    write_file("data/script/startup.lua", RECORDING_STARTUP);
    write_file("data/script/tutorial/tutorial7.lua", "note('training')");
    install_scripting();
    create_game_objects(program_record());
    ASSERT_NE(get_scripting(), nullptr);
    ASSERT_EQ(init_world(), 0);
    lua_State *lua = get_scripting()->lua;
    // Lesson 2 is the fight school's second row: its script's game, of 100 frames.
    clear_script_log();
    ASSERT_EQ(luaL_dostring(lua, "run_tutorial(2)"), 0);
    EXPECT_EQ(script_log(), "leave_game() new_game() training new_game() ");
    EXPECT_EQ(get_live_rules()->matchframes, 100);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    // Outside 1 to 4 nothing starts.
    clear_script_log();
    ASSERT_EQ(luaL_dostring(lua, "run_tutorial(0) run_tutorial(5)"), 0);
    EXPECT_EQ(script_log(), "");
    destroy_game_objects(program_record());
}

TEST(script_flow, TheServersAnnouncementsReachTheScriptsCallbackWhenItHasOne) {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    write_file("data/script/startup.lua", "");
    install_scripting();
    create_game_objects(program_record());
    ASSERT_NE(get_scripting(), nullptr);
    match_line_state state;
    init_match_line_state(&state);
    auto announce = [&state](const char *line) {
        testing::internal::CaptureStderr();
        parse_cmd(COLUMN_SERVER, line, &state);
        return testing::internal::GetCapturedStderr();
    };
    // No callback: the line has no effect and prints nothing.
    EXPECT_EQ(announce("ANNOUNCE 3;a tournament\n"), "");
    EXPECT_EQ(script_log(), "(no log)");
    // A callback of the script's takes the number and the payload.
    luaL_dostring(get_scripting()->lua, "function announce_callback(n, text) LOG = n .. ':' .. "
                                        "text end");
    EXPECT_EQ(announce("ANNOUNCE 3;a tournament\n"), "");
    EXPECT_EQ(script_log(), "3:a tournament\n");
    // In a replay the line is no announcement.
    clear_script_log();
    match_line_state replay;
    init_match_line_state(&replay);
    parse_cmd(COLUMN_REPLAY, "ANNOUNCE 4;old news\r\n", &replay);
    EXPECT_EQ(script_log(), "");
    end_match_line_state(&replay);
    end_match_line_state(&state);
    destroy_game_objects(program_record());
}

} // namespace
