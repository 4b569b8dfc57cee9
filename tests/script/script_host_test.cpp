// The Lua host on a real Lua 5.1 state: the start-up script before every load and the
// script's argument, the hooks' slots, arguments and results, set_event_hook's edges, the
// libraries and constants a script sees (and the files it may open and read), failing scripts
// and refused names, the shipped start-up script's hook sets, and the announcements.
#include "core/state/seams.h"
#include "online/net_socket.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "script/script_state.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <lua.hpp>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void write_script(const std::string &name, const std::string &body) {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    write_file("data/script/" + name, body);
}

// The CPU time the process has used, in seconds.
double cpu_seconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU time within which a script call that its bounds end returns (it takes a few
// hundredths of a second); without them it runs for minutes or for ever.
constexpr double ENDED_CALL_CPU_SECONDS = 1;

// A host over the scripts written so far; freed with the test.
class script_test : public testing::Test {
  protected:
    script_host *host = nullptr;

    void open_host() {
        host = create_script_host();
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override { free_script_host(host); }

    // Runs Lua code in the host's state (it must not fail).
    void run(const std::string &code) {
        ASSERT_EQ(luaL_dostring(host->lua, code.c_str()), 0) << lua_tostring(host->lua, -1);
    }
    // Loads name.lua, written with script, which must fail within ENDED_CALL_CPU_SECONDS:
    // what it printed.
    std::string failed_load(const std::string &name, const std::string &script) {
        const std::string file = name + ".lua";
        write_script(file, script);
        const double start = cpu_seconds();
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_script(host, file.c_str()), 1) << name;
        EXPECT_LT(cpu_seconds() - start, ENDED_CALL_CPU_SECONDS) << name;
        return testing::internal::GetCapturedStderr();
    }
    // The script as the first call of a draw2d hook: that call prints error within
    // ENDED_CALL_CPU_SECONDS, and the next call of the hook runs.
    void expect_hook_ends_and_runs_again(const std::string &name, const std::string &script,
                                         const std::string &error) {
        run("CALLS = 0 set_event_hook('draw2d', function() CALLS = CALLS + 1 if CALLS == 1 then " +
            script + " end end)");
        const double start = cpu_seconds();
        testing::internal::CaptureStderr();
        hook_draw2d(host);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_LT(cpu_seconds() - start, ENDED_CALL_CPU_SECONDS) << name;
        EXPECT_NE(errors.find(error), std::string::npos) << name << ": " << errors;
        testing::internal::CaptureStderr();
        hook_draw2d(host);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(value_of("CALLS"), "2") << name;
        EXPECT_EQ(lua_gettop(host->lua), 0) << name;
    }
    // A Lua expression's value as text ("nil" for nil).
    std::string value_of(const std::string &expression) {
        run("RESULT = tostring(" + expression + ")");
        lua_getglobal(host->lua, "RESULT");
        std::string text = lua_tostring(host->lua, -1);
        lua_pop(host->lua, 1);
        return text;
    }
};

// ---- the start-up script and the argument ----

TEST_F(script_test, EveryLoadRunsStartupFirstAndGivesEachScriptItsOwnArgument) {
    write_script("startup.lua", R"(LOG = (LOG or "") .. "startup(" .. ARG1 .. ");")");
    write_script("game.lua", R"(LOG = LOG .. "game(" .. ARG1 .. ");")");
    open_host();
    EXPECT_EQ(value_of("LOG"), "startup();");
    EXPECT_EQ(host->error, 0);

    const std::string long_argument(40, 'a');
    struct row {
        std::string text;
        std::string log;
        std::string argument; // ARG1 after the load
    } rows[] = {
        {"game.lua", "startup();game();", ""},
        {"game.lua hello", "startup();game(hello);", "hello"},
        {"game.lua one two", "startup();game(one);", "one"},
        {"game.lua " + long_argument, "startup();game(" + long_argument.substr(0, 32) + ");",
         long_argument.substr(0, 32)},
        // The start-up script named itself runs once, with its argument.
        {"startup.lua abc", "startup(abc);", "abc"},
        {"startup.lua", "startup();", ""},
    };
    for (const row &r : rows) {
        run("LOG = ''");
        EXPECT_EQ(load_script(host, r.text.c_str()), 0) << r.text;
        EXPECT_EQ(value_of("LOG"), r.log) << r.text;
        EXPECT_EQ(value_of("ARG1"), r.argument) << r.text;
    }
}

TEST_F(script_test, AScriptLoadEmptiesTheHooksAndStartupInstallsItsOwnAgain) {
    write_script("startup.lua", R"(set_event_hook("draw2d", function() LOG = LOG .. "s" end))");
    write_script("first.lua", R"(set_event_hook("new_game", function() LOG = LOG .. "f" end))");
    write_script("second.lua", "");
    open_host();
    run("LOG = ''");

    ASSERT_EQ(load_script(host, "first.lua"), 0);
    hook_new_game(host);
    hook_draw2d(host);
    EXPECT_EQ(value_of("LOG"), "fs");

    // Loading the start-up script by its name keeps the hooks there are.
    ASSERT_EQ(load_script(host, "startup.lua"), 0);
    run("LOG = ''");
    hook_new_game(host);
    EXPECT_EQ(value_of("LOG"), "f");

    // Any other script: the first script's hook is gone, the start-up script's is back.
    ASSERT_EQ(load_script(host, "second.lua"), 0);
    run("LOG = ''");
    hook_new_game(host);
    hook_draw2d(host);
    EXPECT_EQ(value_of("LOG"), "s");
}

// ---- the hooks ----

TEST_F(script_test, EachFiredHookReachesItsOwnSlotWithItsArguments) {
    write_script("startup.lua", "");
    open_host();
    // Every one of the 46 names records its calls, so a hook fired into a wrong slot shows.
    std::string names = "HOOK_NAMES = {";
    for (int slot = 0; hook_names[slot]; ++slot)
        names += std::string("\"") + hook_names[slot] + "\",";
    run(names + R"lua(}
        for _, name in ipairs(HOOK_NAMES) do
            set_event_hook(name, function(...)
                CALLS = CALLS .. name .. "(" .. table.concat({...}, ",") .. ")"
            end)
        end)lua");

    const char16_t console_text[] = u"hello \u00e9";
    struct row {
        std::function<void()> fire;
        const char *calls;
    } rows[] = {
        {[&] { hook_new_game(host); }, "new_game()"},
        {[&] { hook_new_mp_game(host); }, "new_mp_game()"},
        {[&] { hook_enter_frame(host); }, "enter_frame()"},
        {[&] { hook_end_game(host, 3); }, "end_game(3)"},
        {[&] { hook_leave_game(host); }, "leave_game()"},
        {[&] { hook_enter_freeze(host); }, "enter_freeze()"},
        {[&] { hook_exit_freeze(host); }, "exit_freeze()"},
        {[&] { hook_key(host, 0, 97); }, "key_up(97)"},
        {[&] { hook_key(host, 1, 98); }, "key_down(98)"},
        {[&] { hook_mouse_button(host, 0, 1, 10, 20); }, "mouse_button_up(1,10,20)"},
        {[&] { hook_mouse_button(host, 1, 4, -5, 7); }, "mouse_button_down(4,-5,7)"},
        {[&] { hook_mouse_move(host, 300, 200); }, "mouse_move(300,200)"},
        {[&] { hook_player_select(host, 1); }, "player_select(1)"},
        {[&] { hook_joint_select(host, 0, 19); }, "joint_select(0,19)"},
        {[&] { hook_body_select(host, 1, 20); }, "body_select(1,20)"},
        {[&] { hook_draw2d(host); }, "draw2d()"},
        {[&] { hook_draw3d(host); }, "draw3d()"},
        {[&] { hook_play(host); }, "play()"},
        {[&] { hook_camera(host); }, "camera()"},
        // The console's 16-bit text arrives as CP1252.
        {[&] { hook_console(host, console_text, 4); }, "console(hello \xe9,4)"},
    };
    for (const row &r : rows) {
        run("CALLS = ''");
        r.fire();
        EXPECT_EQ(value_of("CALLS"), r.calls);
    }
}

TEST_F(script_test, AHookResultCountsOnlyAsANumberAndAFailedHookAnswersZero) {
    write_script("startup.lua", "");
    open_host();
    struct row {
        const char *body;
        int result;
        const char *error; // in each of the three hooks' error lines; null: no line
    } rows[] = {
        {"return 1", 1, nullptr},
        {"return 0", 0, nullptr},
        {"return 7.9", 7, nullptr},
        {"return '12'", 12, nullptr},
        {"", 0, nullptr},
        {"return nil", 0, nullptr},
        {"return true", 0, nullptr},
        {"return 'hide'", 0, nullptr},
        {"error('hook broke')", 0, ":1: hook broke\n"},
        {"error({})", 0, "Lua script error: (error object is not a string)\n"},
    };
    const char16_t line[] = u"a chat line";
    for (const row &r : rows) {
        run(std::string("set_event_hook('camera', function() ") + r.body + " end)");
        run(std::string("set_event_hook('console', function(text, kind) ") + r.body + " end)");
        run(std::string("set_event_hook('key_down', function(key) ") + r.body + " end)");
        testing::internal::CaptureStderr();
        EXPECT_EQ(hook_camera(host), r.result) << r.body;
        EXPECT_EQ(hook_console(host, line, 8), r.result) << r.body;
        EXPECT_EQ(hook_key(host, 1, 13), r.result) << r.body;
        std::string errors = testing::internal::GetCapturedStderr();
        int lines = 0;
        for (size_t at = errors.find("Lua script error: "); at != std::string::npos;
             at = errors.find("Lua script error: ", at + 1)) {
            EXPECT_NE(errors.find(r.error ? r.error : "", at), std::string::npos) << errors;
            ++lines;
        }
        EXPECT_EQ(lines, r.error ? 3 : 0) << errors;
        EXPECT_EQ(lua_gettop(host->lua), 0) << r.body; // nothing left on the stack
    }
}

TEST_F(script_test, TheConsoleHookSeesAtMost299BytesOfTheLine) {
    write_script("startup.lua", "set_event_hook('console', function(text) return #text end)");
    open_host();
    std::u16string line(400, u'x');
    EXPECT_EQ(hook_console(host, line.c_str(), 0), 299);
    EXPECT_EQ(hook_console(host, u"short", 0), 5);
}

TEST_F(script_test, SetEventHookRemovesReplacesAndIgnoresWhatItDoesNotKnow) {
    write_script("startup.lua", "");
    open_host();
    struct row {
        const char *script;
        int result;
        const char *fired; // what draw2d then records
        const char *error; // part of the standard error stream; null: nothing
    } rows[] = {
        {"set_event_hook('draw2d', function() LOG = LOG .. 'a' end)", 0, "a", nullptr},
        {"set_event_hook('draw2d', function() LOG = LOG .. 'a' end)\n"
         "set_event_hook('draw2d', function() LOG = LOG .. 'b' end)",
         0, "b", nullptr},
        {"set_event_hook('draw2d', function() LOG = LOG .. 'a' end)\n"
         "set_event_hook('draw2d', nil)",
         0, "", nullptr},
        {"set_event_hook('draw2d', function() LOG = LOG .. 'a' end)\n"
         "set_event_hook('draw2d', 42)",
         0, "", nullptr},
        // Unknown and differently cased names do nothing and raise nothing.
        {"set_event_hook('no_such_hook', function() LOG = LOG .. 'x' end)\n"
         "set_event_hook('Draw2D', function() LOG = LOG .. 'y' end)\n"
         "LOG = LOG .. 'ran'",
         0, "ran", nullptr},
        {"set_event_hook('draw2d')", 1, "",
         "Lua script error in file hooks.lua: Usage: set_event_hook("
         "string hook_name, function callback)\n"},
        {"set_event_hook('draw2d', function() end, 3)", 1, "",
         "Usage: set_event_hook(string hook_name, function callback)\n"},
    };
    for (const row &r : rows) {
        write_script("hooks.lua", r.script);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_script(host, "hooks.lua"), r.result) << r.script;
        std::string errors = testing::internal::GetCapturedStderr();
        if (r.error)
            EXPECT_NE(errors.find(r.error), std::string::npos) << errors;
        else
            EXPECT_EQ(errors, "") << r.script;
        run("LOG = LOG or ''");
        hook_draw2d(host);
        EXPECT_EQ(value_of("LOG"), r.fired) << r.script;
        run("LOG = ''");
    }
}

TEST_F(script_test, NamesBeyondTheFiredSlotsAreKeptButNeverFired) {
    write_script("startup.lua", "");
    open_host();
    for (int slot : {20, 27, 28, 45}) {
        ASSERT_NE(hook_names[slot], nullptr);
        run(std::string("set_event_hook('") + hook_names[slot] + "', function() end)");
        EXPECT_NE(host->hooks[slot], EMPTY_HOOK) << hook_names[slot];
    }
    EXPECT_EQ(hook_names[HOOK_SLOT_COUNT], nullptr);
    EXPECT_EQ(find_hook_slot("set_rpg"), 28);
    clear_script_hooks(host);
    for (int hook : host->hooks) EXPECT_EQ(hook, EMPTY_HOOK);
}

// ---- what a script sees ----

TEST_F(script_test, AScriptSeesTheFiveLibrariesWithoutPopenOsOrNewproxyAndTheConstantTables) {
    write_script("startup.lua", "");
    open_host();
    struct row {
        const char *expression;
        const char *value;
    } rows[] = {
        {"type(io.popen)", "nil"},
        {"type(os)", "nil"},
        {"type(require)", "nil"},
        {"type(io.open)", "function"},
        {"type(newproxy)", "nil"},
        // The collector may be made lazier than its default pace, never busier.
        {"select(2, collectgarbage('setstepmul', 0), collectgarbage('setstepmul', 200))", "1"},
        {"select(2, collectgarbage('setstepmul', 2^30), collectgarbage('setstepmul', 200))", "200"},
        {"select(2, collectgarbage('setstepmul', 50), collectgarbage('setstepmul', 200))", "50"},
        {"select(2, collectgarbage('setpause', 0), collectgarbage('setpause', 200))", "200"},
        {"select(2, collectgarbage('setpause', 1000), collectgarbage('setpause', 200))", "1000"},
        // The files' methods work as before; the metatable they share is out of reach.
        {"getmetatable(io.stdout)", "false"},
        {"io.stdout.__index", "nil"},
        {"io.type(io.stdout)", "file"},
        {"tostring(io.stdout):match('^file %(0x%x+%)$') ~= nil", "true"},
        {"(function() local f = io.open('methods.txt', 'w') f:write('kept') return f:close() "
         "end)()",
         "true"},
        {"io.open('methods.txt'):read('*a')", "kept"},
        {"io.lines('methods.txt')()", "kept"},
        {"type(print)", "function"},
        {"type(math.floor)", "function"},
        {"string.format('%d', 42)", "42"},
        {"type(table.insert)", "function"},
        {"MULKEVAN_VERSION", "3.9"},
        {"type(MULKEVAN_VERSION)", "string"},
        {"JOINTS.NECK", "0"},
        {"JOINTS.CHEST", "1"},
        {"JOINTS.R_PECS", "4"},
        {"JOINTS.L_PECS", "7"},
        {"JOINTS.R_ANKLE", "18"},
        {"JOINTS.L_ANKLE", "19"},
        {"BODYPARTS.HEAD", "0"},
        {"BODYPARTS.GROIN", "4"},
        {"BODYPARTS.L_LEG", "17"},
        {"BODYPARTS.L_FOOT", "20"},
        {"JOINT_STATE.FORWARD", "1"},
        {"JOINT_STATE.RELAX", "4"},
        {"FONTS.BIG", "0"},
        {"FONTS.SMALL", "1"},
        {"FONTS.MEDIUM", "2"},
        {"MSGTYPE.NONE", "0"},
        {"MSGTYPE.INGAME", "4"},
        {"MSGTYPE.PLAYER", "16"},
        {"ARG1", ""},
    };
    for (const row &r : rows) EXPECT_EQ(value_of(r.expression), r.value) << r.expression;
    run("function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end");
    EXPECT_EQ(value_of("count(JOINTS)"), "20");
    EXPECT_EQ(value_of("count(BODYPARTS)"), "21");
    EXPECT_EQ(value_of("count(MSGTYPE)"), "6");
}

// ---- failures ----

TEST_F(script_test, AFailingScriptPrintsItsErrorAndTheStateGoesOn) {
    write_script("startup.lua", "");
    write_script("good.lua", "GOOD = (GOOD or 0) + 1");
    open_host();
    struct row {
        const char *name;
        const char *body; // null: no such file
        const char *error;
    } rows[] = {
        {"syntax.lua", "x = = 1",
         "Lua script error in file syntax.lua: data/script/syntax.lua:1: unexpected symbol"},
        {"raises.lua", "local a = 1\nerror('went wrong')",
         "Lua script error in file raises.lua: data/script/raises.lua:2: went wrong\n"},
        {"object.lua", "error({})",
         "Lua script error in file object.lua: (error object is not a string)\n"},
        {"calls_nil.lua", "no_such_function()", "attempt to call global 'no_such_function'"},
        {"missing.lua", nullptr,
         "Lua script error in file missing.lua: cannot open data/script/missing.lua"},
    };
    for (const row &r : rows) {
        if (r.body) write_script(r.name, r.body);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_script(host, r.name), 1) << r.name;
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(r.error), std::string::npos) << errors;
        EXPECT_EQ(host->error, 1);
        EXPECT_EQ(lua_gettop(host->lua), 0);
        EXPECT_EQ(load_script(host, "good.lua"), 0);
        EXPECT_EQ(host->error, 0);
    }
    EXPECT_EQ(value_of("GOOD"), "5");
}

// Wherever a script error is printed, its message is printed whole up to SCRIPT_ERROR_SHOWN
// bytes and cut past them, the cut marked: a script that raised a message of 16 MB in every
// frame wrote gigabytes to the error stream.
TEST_F(script_test, AScriptErrorsMessageIsPrintedCutPastItsFirstKilobyte) {
    write_script("startup.lua", "");
    write_script("raises.lua", "error(MESSAGE, 0)");
    open_host();
    // Each place that prints a script error (the message raised is MESSAGE), and what it prints
    // before the message.
    struct place {
        const char *name;
        std::function<void()> print;
        const char *before;
    } places[] = {
        {"chunk", [&] { load_script(host, "raises.lua"); },
         "Lua script error in file raises.lua: "},
        {"hook",
         [&] {
             run("set_event_hook('draw2d', function() error(MESSAGE, 0) end)");
             hook_draw2d(host);
         },
         "Lua script error: "},
        {"remove_hooks", [&] { remove_script_hooks(host, "set"); }, "Lua script error: "},
        {"announcement", [&] { announce_to_script(host, 1, "news"); },
         "error running function `announce_callback': "},
    };
    run("function remove_hooks() error(MESSAGE, 0) end "
        "function announce_callback() error(MESSAGE, 0) end");
    for (const size_t length :
         {size_t(10), SCRIPT_ERROR_SHOWN, SCRIPT_ERROR_SHOWN + 1, size_t(1) << 24}) {
        std::string message(length, ' ');
        for (size_t i = 0; i < length; ++i) message[i] = char('a' + i % 26);
        run("MESSAGE = ('abcdefghijklmnopqrstuvwxyz'):rep(" + std::to_string(length / 26 + 1) +
            "):sub(1, " + std::to_string(length) + ")");
        const std::string shown = length <= SCRIPT_ERROR_SHOWN
                                      ? message
                                      : message.substr(0, SCRIPT_ERROR_SHOWN) + "... (" +
                                            std::to_string(length - SCRIPT_ERROR_SHOWN) +
                                            " bytes cut)";
        for (const place &p : places) {
            testing::internal::CaptureStderr();
            p.print();
            const std::string printed = testing::internal::GetCapturedStderr();
            const std::string expected = p.before + shown + "\n";
            EXPECT_EQ(printed.size(), expected.size()) << p.name << " " << length;
            if (printed.size() == expected.size()) {
                EXPECT_EQ(printed, expected) << p.name;
            }
            EXPECT_EQ(lua_gettop(host->lua), 0) << p.name;
        }
    }
}

TEST_F(script_test, AHostileScriptNameIsRefusedAndNothingIsRead) {
    write_script("startup.lua", "");
    write_file("data/outside.lua", "PWNED = true");
    write_script(".hidden.lua", "PWNED = true");
    write_script("-dash.lua", "PWNED = true");
    open_host();
    const std::string too_long(64, 'a');
    write_script(too_long, "PWNED = true");
    const char *names[] = {
        "../outside.lua",
        "/etc/passwd",
        "../../../etc/passwd",
        "sub//x.lua",
        "sub/../../outside.lua",
        ".hidden.lua",
        "-dash.lua",
        too_long.c_str(),
        "",
        "..",
    };
    for (const char *name : names) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_script(host, name), 1) << name;
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Refusing script name \""), std::string::npos) << errors;
        EXPECT_EQ(errors.find("cannot open"), std::string::npos) << errors;
        EXPECT_EQ(value_of("PWNED"), "nil") << name;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_script(host, nullptr), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Refusing script name"),
              std::string::npos);
}

TEST_F(script_test, AMissingStartupIsReportedAndEveryLoadGoesOn) {
    write_script("game.lua", "RAN = (RAN or 0) + 1");
    testing::internal::CaptureStderr();
    open_host();
    EXPECT_EQ(host->error, 1);
    EXPECT_EQ(load_script(host, "game.lua"), 0);
    EXPECT_EQ(load_script(host, "game.lua"), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    const std::string missing =
        "Lua script error in file startup.lua: cannot open data/script/startup.lua";
    size_t first = errors.find(missing);
    ASSERT_NE(first, std::string::npos) << errors;
    // Reported at the start and before each of the two loads.
    EXPECT_NE(errors.find(missing, errors.find(missing, first + 1) + 1), std::string::npos);
    EXPECT_EQ(value_of("RAN"), "2");
}

TEST_F(script_test, AHostThatIsNullOrClosedDoesNothing) {
    EXPECT_EQ(load_script(nullptr, "game.lua"), 1);
    EXPECT_EQ(hook_camera(nullptr), 0);
    EXPECT_EQ(hook_console(nullptr, u"text", 0), 0);
    hook_enter_frame(nullptr);
    remove_script_hooks(nullptr, "set");
    announce_to_script(nullptr, 1, "text");
    free_script_host(nullptr);

    write_script("startup.lua", "set_event_hook('camera', function() return 1 end)");
    open_host();
    EXPECT_EQ(hook_camera(host), 1);
    close_scripting(host);
    EXPECT_EQ(host->lua, nullptr);
    EXPECT_EQ(host->memory_used, 0u); // every block of the state freed
    EXPECT_EQ(hook_camera(host), 0);
    EXPECT_EQ(load_script(host, "startup.lua"), 1);
}

// ---- the budget ----

// A test that never returns without the budget is ended here rather than by the test runner:
// SIGPROF once the process has spent this much CPU time (not wall-clock time, which a busy
// machine stretches without giving the test more to do; the rows take a few seconds).
constexpr int FREEZE_CPU_SECONDS = 60;

// Arms the freeze guard for seconds of CPU time; 0 disarms it.
void guard_cpu_time(int seconds) {
    itimerval timer = {};
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

const std::string BUDGET_ERROR =
    "script ran past its budget of " + std::to_string(SCRIPT_CALL_BUDGET) + " instructions\n";

script_host *console_host = nullptr;

// Endless scripts, each as a chunk and as a draw2d hook, and a chunk whose calls fire a hook
// from inside it (run_cmd offers a line to the console hook): each call returns with the
// budget's error however the script tries to catch it, and the next call of the hook runs.
TEST_F(script_test, AnEndlessChunkOrHookEndsWithTheBudgetsErrorAndTheNextCallRuns) {
    write_script("startup.lua", "");
    open_host();
    console_host = host;
    script_import_seam import = {};
    import.run_command = [](const char *) { hook_console(console_host, u"line", 0);
};
set_script_import(&import);
struct row {
    const char *name, *loop;
} rows[] = {
    {"plain", "while true do end"},
    {"recursive", "local function f() return f() end f()"},
    {"caught", "while true do pcall(function() while true do end end) end"},
    {"handled", "xpcall(function() while true do end end, function() while true do end end) "
                "while true do end"},
    {"coroutines",
     "while true do coroutine.resume(coroutine.create(function() while true do end end)) end"},
    {"calls", "while true do get_errno() end"},
    {"nested", "set_event_hook('console', function() for i = 1, 900 do end end) "
               "while true do run_cmd('x') end"},
    {"nested_endless", "set_event_hook('console', function() while true do end end) "
                       "while true do run_cmd('x') end"},
};
guard_cpu_time(FREEZE_CPU_SECONDS);
for (const row &r : rows) {
    const std::string file = std::string(r.name) + ".lua";
    const std::string errors = failed_load(r.name, r.loop);
    EXPECT_EQ(errors.rfind("Lua script error in file " + file + ": data/script/" + file + ":"),
              errors.find("Lua script error in file "))
        << errors;
    EXPECT_NE(errors.find(BUDGET_ERROR), std::string::npos) << errors;
    expect_hook_ends_and_runs_again(r.name, r.loop, BUDGET_ERROR);
}
guard_cpu_time(0);
} // namespace

// The handler of xpcall runs once the failed call has unwound (where the budget counts it); a
// script sees what the base library's xpcall gives.
TEST_F(script_test, XpcallGivesTheResultsOrTheHandlersAnswer) {
    write_script("startup.lua", "");
    open_host();
    struct row {
        const char *call, *results;
    } rows[] = {
        {"xpcall(function() return 1, 2 end, print)", "true 1 2"},
        {"xpcall(function() error('lost', 0) end, function(m) return 'handled ' .. m end)",
         "false handled lost"},
        {"xpcall(function() error({}) end, type)", "false table"},
        {"xpcall(function() error('lost', 0) end, function() error('again', 0) end)",
         "false again"},
        {"xpcall(function() return nil + 1 end, function(m) return (m:gsub('^.*: ', '')) end)",
         "false attempt to perform arithmetic on a nil value"},
    };
    run("function joined(...) local t = {} for i = 1, select('#', ...) do t[i] = "
        "tostring(select(i, ...)) end return table.concat(t, ' ') end");
    for (const row &r : rows)
        EXPECT_EQ(value_of(std::string("joined(") + r.call + ")"), r.results) << r.call;
    EXPECT_EQ(value_of("select(2, pcall(xpcall, print))"),
              "bad argument #2 to '?' (value expected)");
}

// ---- work that blocks ----

// What the blocking functions below do: how often they were called, and the error of the
// last connect.
int blocking_calls = 0;
std::string connect_error;
// A script call that its bound ends makes one of them wait; without the bound it runs them
// all, and from this one on they no longer wait (the test fails then, in seconds, not hours).
constexpr int MOST_WAITING_CALLS = 2;

// run_cmd's game command: a connect to a listener whose backlog is full, which waits the
// whole connect time-out (5 s) unless its wait is cut.
const full_backlog_listener *backlogged = nullptr;
void connect_to_backlogged(const char *) {
    if (++blocking_calls > MOST_WAITING_CALLS) return;
    net_socket socket;
    net_socket_init(&socket);
    if (net_connect(&socket, backlogged->address().c_str()) != 0)
        connect_error = net_last_error(&socket);
    net_socket_destroy(&socket);
}

// reset_server's line: sent to a peer that reads nothing and whose socket is full, where a
// send waits a second for room each time unless its wait is cut.
net_socket *full_socket = nullptr;
int send_to_full_socket(const char *line) {
    if (++blocking_calls > MOST_WAITING_CALLS) return 0;
    return net_send_buf(full_socket, line);
}

// A socket pair whose first end can take no more bytes (the other reads none), as a
// connected socket.
void fill_socket(net_socket *socket, int pair[2]) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    const std::string block(1 << 16, 'x');
    while (send(pair[0], block.data(), block.size(), MSG_NOSIGNAL) > 0) {
    }
    net_socket_init(socket);
    socket->fd = pair[0];
    socket->connected = 1;
}

// The script functions that can block the game: run_cmd with a connect that waits its whole
// time-out, and reset_server with a line to a server that takes none. A script that calls one
// a hundred times, as a chunk and as a draw2d hook, ends with the budget's error after the
// first call, whose wait the call's bound cut short; the next call of the hook runs.
TEST_F(script_test, AScriptThatBlocksInGameCommandsEndsAtItsBoundAndTheNextCallRuns) {
    write_script("startup.lua", "");
    open_host();
    const full_backlog_listener listener;
    ASSERT_NE(listener.address(), "");
    backlogged = &listener;
    script_import_seam import = {};
    import.run_command = connect_to_backlogged;
    set_script_import(&import);
    net_socket full;
    int pair[2];
    fill_socket(&full, pair);
    full_socket = &full;
    core_net_seam net = core_net;
    net.send_line = send_to_full_socket;
    set_core_net(&net);
    struct row {
        const char *name, *script;
    } rows[] = {
        {"connects", "for i = 1, 100 do run_cmd('connect') end"},
        {"resets", "for i = 1, 100 do reset_server() end"},
    };
    for (const row &r : rows) {
        blocking_calls = 0;
        const std::string errors = failed_load(r.name, r.script);
        EXPECT_NE(errors.find(BUDGET_ERROR), std::string::npos) << r.name << ": " << errors;
        EXPECT_EQ(blocking_calls, 1) << r.name;
        blocking_calls = 0;
        expect_hook_ends_and_runs_again(r.name, r.script, BUDGET_ERROR);
        EXPECT_EQ(blocking_calls, 1) << r.name;
    }
    // The connect waited, and its wait timed out.
    EXPECT_EQ(connect_error, "socket wsa error 10060");
    set_core_net(nullptr);
    set_script_import(nullptr);
    close(pair[0]);
    close(pair[1]);
}

// ---- work inside the libraries ----

// The process's address space bounded while a test runs, and as it was after it.
class address_space_limit {
  public:
    explicit address_space_limit(rlim_t bytes) {
        getrlimit(RLIMIT_AS, &before);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~address_space_limit() { setrlimit(RLIMIT_AS, &before); }

  private:
    rlimit before;
};

// Scripts that work inside one library call, or in a __gc the collector runs with the hooks
// off: without their bounds each runs for minutes or for ever, takes gigabytes, or runs off the
// C stack. Each, as a chunk and as a draw2d hook, ends with its error within
// ENDED_CALL_CPU_SECONDS, and the next call of the hook runs.
TEST_F(script_test, WorkInsideTheLibrariesEndsWithAnErrorAndTheNextCallRuns) {
    write_script("startup.lua", "");
    open_host();
    const char *const NO_MEMORY = "not enough memory";
    const char *const NOT_REGULAR = "/dev/zero: not a regular file";
    struct row {
        const char *name, *script, *error;
    } rows[] = {
        {"backtracking", "string.find(string.rep('a', 400), '.-.-.-.-b')", BUDGET_ERROR.c_str()},
        {"backtracking_match", "string.rep('a', 400):match('(.-)(.-)(.-)(.-)b')",
         BUDGET_ERROR.c_str()},
        {"backtracking_gmatch", "for w in string.rep('a', 400):gmatch('.-.-.-.-b') do end",
         BUDGET_ERROR.c_str()},
        {"backtracking_gsub", "string.gsub(string.rep('a', 400), 'a-a-a-a-b', '')",
         BUDGET_ERROR.c_str()},
        {"back_reference", "string.rep('a', 65536):find('(.*)%1b')", BUDGET_ERROR.c_str()},
        {"set", "string.rep('a', 65536):find('[' .. string.rep('b', 65536) .. ']')",
         BUDGET_ERROR.c_str()},
        {"plain_search", "string.rep('a', 2^19):find(string.rep('a', 2^18) .. 'b', 1, true)",
         BUDGET_ERROR.c_str()},
        {"empty_repeats", "string.rep('', 2^31 - 1)", BUDGET_ERROR.c_str()},
        {"deep_pattern", "string.find('', string.rep('a*', 2^20))", "pattern too complex"},
        {"proxy",
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
         "p = nil collectgarbage()",
         "attempt to call global 'newproxy' (a nil value)"},
        {"file_metatable",
         "getmetatable(io.stdout).__gc = function() while true do end end "
         "io.open('dropped.txt', 'w') collectgarbage()",
         "attempt to index a boolean value"},
        {"file_index",
         "io.stdout.__index.__gc = function() while true do end end "
         "io.open('dropped.txt', 'w') collectgarbage()",
         "attempt to index field '__index' (a nil value)"},
        {"doubling",
         "local s = string.rep('x', 1048576) for i = 1, 12 do s = s:gsub('x', 'xx') end",
         BUDGET_ERROR.c_str()},
        // The library's own unpack counts its values in int arithmetic, which overflows: it
        // pushed values until the process ended.
        {"unpack_range", "unpack({}, 0, 2147483647)", "too many results to unpack"},
        {"unpack_start", "assert(pcall(unpack, {1, 2, 3}, -2147483648))",
         "too many results to unpack"},
        // Calls of a C function, which runs no instruction of the script's.
        {"foreachi_calls",
         "local t = {} for i = 1, 2^18 do t[i] = i end "
         "while true do table.foreachi(t, math.randomseed) end",
         BUDGET_ERROR.c_str()},
        {"foreach_calls",
         "local t = {} for i = 1, 2^18 do t[i] = i end "
         "while true do table.foreach(t, math.randomseed) end",
         BUDGET_ERROR.c_str()},
        // A device is refused as it opens: the line of NUL bytes /dev/zero gives never ends,
        // and never grows.
        {"zero_device", "assert(io.open('/dev/zero')):read('*a')", NOT_REGULAR},
        {"zero_line", "assert(io.open('/dev/zero')):read('*l')", NOT_REGULAR},
        {"zero_lines", "for line in io.lines('/dev/zero') do end", NOT_REGULAR},
        {"zero_input", "io.input('/dev/zero') io.read()", NOT_REGULAR},
        // What a regular file holds is counted as it is read: a sparse file's line of 2^36
        // NUL bytes, 32 MB of blanks before a number, a numeral of 32 MB.
        {"sparse_line",
         "local f = io.open('sparse.bin', 'wb') f:seek('set', 2^36) f:write('\\n') f:close() "
         "for line in io.lines('sparse.bin') do end",
         BUDGET_ERROR.c_str()},
        {"sparse_all",
         "local f = io.open('sparse.bin', 'wb') f:seek('set', 2^36) f:write('x') f:close() "
         "io.open('sparse.bin'):read('*a')",
         BUDGET_ERROR.c_str()},
        {"blanks",
         "local f, s = io.open('blanks.txt', 'w+'), (' '):rep(2^11):rep(2^11) "
         "for i = 1, 8 do f:write(s) end "
         "while true do f:seek('set') f:read('*n') end",
         BUDGET_ERROR.c_str()},
        {"long_numeral",
         "local f, s = io.open('digits.txt', 'w+'), ('9'):rep(2^11):rep(2^11) "
         "for i = 1, 8 do f:write(s) end "
         "while true do f:seek('set') f:read('*n') end",
         BUDGET_ERROR.c_str()},
        {"equal_strings", "local t = {} for i = 1, 200 do t[i] = string.rep('x', 2^24) end",
         BUDGET_ERROR.c_str()},
        {"distinct_strings",
         "local t = {} for i = 1, 200 do t[i] = ('x'):rep(2^12):rep(2^12) .. i end", NO_MEMORY},
        {"copies", "local s = ('x'):rep(2^12):rep(2^12) while true do local t = s .. 'y' end",
         NO_MEMORY},
        {"upper", "local s = ('x'):rep(2^12):rep(2^12) while true do s:upper() end", NO_MEMORY},
        {"sorts", "local t = {} for i = 1, 2e5 do t[i] = i end while true do table.sort(t) end",
         BUDGET_ERROR.c_str()},
        {"front_inserts",
         "local t = {} for i = 1, 2e5 do t[i] = i end "
         "while true do table.insert(t, 1, 0) table.remove(t, 1) end",
         BUDGET_ERROR.c_str()},
        {"key_counts",
         "local t = {} for i = 1, 2e5 do t[i] = i end while true do table.maxn(t) end",
         BUDGET_ERROR.c_str()},
        {"collections",
         "local t = {} for i = 1, 2e5 do t[i] = {} end while true do collectgarbage() end",
         BUDGET_ERROR.c_str()},
        // Source read and lexed, and a number's text read, inside one call: 4 MB of blanks
        // given by a reader function for ever, loaded from a string or from a file again and
        // again, and 8 MB of digits read as a number again and again.
        {"endless_source", "local s = (' '):rep(2^12):rep(2^10) load(function() return s end)",
         BUDGET_ERROR.c_str()},
        {"string_sources", "local s = (' '):rep(2^12):rep(2^10) while true do loadstring(s) end",
         BUDGET_ERROR.c_str()},
        {"file_sources",
         "local f = io.open('blanks.lua', 'w') f:write((' '):rep(2^12):rep(2^10)) f:close() "
         "while true do loadfile('blanks.lua') end",
         BUDGET_ERROR.c_str()},
        {"file_runs",
         "local f = io.open('blanks.lua', 'w') f:write((' '):rep(2^12):rep(2^10)) f:close() "
         "while true do dofile('blanks.lua') end",
         BUDGET_ERROR.c_str()},
        {"numbers",
         "local s = ('1'):rep(2^12) for i = 1, 11 do s = s .. s end while true do tonumber(s) end",
         BUDGET_ERROR.c_str()},
        {"numbers_in_base",
         "local s = ('1'):rep(2^12) for i = 1, 11 do s = s .. s end "
         "while true do tonumber(s, 2) end",
         BUDGET_ERROR.c_str()},
        // Work a library call does beyond what it counts: the call's CPU time ends it.
        {"file_writes",
         "local f = io.open('written.txt', 'w') local s = ('x'):rep(2^11):rep(2^11) "
         "while true do f:seek('set') f:write(s) end",
         BUDGET_ERROR.c_str()},
        {"emptied_keys",
         "local t = {} for i = 1, 2^17 do t[i + 0.5] = true end "
         "for k in pairs(t) do t[k] = nil end while true do table.maxn(t) end",
         BUDGET_ERROR.c_str()},
        {"emptied_keys_next",
         "local t = {} for i = 1, 2^17 do t[i + 0.5] = true end "
         "for k in pairs(t) do t[k] = nil end while true do next(t) end",
         BUDGET_ERROR.c_str()},
        {"long_equal_strings_sorted",
         "local s, t = ('x'):rep(2^10):rep(2^10), {} for i = 1, 300 do t[i] = s end "
         "while true do table.sort(t) end",
         BUDGET_ERROR.c_str()},
        {"long_equal_strings_compared",
         "local s = ('x'):rep(2^10):rep(2^10) "
         "while true do local before = s < s end",
         BUDGET_ERROR.c_str()},
        // The garbage the stopped collector keeps is collected before the next row's calls,
        // which would otherwise fail without memory.
        {"stopped_collector",
         "collectgarbage('stop') local s = ('x'):rep(2^12):rep(2^12) "
         "while true do s = s .. 'y' end",
         NO_MEMORY},
        // The collector's pace stays as this row leaves it: it comes last.
        // 4 MB printed again and again: a gigabyte was written before the call's first tick.
        {"print_flood", "local s = ('x'):rep(2^12):rep(2^10) while true do print(s) end",
         BUDGET_ERROR.c_str()},
        {"pace",
         "local t = {} for i = 1, 2e5 do t[i] = {} end collectgarbage('setpause', 0) "
         "collectgarbage('setstepmul', 2^30) while true do local garbage = {} end",
         BUDGET_ERROR.c_str()},
    };
    // Without the bounds the test ends here, at the freeze guard's CPU time, or at three
    // gigabytes where the state would take the machine's memory.
    const address_space_limit memory(rlim_t(3) << 30);
    guard_cpu_time(FREEZE_CPU_SECONDS);
    // What the rows print goes to a file, as the game's standard output does.
    std::fflush(stdout);
    const int standard_output = dup(STDOUT_FILENO);
    const int printed = open("printed.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(printed, 0);
    dup2(printed, STDOUT_FILENO);
    close(printed);
    for (const row &r : rows) {
        const std::string errors = failed_load(r.name, r.script);
        EXPECT_NE(errors.find(std::string("Lua script error in file ") + r.name + ".lua: "),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find(r.error), std::string::npos) << r.name << ": " << errors;
        expect_hook_ends_and_runs_again(r.name, r.script, r.error);
    }
    std::fflush(stdout);
    dup2(standard_output, STDOUT_FILENO);
    close(standard_output);
    guard_cpu_time(0);
    // The process never held much more than the state may.
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "KB";
}

// What a script keeps fills the state up to its limit, and no further: a call that would go
// past it fails with "not enough memory", the game's own calls still reach the hooks, and once
// the script lets go of what it kept its calls work again.
TEST_F(script_test, WhatAScriptKeepsStopsAtTheStatesLimit) {
    write_script("startup.lua", R"(KEPT = {}
set_event_hook("draw2d", function() KEPT[#KEPT + 1] = ("x"):rep(2^10):rep(2^12) .. #KEPT end)
set_event_hook("console", function(text) SEEN = text end))");
    open_host();
    testing::internal::CaptureStderr();
    for (int call = 0; call < 40; ++call) hook_draw2d(host);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Lua script error: not enough memory"), std::string::npos) << errors;
    // 4 MB each: the state holds what fits under its limit beside the garbage the collector
    // has not reached yet, and no more.
    const int kept = std::stoi(value_of("#KEPT"));
    EXPECT_GE(kept, int(SCRIPT_MEMORY_LIMIT >> 24));
    EXPECT_LE(kept, int(SCRIPT_MEMORY_LIMIT >> 22));
    EXPECT_LE(host->memory_used, SCRIPT_MEMORY_LIMIT);
    hook_console(host, u"still here", 0);
    EXPECT_EQ(value_of("SEEN"), "still here");
    run("KEPT = {} collectgarbage()");
    testing::internal::CaptureStderr();
    hook_draw2d(host);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(value_of("#KEPT"), "1");
}

// Lua 5.1 collects no garbage when an allocation fails: a collector a script stopped or made
// lazy would keep its garbage at the state's limit and fail every later call. A hook that makes
// two megabytes of garbage a call, after each of these, runs call after call.
TEST_F(script_test, AStoppedOrLazyCollectorFailsNoLaterCall) {
    write_script("startup.lua", "");
    open_host();
    for (const char *pace : {"collectgarbage('stop')", "collectgarbage('setpause', 2^30)"}) {
        run(std::string("set_event_hook('draw2d', function() ") + pace +
            " GARBAGE = ('x'):rep(2^10):rep(2^10) .. math.random() end)");
        testing::internal::CaptureStderr();
        for (int call = 0; call < 2 * int(SCRIPT_MEMORY_LIMIT >> 20); ++call) hook_draw2d(host);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << pace;
        EXPECT_LE(host->memory_used, SCRIPT_MEMORY_LIMIT) << pace;
    }
}

// The functions of the base, string, table and io libraries that count their work (on regular
// files), unpack, collectgarbage and math.random give what the libraries' own give, results
// and errors alike, on the same calls. The chunk loaders read the same files: a chunk, one
// after a shell line, one that does not compile and one longer than a block of the loader.
TEST_F(script_test, TheCountedLibraryFunctionsGiveWhatTheLibrariesOwnGive) {
    write_script("startup.lua", "");
    write_file("chunk.lua", "return 1, ...");
    write_file("shebang.lua", "#!/usr/bin/lua\nreturn 2");
    write_file("bad.lua", "\nx =");
    write_file("long.lua", std::string(20000, ' ') + "\nreturn 'long'");
    open_host();
    lua_State *stock = luaL_newstate();
    ASSERT_NE(stock, nullptr);
    for (lua_CFunction opener :
         {luaopen_base, luaopen_math, luaopen_table, luaopen_string, luaopen_io}) {
        lua_pushcfunction(stock, opener);
        lua_call(stock, 0, 0);
    }
    const char *const calls[] = {
        // find
        "('hello world'):find('o w')",
        "('hello'):find('l+')",
        "('hello'):find('^h')",
        "('hello'):find('^e')",
        "('hello'):find('o$')",
        "('hello'):find('l$')",
        "('a.b'):find('.', 1, true)",
        "('a.b'):find('%.')",
        "('a+b'):find('+', 1, true)",
        "('hello'):find('')",
        "('hello'):find('', 10)",
        "('hello'):find('', 6)",
        "('hello'):find('l', -2)",
        "('hello'):find('l', -100)",
        "('hello'):find('xyz')",
        "('hello'):find('lo', 1, true)",
        "('hello'):find('', 3, true)",
        "('aaa'):find('a-b')",
        "('x]'):find('[]]')",
        "('a]b'):find('[^]a]')",
        "('a-z'):find('[a-]+')",
        "('Xy1'):find('[%a-z]+')",
        "('x^y'):find('[x^]+', 2)",
        "('$x'):find('$x')",
        "('x$'):find('x$$')",
        "(' THE (quick) fox'):find('%f[%a]%a+')",
        "('THE (quick) fox'):find('%f[%l]%a+')",
        "('f(a(b)c)d'):find('%b()')",
        "('f(a(b)cd'):find('%b()')",
        "('hello'):find('(l)(l)')",
        "('hello'):find('()ll()')",
        "('abcabc'):find('(abc)%1')",
        "('a\\0b'):find('%z')",
        "('a\\0b'):find('b')",
        "('a\\0b'):find('\\0b', 1, true)",
        "('x'):find('%')",
        "('x'):find('[a')",
        "('x'):find('[%')",
        "('x'):find('(x')",
        "('x'):find('x)')",
        "('x'):find('%1')",
        "('x'):find('%b')",
        "('x'):find('%bx')",
        "('x'):find('%fx')",
        "('x'):find('(()')",
        "('xx'):find('(x)%2')",
        "('x'):find('()%1')",
        "string.rep('x', 33):find(string.rep('(x)', 33))",
        "('x'):find(string.rep('(', 32) .. 'x' .. string.rep(')', 32))",
        "string.find(12345, 3)",
        "string.find(nil, 'x')",
        "string.find('x')",
        "('x'):find('x', 'a')",
        "('Hello World'):find('%u%l+', 2)",
        "('a1 b2'):find('%w%d%s%W?')",
        "('tab\\tnew\\n'):find('%c+')",
        "('x=1, y=22'):find('(%a)=(%d+)', 5)",
        "('aaa'):find('a?a?a?aaa')",
        "('ab'):find('a*?')",
        "('ab'):find('[%]]')",
        "('abc'):find('', 2^40)",
        "('a-b'):find('-')",
        "(\"'a' 'b'\"):find(\"%b''\")",
        "('abc'):find('%f[%z]')",
        // match
        "('key = value'):match('(%w+)%s*=%s*(%w+)')",
        "('2024-01-02'):match('(%d+)-(%d+)-(%d+)')",
        "('  trim  '):match('^%s*(.-)%s*$')",
        "('abc'):match('()')",
        "('abc'):match('.-')",
        "('abc'):match('a*')",
        "('hello'):match('.?l')",
        "('hello'):match('l+', 4)",
        "('hello'):match('(h)(.)')",
        "('hello'):match('^(%a+)$')",
        "('[[x]]'):match('%[(%b[])%]')",
        "('x'):match('(x')",
        "(''):match('.*')",
        "(''):match('^$')",
        // gmatch (a '^' stands for itself there in Lua 5.1)
        "collect(('one two  three'):gmatch('%a+'))",
        "collect(('k=v, a=b'):gmatch('(%w+)=(%w+)'))",
        "collect(('abc'):gmatch(''))",
        "collect(('^a^a'):gmatch('^a'))",
        "collect(('abc'):gmatch('()'))",
        "collect(('aXbXc'):gmatch('[^X]*'))",
        "collect(string.gfind('a1b2', '%d'))",
        "collect(('x'):gmatch('%'))",
        "string.gmatch(nil, 'x')",
        "string.gfind == string.gmatch",
        // gsub
        "('hello world'):gsub('o', '0')",
        "('hello'):gsub('', '-')",
        "('hello'):gsub('l', '%0%0')",
        "('hello'):gsub('(l)', '%1x')",
        "('abc'):gsub('%w', '%%')",
        "('abc'):gsub('b', '%')",
        "('abc'):gsub('%w', '%2')",
        "('abc'):gsub('(%w)', '%2')",
        "('hello world'):gsub('%w+', {hello = 'HI'})",
        "('hello'):gsub('l', function() end)",
        "('hello'):gsub('(h)(e)', function(a, b) return b .. a end)",
        "('abc'):gsub('.', {a = 1, b = true})",
        "('abc'):gsub('.', function() return {} end)",
        "('abc'):gsub('^.', 'x')",
        "('hello'):gsub('l', 'L', 1)",
        "('hello'):gsub('l', 'L', 0)",
        "('hello'):gsub('x*', '-')",
        "('abc'):gsub('b', 5)",
        "string.gsub(12345, 3, 9)",
        "('x'):gsub('x')",
        "('x'):gsub('x', 'y', 'z')",
        "('x'):gsub('(', 'y')",
        "('a,b,,c'):gsub(',', ';', 2)",
        "('abc'):gsub('', '')",
        "('abc'):gsub('$', '!')",
        "('hello'):gsub('()', '%1')",
        "('one two'):gsub('(%w+) (%w+)', '%2 %1')",
        // rep
        "('ab'):rep(3)",
        "('ab'):rep(0)",
        "('ab'):rep(-1)",
        "(''):rep(5)",
        "string.rep(5, 2)",
        "string.rep('x')",
        "string.rep(nil, 2)",
        "('x'):rep(2.9)",
        // the table library
        "list({5, 2, 8, 1, 9, 3}, table.sort)",
        "list({5, 2, 8, 1, 9, 3}, table.sort, function(a, b) return a > b end)",
        "list({'pear', 'apple', 'fig', 'Fig'}, table.sort)",
        "list({3, 1, 2, 3, 1, 2, 3, 2, 1}, table.sort)",
        "list({13, 21, 5, 42, 33, 11, 7, 25, 30, 19, 4}, table.sort, "
        "function(a, b) return a % 10 < b % 10 end)",
        "numbered(100, function(i) return (i * 37) % 101 end, table.sort)",
        "numbered(50, function(i) return i end, table.sort, function() return true end)",
        "numbered(50, function(i) return -i end, table.sort, function(a, b) return a <= b end)",
        "table.sort({1, 'x'})",
        "table.sort({1, 2}, 5)",
        "table.sort(nil)",
        "table.sort({})",
        "list({1, 2, 3}, table.insert, 4)",
        "list({1, 2, 3}, table.insert, 1, 0)",
        "list({1, 2, 3}, table.insert, 3, 'x')",
        "list({1, 2}, table.insert, 6, 'x')",
        "list({1, 2}, table.insert, -1, 'x')",
        "table.insert({}, 1, 2, 3)",
        "table.insert({})",
        "table.insert(nil, 1)",
        "table.insert({}, 'a', 1)",
        "list({1, 2, 3}, table.remove)",
        "list({1, 2, 3}, table.remove, 1)",
        "list({1, 2, 3}, table.remove, 5)",
        "list({1, 2, 3}, table.remove, 0)",
        "table.remove({})",
        "table.remove({1, 2, 3}, 2)",
        "table.remove({}, 'x')",
        "table.maxn({1, 2, [10] = 3, [2.5] = 1, x = 1})",
        "table.maxn({})",
        "table.maxn({[-5] = 1})",
        "table.maxn(nil)",
        "table.concat({1, 2, 3})",
        "table.concat({'a', 'b', 'c'}, ', ')",
        "table.concat({'a', 'b', 'c', 'd'}, '-', 2, 3)",
        "table.concat({1.5, 2, -0.25}, ' ')",
        "table.concat({1, {}, 3})",
        "table.concat({}, 'x', 3, 2)",
        "table.concat({'a'}, nil, 1, 3)",
        "table.concat({'a', 'b'}, ',', 2)",
        "table.concat({}, {})",
        "table.concat('x')",
        "table.foreachi({'a', 'b', 'c'}, function(i, v) if v == 'b' then return i .. v end end)",
        "table.foreachi({1, 2}, function() return false end)",
        "calls(table.foreachi, {'a', nil, 'c', x = 'y'})",
        "calls(table.foreachi, {})",
        "table.foreachi({}, nil)",
        "table.foreachi(nil, print)",
        "table.foreachi({1}, function() error('inside') end)",
        "table.foreach({x = 1}, function(k, v) return k .. v end)",
        "calls(table.foreach, {10, 20, x = 'y', [2.5] = true})",
        "calls(table.foreach, {})",
        "table.foreach({}, 1)",
        "table.foreach('x', print)",
        // unpack
        "unpack({1, 2, 3})",
        "unpack({1, 2, 3}, 2)",
        "unpack({1, 2, 3}, 2, 5)",
        "unpack({1, 2, 3}, -1, 1)",
        "unpack({1, 2, 3}, 3, 2)",
        "unpack({1, 2, 3}, 2.7, 3.2)",
        "unpack({1, nil, 3})",
        "unpack({n = 1})",
        "unpack({}, 1, 0)",
        "select('#', unpack({}, 1, 7000))",
        "unpack({}, 1, 9000)",
        "unpack({}, 1, 2^31 - 1)",
        "unpack()",
        "unpack('x')",
        "unpack({}, 'a')",
        "unpack({}, 1, 'b')",
        // math.random, from the same seed
        "seeded(7, math.random)",
        "seeded(7, math.random, 10)",
        "seeded(7, math.random, 3, 8)",
        "seeded(7, math.random, -5, 5)",
        "seeded(123, math.random, 1, 1)",
        "seeded(1, math.random, 2^30)",
        "math.random(0)",
        "math.random(2, 1)",
        "math.random(1, 2, 3)",
        "math.random('x')",
        "math.random(1, 'y')",
        // the collector
        "collectgarbage()",
        "collectgarbage('collect')",
        "type(collectgarbage('count'))",
        "type(collectgarbage('step'))",
        "collectgarbage('setpause', 200)",
        "collectgarbage('setstepmul', 200)",
        "collectgarbage('stop')",
        "collectgarbage('restart')",
        "collectgarbage('nope')",
        "collectgarbage(1)",
        "collectgarbage('step', 'x')",
        // the chunk loaders and tonumber
        "loadstring('return 1 + 1')()",
        "loadstring('return ...', 'named')('a', 'b')",
        "loadstring('x =')",
        "loadstring('x =', '=plain')",
        "loadstring('error(\\'thrown\\')', 'thrower')()",
        "loadstring(string.rep(' ', 20000) .. 'return 5')()",
        "loadstring(string.rep('\\n', 9000) .. '@')",
        "loadstring(string.rep('x = 1 ', 3000) .. 'return x')()",
        "loadstring(12)",
        "loadstring()",
        "loadstring('return 1', {})",
        "load(pieces('return ', '1', ' + ', '2'))()",
        "load(pieces('return 1', 2, ''))()",
        "load(pieces('return 1', '', '+ 2'))()",
        "load(pieces(string.rep(' ', 20000), 'return 3'))()",
        "load(pieces('x ='), '=named')",
        "load(pieces('x ='))",
        "load(pieces('return ', {}))",
        "load(function() error('broken') end)",
        "load(pieces())()",
        "load('return 1')",
        "load(pieces('return 1'), {})",
        "loadfile('chunk.lua')('x')",
        "loadfile('shebang.lua')()",
        "loadfile('bad.lua')",
        "loadfile('long.lua')()",
        "loadfile('missing.lua')",
        "loadfile({})",
        "dofile('chunk.lua')",
        "dofile('shebang.lua')",
        "dofile('long.lua')",
        "dofile('bad.lua')",
        "dofile('missing.lua')",
        "tonumber('10')",
        "tonumber(' 0x10 ')",
        "tonumber('1e3')",
        "tonumber('1 x')",
        "tonumber('')",
        "tonumber(nil)",
        "tonumber({})",
        "tonumber(2^53)",
        "tonumber(string.rep('9', 400))",
        "tonumber()",
        "tonumber('z', 36)",
        "tonumber('ff', 16)",
        "tonumber('  11  ', 2)",
        "tonumber('12', 2)",
        "tonumber('-ff', 16)",
        "tonumber(' ', 16)",
        "tonumber(15, 16)",
        "tonumber('1', 1)",
        "tonumber('1', 37)",
        "tonumber({}, 16)",
        "tonumber('10', 'x')",
        "tonumber('10', 10.7)",
        // nesting the stock matcher can still take
        "string.rep('a', 100):find(string.rep('a?', 100))",
        "string.rep('a', 150):match(string.rep('(a)', 32) .. '.*')",
        // opening files
        "io.open('missing.txt')",
        "io.open('')",
        "io.open('missing/x.txt', 'w')",
        "io.open(written('mode.txt', 'x'), 'z')",
        "io.open('mode.txt', '')",
        "io.open('mode.txt', 'rb+')",
        "io.open(written('exists.txt', 'x'), 'wx')",
        "(function() local f = io.open(written('append.txt', '12345'), 'a') local at = f:seek() "
        "f:write('6') f:close() return at, io.open('append.txt'):read('*a') end)()",
        "(function() local f = io.open(written('append.txt', '12345'), 'ab') f:write('6') "
        "f:close() return io.open('append.txt'):read('*a') end)()",
        "(function() local f = io.open(written('trunc.txt', '12345'), 'w') local at = f:seek() "
        "f:close() return at, io.open('trunc.txt'):read('*a') end)()",
        // reading them
        "reading('one\\ntwo\\n\\nthree', function(f) "
        "return f:read(), f:read('*l'), f:read('*l'), f:read('*l'), f:read('*l') end)",
        "reading('a\\r\\nb\\n', function(f) return f:read('*l', '*l', '*l') end)",
        "reading(string.rep('long line ', 2000) .. '\\nnext', "
        "function(f) return #f:read('*l'), f:read('*l') end)",
        "reading('12 3.5 -7 1e3 0x10 inf nan -.5e-3 +4', function(f) return f:read('*n', '*n', "
        "'*n', '*n', '*n', '*n', '*n', '*n', '*n', '*n') end)",
        "reading('100ergs', function(f) return f:read('*n', '*a') end)",
        "reading('  \\n\\t 42x', function(f) return f:read('*n', '*n', '*l') end)",
        "reading('abc', function(f) return f:read('*n', '*l') end)",
        "reading('1e+x', function(f) return f:read('*n', '*a') end)",
        "reading('- 5', function(f) return f:read('*n', '*a') end)",
        "reading(string.rep(' ', 20000) .. '7', function(f) return f:read('*n') end)",
        "reading('hello world', function(f) return f:read(5, 0, 1, 100, 0, 3) end)",
        "reading('', function(f) return f:read(0), f:read('*a'), f:read('*l'), f:read(1), "
        "f:read('*n'), f:read() end)",
        "reading('xyz', function(f) return f:read(-1) end)",
        "reading('xyz', function(f) return f:read(2.7), f:read('2') end)",
        "reading('abc', function(f) return f:read(10), f:read(10) end)",
        "reading(string.rep('z', 20000), function(f) return #f:read(12345), #f:read('*a') end)",
        "reading('x', function(f) return f:read('x') end)",
        "reading('x', function(f) return f:read('*x') end)",
        "reading('x', function(f) return f:read({}) end)",
        "reading('x\\ny', function(f) return f:read('*line', '*all') end)",
        "reading('abc', function(f) return f:read() end, 'ab')",
        "reading('abc', function(f) return f:read('*n') end, 'ab')",
        "reading('abc', function(f) return f:read(2) end, 'ab')",
        "reading('abc', function(f) return f:read('*a') end, 'a+')",
        "reading('abc', function(f) f:write('d') f:seek('set') return f:read('*a') end, 'a+')",
        "reading('abc', function(f) f:write('X') f:seek('set') return f:read('*a') end, 'r+')",
        "reading('abc', function(f) return f:read('*a') end, 'w+')",
        "(function() local f = io.tmpfile() f:write('tmp\\n2') f:seek('set') "
        "return f:read('*l', '*n') end)()",
        "(function() local f = io.open(written('closed.txt', 'x')) f:close() return f:read() "
        "end)()",
        // lines
        "collect(io.lines(written('lines.txt', 'a\\nb\\n\\nc')))",
        "collect(io.lines(written('lines.txt', '')))",
        "reading('a\\nb', function(f) local t = {} for l in f:lines() do t[#t + 1] = l end "
        "return table.concat(t, '|'), f:read('*a') end)",
        "io.lines('missing.txt')",
        "io.lines(5)",
        "io.lines({})",
        "io.lines(nil)",
        "(function() local next_line = io.lines(written('lines.txt', 'a')) next_line() "
        "next_line() return next_line() end)()",
        "(function() local f = io.open(written('closed.txt', 'x')) f:close() return f:lines() "
        "end)()",
        "(function() local f = io.open(written('closed.txt', 'x')) local next_line = f:lines() "
        "f:close() return next_line() end)()",
        // the default files
        "with_input(written('input.txt', 'first\\nsecond\\n3'), "
        "function() return io.read(), io.read('*l', '*n'), io.read(), io.read('*a') end)",
        "with_input(written('input.txt', 'a\\nb'), function() return collect(io.lines()) end)",
        "with_input(io.open(written('input.txt', 'handle')), function() return io.read('*a') end)",
        "with_input(written('input.txt', 'x'), function() io.input():close() return io.read() "
        "end)",
        "with_input(written('input.txt', 'x'), function() io.input():close() return io.lines() "
        "end)",
        "io.input('missing.txt')",
        "io.input({})",
        "io.input(io.stdout) == io.stdout and io.input(io.stdin) == io.stdin",
        "with_output('output.txt', function() return io.write('out', 1, 2.5) end)",
        "io.output('missing/x.txt')",
        "io.output({})",
    };
    const std::string helpers =
        "function show(...) local t = {} for i = 1, select('#', ...) do local v = select(i, ...) "
        "t[i] = type(v) == 'table' and 'table' or io.type(v) or tostring(v) end "
        "return table.concat(t, ' ') end "
        "function list(t, f, ...) local r = {pcall(f, t, ...)} local o = {} "
        "for i = -1, 12 do o[#o + 1] = tostring(t[i]) end "
        "return table.concat(o, ',') .. ' ' .. show(unpack(r)) end "
        "function numbered(n, value, f, ...) local t = {} for i = 1, n do t[i] = value(i) end "
        "return list(t, f, ...) end "
        "function collect(f, s, v) local t = {} for a, b in f, s, v do "
        "t[#t + 1] = tostring(a) .. (b and ',' .. tostring(b) or '') end "
        "return table.concat(t, ' ') end "
        "function calls(f, t) local seen = {} local r = f(t, function(a, b) "
        "seen[#seen + 1] = tostring(a) .. '=' .. tostring(b) end) "
        "return table.concat(seen, ' ') .. ' ' .. tostring(r) end "
        "function seeded(seed, f, ...) math.randomseed(seed) local t = {} "
        "for i = 1, 5 do t[i] = f(...) end return table.concat(t, ' ') end "
        "function written(name, content) local f = assert(io.open(name, 'wb')) "
        "f:write(content) f:close() return name end "
        "function reading(content, use, mode) "
        "local f = assert(io.open(written('read.txt', content), mode or 'rb')) "
        "return (function(...) local at = f:seek() f:close() return at, ... end)(use(f)) end "
        "function with_input(file, use) local before = io.input() io.input(file) "
        "return (function(...) io.input(before) return ... end)(pcall(use)) end "
        "function with_output(name, use) local before = io.output() io.output(name) "
        "local results = {pcall(use)} io.close() io.output(before) "
        "return io.open(name):read('*a'), show(unpack(results)) end "
        "function pieces(...) local t, i = {...}, 0 "
        "return function() i = i + 1 return t[i] end end ";
    // The call's results (or its error) as text; the same chunk in both states.
    const auto outcome = [&](lua_State *lua, const std::string &call) {
        const std::string chunk =
            helpers + "return show(pcall(function() return " + call + " end))";
        if (luaL_loadstring(lua, chunk.c_str()) != 0 || lua_pcall(lua, 0, 1, 0) != 0)
            return std::string("failed: ") + lua_tostring(lua, -1);
        size_t length;
        const char *result = lua_tolstring(lua, -1, &length);
        std::string text(result, length); // a NUL and what follows it count too
        lua_pop(lua, 1);
        return text;
    };
    for (const char *call : calls) {
        const std::string expected = outcome(stock, call);
        EXPECT_EQ(outcome(host->lua, call), expected) << call;
    }
    lua_close(stock);
}

// math.random(m, n) draws whole numbers from m to n, spread over them, however many lie between:
// the math library's own counts them in int arithmetic, so past 2^31 the count overflowed and
// math.random(0, 2^31 - 1) gave numbers below 0, math.random(-2^31, 2^31 - 1) always -2^31.
TEST_F(script_test, MathRandomDrawsWithinItsIntervalHoweverWide) {
    write_script("startup.lua", "");
    open_host();
    struct row {
        const char *interval;
        int values; // the fewest different values 200 draws give
    } rows[] = {
        {"0, 2^31 - 1", 190},    {"-2^31, 2^31 - 1", 190}, {"-2^31 + 1, 2^31 - 1", 190},
        {"-2^30, 2^30", 190},    {"1, 2^31 - 1", 190},     {"2^31 - 2, 2^31 - 1", 2},
        {"-2^31, -2^31 + 1", 2},
    };
    for (const row &r : rows) {
        const std::string draws =
            std::string("(function() local m, n = ") + r.interval +
            " local outside, seen, values = 0, {}, 0 for seed = 1, 200 do math.randomseed(seed) "
            "local d = math.random(m, n) "
            "if d < m or d > n or d ~= math.floor(d) then outside = outside + 1 end "
            "if not seen[d] then seen[d], values = true, values + 1 end end "
            "return outside .. ' ' .. math.min(values, " +
            std::to_string(r.values) + ") end)()";
        EXPECT_EQ(value_of(draws), "0 " + std::to_string(r.values)) << r.interval;
    }
}

// Opens a FIFO for reading and writing (which never waits) and closes it again, over and over
// while it lives: an open of the FIFO that waits for its other end (a writer, a reader) ends
// then, so the test of an open that must not wait fails where that open would wait for ever.
class fifo_waker {
  public:
    explicit fifo_waker(const char *path)
        : thread([this, path] {
              while (!stopped) {
                  const int descriptor = open(path, O_RDWR | O_NONBLOCK);
                  if (descriptor >= 0) close(descriptor);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~fifo_waker() {
        stopped = true;
        thread.join();
    }

  private:
    std::atomic<bool> stopped{false};
    std::thread thread;
};

// The standard input replaced by a pipe that holds text, while it lives.
class piped_standard_input {
  public:
    explicit piped_standard_input(const std::string &text) : saved(dup(STDIN_FILENO)) {
        int ends[2];
        if (pipe(ends) != 0) return;
        EXPECT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
        close(ends[1]);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
    }
    ~piped_standard_input() {
        dup2(saved, STDIN_FILENO);
        close(saved);
        clearerr(stdin);
    }

  private:
    int saved;
};

// print writes what the base library's own writes: each value through tostring, tabs between
// them, a line feed at the end.
TEST_F(script_test, APrintWritesWhatTheLibrarysOwnWrites) {
    write_script("startup.lua", "");
    open_host();
    lua_State *stock = luaL_newstate();
    ASSERT_NE(stock, nullptr);
    luaL_openlibs(stock);
    const char *const calls[] = {
        "print()",
        "print('a', 1, nil, true, 2.5)",
        "print(('x'):rep(5000))",
        "print('cut\\0here', 'next')",
        "print(setmetatable({}, {__tostring = function() return 'shown' end}))",
        "print(pcall(print, setmetatable({}, {__tostring = function() return {} end})))",
    };
    for (const char *call : calls) {
        const auto printed = [&](lua_State *lua) {
            testing::internal::CaptureStdout();
            const int status = luaL_dostring(lua, call);
            std::fflush(stdout);
            std::string text = testing::internal::GetCapturedStdout();
            if (status != 0) {
                text += std::string("failed: ") + lua_tostring(lua, -1);
                lua_pop(lua, 1);
            }
            return text;
        };
        const std::string expected = printed(stock);
        EXPECT_EQ(printed(host->lua), expected) << call;
    }
    lua_close(stock);
}

// No loader takes a precompiled chunk, which Lua 5.1 runs after only a partial check of its
// bytecode: not from a string, a reader function or a file (after a shell line too), nor the
// host from a script file; each fails as a load that does not compile fails.
TEST_F(script_test, APrecompiledChunkIsRefusedByEveryLoader) {
    write_script("startup.lua", "");
    open_host();
    run("DUMPED = string.dump(function() return 3 end) "
        "for name, text in pairs({['dumped.luac'] = DUMPED, ['shebang.luac'] = '#!lua\\n' .. "
        "DUMPED, "
        "['data/script/dumped.lua'] = DUMPED}) do "
        "local f = io.open(name, 'wb') f:write(text) f:close() end");
    const std::string refused = "precompiled chunks are refused";
    struct row {
        const char *call;
        std::string outcome;
    } rows[] = {
        {"loadstring(DUMPED)", "nil " + refused},
        {"loadstring(DUMPED:sub(1, 20))", "nil " + refused},
        {"load(function() local d = DUMPED DUMPED = nil return d end)", "nil " + refused},
        {"loadfile('dumped.luac')", "nil cannot load dumped.luac: " + refused},
        {"loadfile('shebang.luac')", "nil cannot load shebang.luac: " + refused},
        {"select(2, pcall(dofile, 'dumped.luac'))", "cannot load dumped.luac: " + refused},
        {"loadstring('return 3')()", "3"},
    };
    for (const row &r : rows) {
        run("DUMPED = DUMPED or string.dump(function() return 3 end) "
            "RESULT = (function(a, b) return tostring(a) .. (b and ' ' .. tostring(b) or '') "
            "end)(" +
            std::string(r.call) + ")");
        EXPECT_EQ(value_of("RESULT"), r.outcome) << r.call;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_script(host, "dumped.lua"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dumped.lua: " + refused),
              std::string::npos);
}

// A script opens regular files only, and never waits there: a device, a directory, a FIFO
// without a writer or a reader (which stock Lua waits on for ever) and a socket are refused as
// failed opens are, by the io library and the chunk loaders alike. It reads no standard
// stream, even one that holds a line (nor loads a chunk from standard input), and a NUL byte
// keeps its line whole.
TEST_F(script_test, AScriptOpensOnlyRegularFilesAndReadsNoStandardStream) {
    write_script("startup.lua", "");
    open_host();
    ASSERT_EQ(mkfifo("lone.fifo", 0644), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "x.sock");
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const std::string refused = " not a regular file " + std::to_string(ENXIO);
    const std::string unread = "scripts cannot read the standard streams";
    struct row {
        std::string call, outcome;
    } rows[] = {
        {"io.open('/dev/zero')", "true nil /dev/zero:" + refused},
        {"io.open('/dev/null', 'w')", "true nil /dev/null:" + refused},
        {"io.open('.')", "true nil .:" + refused},
        {"io.open('lone.fifo')", "true nil lone.fifo:" + refused},
        {"io.open('lone.fifo', 'w')", "true nil lone.fifo:" + refused},
        {"io.open('lone.fifo', 'a+')", "true nil lone.fifo:" + refused},
        {"io.open('x.sock')", "true nil x.sock:" + refused},
        {"io.lines('lone.fifo')",
         "false bad argument #1 to 'lines' (lone.fifo: not a regular file)"},
        {"io.input('/dev/zero')",
         "false bad argument #1 to 'input' (/dev/zero: not a regular file)"},
        {"io.output('lone.fifo')",
         "false bad argument #1 to 'output' (lone.fifo: not a regular file)"},
        {"io.read()", "true nil " + unread + " " + std::to_string(EBADF)},
        {"io.read('*a')", "true nil " + unread + " " + std::to_string(EBADF)},
        {"io.stdin:read('*l')", "true nil " + unread + " " + std::to_string(EBADF)},
        {"io.stdout:read(1)", "true nil " + unread + " " + std::to_string(EBADF)},
        {"io.lines()()", "false " + unread},
        {"io.stderr:lines()()", "false " + unread},
        {"loadfile('lone.fifo')", "true nil cannot open lone.fifo: not a regular file"},
        {"loadfile('/dev/zero')", "true nil cannot open /dev/zero: not a regular file"},
        {"loadfile('.')", "true nil cannot open .: not a regular file"},
        {"dofile('lone.fifo')", "false cannot open lone.fifo: not a regular file"},
        {"loadfile()", "true nil cannot read stdin: " + unread},
        {"dofile()", "false cannot read stdin: " + unread},
        {"(function() local f = io.open('nul.txt', 'w+b') f:write('a\\0b\\nc') f:seek('set') "
         "return f:read('*l', '*l') end)()",
         std::string("true a\0b c", 10)},
    };
    run("function show(...) local t = {} for i = 1, select('#', ...) do "
        "t[i] = tostring(select(i, ...)) end "
        "return (table.concat(t, ' '):gsub('%[string \"[^\"]*\"%]:%d+: ', '')) end");
    const fifo_waker waker("lone.fifo");
    const piped_standard_input input("a line typed\n");
    for (const row &r : rows) {
        run("RESULT = show(pcall(function() return " + r.call + " end))");
        lua_getglobal(host->lua, "RESULT");
        size_t length;
        const char *result = lua_tolstring(host->lua, -1, &length);
        EXPECT_EQ(std::string(result, length), r.outcome) << r.call;
        lua_pop(host->lua, 1);
        run("io.input(io.stdin) io.output(io.stdout)"); // as they were, whatever the row opened
    }
    close(listener);
}

// ---- the script-side contract ----

TEST_F(script_test, TheShippedStartupSharesAnEventBetweenHookSetsThatRemoveAlone) {
    write_script("startup.lua", read_file(test_source_dir() + "/data/script/startup.lua"));
    write_script("sets.lua", R"(LOG = ""
        add_hook("camera", "mine", function() LOG = LOG .. "m" end)
        add_hook("camera", "other", function() LOG = LOG .. "o"; return 5 end))");
    open_host();
    ASSERT_EQ(load_script(host, "sets.lua"), 0);
    EXPECT_EQ(hook_camera(host), 5);
    std::string log = value_of("LOG");
    EXPECT_TRUE(log == "mo" || log == "om") << log;

    remove_script_hooks(host, "other");
    run("LOG = ''");
    EXPECT_EQ(hook_camera(host), 0);
    EXPECT_EQ(value_of("LOG"), "m");

    // The next script starts with no sets at all.
    write_script("empty.lua", "");
    ASSERT_EQ(load_script(host, "empty.lua"), 0);
    run("LOG = ''");
    EXPECT_EQ(hook_camera(host), 0);
    EXPECT_EQ(value_of("LOG"), "");
}

TEST_F(script_test, RemoveHooksAndAnnouncementsCallTheScriptsFunctionsSafely) {
    write_script("startup.lua", "");
    open_host();
    // Neither function defined: nothing happens, nothing is printed.
    testing::internal::CaptureStderr();
    remove_script_hooks(host, "set");
    announce_to_script(host, 7, "text");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    run(R"(function remove_hooks(set) LOG = "removed " .. set end
           function announce_callback(number, text) LOG = number .. ":" .. text end)");
    remove_script_hooks(host, "lesson");
    EXPECT_EQ(value_of("LOG"), "removed lesson");
    announce_to_script(host, 3, "a tournament starts");
    EXPECT_EQ(value_of("LOG"), "3:a tournament starts");

    run(R"(function remove_hooks(set) error("cannot remove " .. set) end)");
    testing::internal::CaptureStderr();
    remove_script_hooks(host, "lesson");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Lua script error: "), std::string::npos);
    EXPECT_EQ(lua_gettop(host->lua), 0);

    // A failing announcement is reported under the function's name, and the next one runs.
    run(R"(function announce_callback(number, text)
               if number == 0 then error("no " .. text) end
               LOG = number .. ":" .. text
           end)");
    testing::internal::CaptureStderr();
    announce_to_script(host, 0, "news");
    const std::string failure = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure.rfind("error running function `announce_callback': ", 0), 0u) << failure;
    EXPECT_NE(failure.find("no news"), std::string::npos) << failure;
    EXPECT_EQ(lua_gettop(host->lua), 0);
    announce_to_script(host, 4, "later");
    EXPECT_EQ(value_of("LOG"), "4:later");
}

// What a script's command (run_cmd) does in the test below.
std::function<void()> script_command;
void run_script_command(const char *) {
    script_command();
}

// A script may give the state's thread a globals table of its own (setfenv(0, t)) whose
// metamethods fail or never end, and the host's own calls reach it: a load sets ARG1 there,
// remove_script_hooks and the announcements look their functions up there. Each such call,
// made by the game or by a script's command from inside a hook, ends with its own error
// within ENDED_CALL_CPU_SECONDS; the hooks installed before run on, and a hook whose command
// failed so goes on (unless the command spent the budget the hook's call shares).
TEST_F(script_test, TheHostsCallsIntoAHostileGlobalsTableEndWithTheirErrorAndTheHooksRunOn) {
    write_script("startup.lua", "");
    struct row {
        const char *metatable;
        const char *load_error, *lookup_error; // null: the call succeeds, printing nothing
    } rows[] = {
        {"{__index = _G, __newindex = function() error('refused') end}", ": refused\n", nullptr},
        {"{__index = _G, __newindex = function() while true do end end}", BUDGET_ERROR.c_str(),
         nullptr},
        {"{__index = function() error('refused') end}", nullptr, ": refused\n"},
        {"{__index = function() while true do end end}", nullptr, BUDGET_ERROR.c_str()},
    };
    struct call {
        const char *name;
        std::function<void()> make;
        const char *row::*error;
        const char *report; // what its error line begins with
    } calls[] = {
        {"load", [&] { load_script(host, "startup.lua"); }, &row::load_error,
         "Lua script error in file startup.lua: "},
        {"remove_hooks", [&] { remove_script_hooks(host, "set"); }, &row::lookup_error,
         "Lua script error: "},
        {"announce", [&] { announce_to_script(host, 1, "news"); }, &row::lookup_error,
         "error running function `announce_callback': "},
    };
    script_import_seam import = {};
    import.run_command = run_script_command;
    set_script_import(&import);
    guard_cpu_time(FREEZE_CPU_SECONDS);
    for (const row &r : rows) {
        open_host();
        // Hooks made before the table is changed: their globals stay those of the state.
        run("local calls = 0 set_event_hook('camera', function() calls = calls + 1 return calls "
            "end) set_event_hook('key_down', function() run_cmd('x') return 1 end)");
        lua_pushvalue(host->lua, LUA_GLOBALSINDEX);
        const int globals = luaL_ref(host->lua, LUA_REGISTRYINDEX);
        run(std::string("setfenv(0, setmetatable({}, ") + r.metatable + "))");
        int camera_calls = 0;
        for (const call &c : calls) {
            const char *error = r.*c.error;
            for (bool from_script : {false, true}) {
                const std::string what =
                    std::string(r.metatable) + " " + c.name + (from_script ? " from a script" : "");
                const double start = cpu_seconds();
                testing::internal::CaptureStderr();
                int result = 0;
                if (from_script) {
                    script_command = c.make;
                    result = hook_key(host, 1, 13);
                } else {
                    c.make();
                }
                const std::string errors = testing::internal::GetCapturedStderr();
                EXPECT_LT(cpu_seconds() - start, ENDED_CALL_CPU_SECONDS) << what;
                if (error) {
                    EXPECT_EQ(errors.find(c.report), 0u) << what << ": " << errors;
                    EXPECT_NE(errors.find(error), std::string::npos) << what << ": " << errors;
                } else {
                    EXPECT_EQ(errors, "") << what;
                }
                if (from_script) {
                    EXPECT_EQ(result, error && error == BUDGET_ERROR ? 0 : 1) << what << errors;
                }
                EXPECT_EQ(lua_gettop(host->lua), 0) << what;
                EXPECT_EQ(hook_camera(host), ++camera_calls) << what;
            }
        }
        // The state's own globals back: the next load runs.
        lua_rawgeti(host->lua, LUA_REGISTRYINDEX, globals);
        lua_replace(host->lua, LUA_GLOBALSINDEX);
        EXPECT_EQ(load_script(host, "startup.lua"), 0) << r.metatable;
        free_script_host(host);
        host = nullptr;
    }
    guard_cpu_time(0);
}

// The host of the test below, whose state fill_state makes as full as it may be (from C, or
// from a script as its function fill_state) until unfill_state, and what it really held.
script_host *filled_host = nullptr;
size_t memory_held = 0;
int fill_state(lua_State *) {
    memory_held = filled_host->memory_used;
    filled_host->memory_used = SCRIPT_MEMORY_LIMIT;
    return 0;
}
void unfill_state() {
    filled_host->memory_used = filled_host->memory_used - SCRIPT_MEMORY_LIMIT + memory_held;
}

// The state at its limit while a hook's command (run_cmd) makes one of the host's calls:
// what the host copies into the state for it (a chat line, a set name, an announcement, a
// script's path, an error's text) is refused, and that call alone fails, with "not enough
// memory" or its error printed as its own (last); the hook goes on.
TEST_F(script_test, AHostCallFromAScriptsCommandThatFindsTheStateFullFailsAlone) {
    write_script("startup.lua", "");
    open_host();
    filled_host = host;
    lua_register(host->lua, "fill_state", fill_state);
    run("function remove_hooks(set) if set == 'full' then fill_state() error(12, 0) end end "
        "function announce_callback() end set_event_hook('console', function() end) "
        "set_event_hook('key_down', function() run_cmd('x') return 1 end)");
    struct row {
        const char *name;
        std::function<void()> make; // most with the state made full first
        const char *error;
    } rows[] = {
        {"console",
         [&] {
             fill_state(nullptr);
             hook_console(host, u"a line not seen before", 0);
         },
         "Lua script error: not enough memory\n"},
        {"remove_hooks",
         [&] {
             fill_state(nullptr);
             remove_script_hooks(host, "a set not seen before");
         },
         "Lua script error: not enough memory\n"},
        // The state made full inside remove_hooks, which raises a number: printed as Lua
        // writes it.
        {"number_error", [&] { remove_script_hooks(host, "full"); }, "Lua script error: 12\n"},
        {"announce",
         [&] {
             fill_state(nullptr);
             announce_to_script(host, 1, "news not heard");
         },
         "error running function `announce_callback': not enough memory\n"},
        {"load",
         [&] {
             fill_state(nullptr);
             load_script(host, "startup.lua");
         },
         "Lua script error in file startup.lua: not enough memory\n"},
        // The hooks are released from the registry first, and the start-up script loaded.
        {"load_another",
         [&] {
             fill_state(nullptr);
             load_script(host, "another.lua");
         },
         "Lua script error in file another.lua: not enough memory\n"},
    };
    script_import_seam import = {};
    import.run_command = run_script_command;
    set_script_import(&import);
    for (const row &r : rows) {
        script_command = [&] {
            r.make();
            unfill_state();
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(hook_key(host, 1, 13), 1) << r.name;
        const std::string errors = testing::internal::GetCapturedStderr();
        const size_t last = errors.rfind(r.error);
        EXPECT_TRUE(last != std::string::npos &&
                    last + std::string(r.error).size() == errors.size())
            << r.name << ": " << errors;
        EXPECT_EQ(lua_gettop(host->lua), 0) << r.name;
    }
}

TEST_F(script_test, TableHelpersSetAndReadFieldsOfTheTableOnTop) {
    write_script("startup.lua", "");
    open_host();
    lua_State *lua = host->lua;
    lua_newtable(lua);
    set_table_int(lua, "count", 12);
    set_table_float(lua, "scale", 0.25f);
    set_table_string(lua, "name", "tori");
    EXPECT_FLOAT_EQ(get_table_number(lua, "count"), 12.0f);
    EXPECT_FLOAT_EQ(get_table_number(lua, "scale"), 0.25f);
    EXPECT_FLOAT_EQ(get_table_number(lua, "missing"), 0.0f);
    EXPECT_EQ(lua_gettop(lua), 1);
    lua_setglobal(lua, "T");
    EXPECT_EQ(value_of("T.name"), "tori");
    EXPECT_EQ(value_of("T.count"), "12");
}

} // namespace

// ---- the scripts the menus open ----

TEST_F(script_test, TheShippedLessonsAndShopLoadFromTheirFoldersOverTheShippedStartup) {
    ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
    open_host();
    for (const char *script :
         {"tutorial/tutorial1.lua", "tutorial/tutorial6.lua", "tutorial/tutorial7.lua",
          "tutorial/tutorial8.lua", "tutorial/fight_uke_v01.lua", "vamushop/vamushop2.lua"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_script(host, script), 0) << script;
        EXPECT_EQ(host->error, 0) << script;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << script;
    }
}

// The lessons' driver: a step done in a frame makes the next one begin in that frame, so a
// key the player presses right after (handled before the next frame) counts for it.
TEST_F(script_test, ALessonsNextStepBeginsInTheFrameItsLastOneIsDone) {
    ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
    open_host();
    ASSERT_EQ(load_script(host, "tutorial/lesson_steps.lua"), 0);
    run(R"(ECHOED = {}
echo = function(text) ECHOED[#ECHOED + 1] = text end
set_color = function() end
draw_quad = function() end
draw_text = function() end
draw_boxed_text = function() end
COUNTER, FIRST_DONE = 0, false
local before
run_lesson("test", "Lesson", {
    {text = "one", done = function() return FIRST_DONE end},
    {text = "two", begin = function() before = COUNTER end,
     done = function() return COUNTER ~= before end},
}, "The end", true))");
    hook_draw2d(host); // the first step begins
    run("FIRST_DONE = true");
    hook_draw2d(host);  // and is done
    run("COUNTER = 1"); // the player's next key
    hook_draw2d(host);
    EXPECT_EQ(value_of("table.concat(ECHOED, '|')"),
              "Lesson: one|Lesson: one - done|Lesson: two - done|The end");
}
