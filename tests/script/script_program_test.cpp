// The real program with scripts of our own under the virtual display: the Lua state lives for
// the whole run (the start-up script runs at start, the match flow's, the camera's, the 2D
// pass's and the chat's hooks fire), a console hook's answer
// decides whether a line shows in the chat, and a start-up script that fails is reported
// while the game runs on; a script's drawing hooks draw a frame of shapes, a texture and text.
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The program with a copy of its data tree in the test's own directory, the start-up script
// replaced by startup.
void install_program(const std::string &startup) {
    int status = -1;
    run_command("cp '" + test_data_dir() + "/../mulkevan' . && cp -rL '" + test_data_dir() +
                    "' data && mkdir -p xdg",
                &status);
    ASSERT_EQ(status, 0);
    write_file("data/script/startup.lua", startup);
}

// Shell conditions for the run below: the camera hook has been noted in hooks.log; the
// caption shows the frame rate (100 frames have been drawn).
const char *const CAMERA_HOOK_NOTED = "grep -q '^camera$' hooks.log 2>/dev/null";
const char *const FRAMES_DRAWN = "[ -n \"$(game_window)\" ]";

// Runs the program with the arguments, leaves the login screen for the game, waits until
// the shell condition holds (at most 30 s), takes a screenshot of its window (shot.png), then
// ends it with SIGTERM; the exit status goes to status.txt.
void run_until(const std::string &condition, const std::string &arguments = "") {
    write_file("run.sh", game_road_helpers() + R"(
XDG_DATA_HOME="$PWD/xdg" HOME="$PWD" SDL_AUDIODRIVER=dummy \
    ./mulkevan -antialiasing 0 )" +
                             arguments + R"( >stdout.txt 2>stderr.txt &
pid=$!
ready() { )" + condition + R"(; }
wait_for_window && leave_login
wait_until ready
sleep 0.5
wait_for_window && import -window "$id" shot.png
stop_game
)");
    int status = -1;
    run_command("sh run.sh", &status);
    ASSERT_EQ(status, 0);
}

// Notes the first call of each hook it names in hooks.log, and every console line with its
// kind. (A script cannot see the state close at exit: it has no finaliser to run then.)
const char *const RECORDING_STARTUP = R"(local log = io.open("hooks.log", "ab")
local seen = {}
for _, name in ipairs({"new_game", "new_mp_game", "enter_frame", "end_game", "leave_game",
                       "enter_freeze", "exit_freeze", "play", "camera", "draw2d"}) do
    set_event_hook(name, function()
        if not seen[name] then
            seen[name] = true
            log:write(name, "\n")
            log:flush()
        end
    end)
end
set_event_hook("console", function(text, kind)
    log:write("console ", kind, ": ", text, "\n")
    log:flush()
end)
)";

TEST(script_program, TheStateLivesForTheRunAndFiresItsHooks) {
    install_program(RECORDING_STARTUP);
    // A mod that does not exist: the game says so in the chat.
    run_until(CAMERA_HOOK_NOTED, "no_such.mkm");
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    // Free play starts (leaving the game there was, then the new game), frames are drawn
    // with the automatic camera.
    std::string log = read_file("hooks.log");
    ASSERT_NE(log.find("leave_game\n"), std::string::npos) << log;
    EXPECT_LT(log.find("leave_game\n"), log.find("new_game\n")) << log;
    EXPECT_NE(log.find("camera\n"), std::string::npos) << log;
    EXPECT_NE(log.find("draw2d\n"), std::string::npos) << log;
    EXPECT_NE(log.find("console 4: Unable to load mod no_such.mkm\n"), std::string::npos) << log;
    EXPECT_EQ(read_file("stderr.txt").find("Lua script error"), std::string::npos)
        << read_file("stderr.txt");
}

TEST(script_program, AConsoleHookThatAnswersOneKeepsTheLineOutOfTheChat) {
    struct row {
        const char *answer;
        bool shown;
    } rows[] = {{"1", false}, {"nil", true}};
    for (const row &r : rows) {
        install_program(std::string("set_event_hook('console', function() return ") + r.answer +
                        " end)");
        // A mod that does not exist: the game says so in the chat, unless the hook hides it.
        run_until(FRAMES_DRAWN, "no_such.mkm");
        ASSERT_EQ(run_command("identify -format '%w %h' shot.png"), "960 540")
            << read_file("stderr.txt");
        if (r.shown)
            EXPECT_GT(chat_notice_pixels("shot.png"), 60) << r.answer;
        else
            EXPECT_LT(chat_notice_pixels("shot.png"), 5) << r.answer;
        run_command("rm -rf data mulkevan xdg *.txt shot.png");
    }
}

TEST(script_program, AFailingStartupScriptIsReportedAndTheGameRunsOn) {
    struct row {
        const char *startup;
        const char *running; // what shows that the game runs on
        const char *error;
    } rows[] = {
        {"this is not Lua", FRAMES_DRAWN,
         "Lua script error in file startup.lua: data/script/startup.lua:1:"},
        {"local log = io.open('hooks.log', 'ab')\n"
         "set_event_hook('camera', function() log:write('camera\\n') log:flush() "
         "error('camera broke') end)",
         CAMERA_HOOK_NOTED, "Lua script error: data/script/startup.lua:2: camera broke\n"},
    };
    for (const row &r : rows) {
        install_program(r.startup);
        run_until(r.running);
        EXPECT_EQ(read_file("status.txt"), "0\n") << r.startup;
        EXPECT_NE(read_file("stderr.txt").find(r.error), std::string::npos)
            << read_file("stderr.txt");
        run_command("rm -rf data mulkevan xdg *.txt hooks.log");
    }
}

// Draws in both hooks: a green sphere in the scene (its window point noted), then in 2D a red
// quad, a quad of an empty texture slot, the cyan texture in white (loaded twice at the first
// frame, once the renderer runs: the same slot), yellow text in the big font and a blue disk.
// The ids and the sphere's point go to drawn.log once 30 frames have been drawn.
const char *const DRAWING_STARTUP = R"(local log = io.open("drawn.log", "wb")
local frames, first, sx, sy = 0
set_event_hook("draw3d", function()
    set_color(0, 1, 0, 1)
    draw_sphere(0, 0, 1, 0.25)
    sx, sy = get_screen_pos(0, 0, 1)
end)
set_event_hook("draw2d", function()
    if not first then
        first = load_texture("cyan.tga")
        log:write(first, " ", load_texture("cyan.tga"), "\n")
    end
    set_color(1, 0, 0, 1)
    draw_quad(100, 100, 80, 60)
    draw_quad(300, 100, 80, 60, 100)
    set_color(1, 1, 1, 1)
    draw_quad(500, 100, 80, 60, first)
    set_color(1, 1, 0, 1)
    draw_text("MULKEVAN", 100, 300, 0)
    set_color(0, 0, 1, 1)
    draw_disk(700, 130, 0, 30, 32, 1, 0, 360, 0)
    frames = frames + 1
    if frames == 30 and sx then
        log:write(sx, " ", sy, "\n")
        log:close()
    end
end)
)";

// The pixels of a region where green stands clearly above red and blue.
long green_pixels(const std::string &image, const std::string &region) {
    return std::stol(run_command("convert " + image + " -crop " + region +
                                 " +repage -fx 'g > r + 0.2 && g > b + 0.2' "
                                 "-format '%[fx:round(mean*w*h)]' info:"));
}

TEST(script_program, TheDrawingHooksDrawShapesTexturesAndTextInTheFrame) {
    install_program(DRAWING_STARTUP);
    int status = -1;
    run_command("convert -size 16x16 xc:'rgb(0,255,255)' -compress None data/script/cyan.tga",
                &status);
    ASSERT_EQ(status, 0);
    run_until("[ \"$(wc -l <drawn.log 2>/dev/null)\" = 2 ]");
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    EXPECT_EQ(read_file("stderr.txt").find("Lua script error"), std::string::npos)
        << read_file("stderr.txt");
    int first = -1, again = -2, sx = 0, sy = 0;
    ASSERT_EQ(std::sscanf(read_file("drawn.log").c_str(), "%d %d %d %d", &first, &again, &sx, &sy),
              4)
        << read_file("drawn.log");
    EXPECT_GE(first, 0);
    EXPECT_EQ(again, first);
    // The quad in its colour; the empty slot's quad draws nothing; the texture's quad.
    EXPECT_GT(region_pixels("shot.png", "80x60+100+100", "rgb(255,0,0)"), 4500);
    EXPECT_LT(region_pixels("shot.png", "80x60+300+100", "rgb(255,0,0)", 40), 10);
    EXPECT_GT(region_pixels("shot.png", "80x60+500+100", "rgb(0,255,255)"), 4500);
    // The text's glyphs and the disk (a circle of radius 30 fills about 2800 pixels).
    EXPECT_GT(region_pixels("shot.png", "300x60+100+300", "rgb(255,255,0)", 30), 300);
    EXPECT_GT(region_pixels("shot.png", "60x60+670+100", "rgb(0,0,255)"), 2000);
    // The sphere around its projected point.
    ASSERT_TRUE(sx > 20 && sx < 940 && sy > 20 && sy < 520) << sx << " " << sy;
    EXPECT_GT(green_pixels("shot.png",
                           "20x20+" + std::to_string(sx - 10) + "+" + std::to_string(sy - 10)),
              150);
}

// The size of a file in bytes (-1 when there is none), without reading it.
long long file_size(const std::string &path) {
    struct stat about;
    return stat(path.c_str(), &about) == 0 ? static_cast<long long>(about.st_size) : -1;
}

// Sets a trap in the globals: the thread's globals table becomes an empty one of its own
// (setfenv(0, t)), whose ARG1 refuses the argument "sprung" and whose remove_hooks is never
// found, each by an error or, with the argument "loop", by never ending (line 2). Every other
// read and write passes through to the globals there were (_G among them, which lifts it).
const char *const TRAP_SCRIPT = R"(local mode, globals = ARG1, getfenv(0)
local function fail() if mode == "loop" then while true do end end error("trapped") end
setfenv(0, setmetatable({}, {
    __index = function(_, key)
        if key == "remove_hooks" then fail() end
        return globals[key]
    end,
    __newindex = function(_, key, value)
        if key == "ARG1" and value == "sprung" then fail() end
        globals[key] = value
    end,
}))
io.stderr:write("trap.lua ", mode, ": set\n")
)";

// Scripts that froze, crashed or flooded the game from inside the libraries, in a read that
// never ends, in a game command that waits or through the game's own calls into the state,
// each typed in the chat during a match (a script loaded with "ls", hooks removed with "rh"),
// one after the other in one run: each ends with its error, and after it the frames go on (the
// start-up script's camera hook counts them in frames.txt); one TERM ends the game while the
// last one's hook still runs, and what the errors printed stays small. The game's standard
// input is a pipe that never answers, and lone.fifo a FIFO that no one writes.
TEST(script_program, HostileScriptsLoadedInAMatchLeaveTheFramesComing) {
    install_program(R"(FRAMES = FRAMES or 0
set_event_hook("camera", function()
    FRAMES = FRAMES + 1
    if FRAMES % 10 == 0 then
        local f = io.open("frames.txt", "wb")
        f:write(FRAMES)
        f:close()
    end
end))");
    struct row {
        std::string name, script; // written as data/script/<name>; no name: none
        // Typed in the chat ("/ls <name>" when none), and what the error line it makes (or the
        // trap's line) begins with (when none, the line of a failed chunk or draw2d hook).
        std::string line = {}, mark = {};
    };
    std::vector<row> rows = {
        {"backtrack.lua", "set_event_hook('draw2d', function() "
                          "string.find(string.rep('a', 400), '.-.-.-.-b') end)"},
        {"proxy.lua", "local p = newproxy(true) getmetatable(p).__gc = function() while true "
                      "do end end p = nil collectgarbage()"},
        {"doubling.lua",
         "local s = string.rep('x', 1048576) for i = 1, 12 do s = s:gsub('x', 'xx') end"},
        {"files.lua", "getmetatable(io.stdout).__gc = function() while true do end end "
                      "io.open('dropped.txt', 'w') collectgarbage()"},
        {"zero.lua", "io.open('/dev/zero'):read('*a')"},
        {"strings.lua",
         "local t = {} for i = 1, 200 do t[i] = string.rep('x', 16 * 2^20 - 1) .. i end"},
    };
    // Each of these as a chunk (stem.lua) and as a draw2d hook (stem_hook.lua): unpack's count
    // that overflowed and crashed the game, calls of a C function that the budget did not
    // count, a message of 16 MB raised again in every frame, and reads (of a file or of a
    // chunk's source) that never ended or waited for ever.
    const row cases[] = {
        {"unpack_range", "unpack({}, 0, 2147483647)"},
        {"unpack_start", "assert(pcall(unpack, {1, 2, 3}, -2147483648))"},
        {"foreachi", "local t = {} for i = 1, 2^18 do t[i] = i end "
                     "while true do table.foreachi(t, math.randomseed) end"},
        // 4 MB in the chunk, doubled in each call of the hook up to 16 MB.
        {"flood", "if not FLOOD then FLOOD = ('x'):rep(2^12):rep(2^10) "
                  "elseif #FLOOD < 2^24 then FLOOD = FLOOD .. FLOOD end error(FLOOD)"},
        {"zero_lines", "for line in io.lines('/dev/zero') do end"},
        {"zero_line", "io.open('/dev/zero'):read('*l')"},
        {"zero_input", "io.input('/dev/zero') io.read()"},
        {"fifo", "assert(io.open('lone.fifo'))"},
        {"input", "assert(io.read())"},
        {"fifo_source", "assert(loadfile('lone.fifo'))"},
        {"input_source", "assert(loadfile())"},
    };
    for (const row &c : cases) {
        rows.push_back({c.name + ".lua", c.script});
        rows.push_back(
            {c.name + "_hook.lua", "set_event_hook('draw2d', function() " + c.script + " end)"});
    }
    // Source lexed and a number's text read inside one call, again and again: 4 MB in the
    // chunk, and in the hook a text doubled a frame at a time up to 16 MB (8 MB for the loops).
    const row long_texts[] = {
        {"endless_source.lua", "local s = (' '):rep(2^12):rep(2^10) load(function() return s end)"},
        {"endless_source_hook.lua",
         "local s = ' ' set_event_hook('draw2d', function() "
         "if #s < 2^24 then s = s .. s else load(function() return s end) end end)"},
        {"string_sources.lua",
         "local s = (' '):rep(2^12):rep(2^10) while true do loadstring(s) end"},
        {"string_sources_hook.lua",
         "local s = ' ' set_event_hook('draw2d', function() "
         "if #s < 2^23 then s = s .. s else while true do loadstring(s) end end end)"},
        {"numbers.lua", "local s = ('1'):rep(2^12) for i = 1, 11 do s = s .. s end "
                        "while true do tonumber(s) end"},
        {"numbers_hook.lua",
         "local s = '1' set_event_hook('draw2d', function() "
         "if #s < 2^23 then s = s .. s else while true do tonumber(s) end end end)"},
    };
    rows.insert(rows.end(), std::begin(long_texts), std::end(long_texts));
    // The game's own calls into a trapped globals table: setting ARG1 for a load, looking
    // remove_hooks up. Then the globals are the state's own again.
    const std::string trap_error = "data/script/trap.lua:2: trapped";
    const std::string trap_loop = "data/script/trap.lua:2: script ran past its budget";
    const row trapped[] = {
        {"trap.lua", TRAP_SCRIPT, "/ls trap.lua error", "trap.lua error: set"},
        {"sprung.lua", "", "/ls sprung.lua sprung",
         "Lua script error in file sprung.lua: " + trap_error},
        {"", "", "/rh x", "Lua script error: " + trap_error},
        {"trap.lua", TRAP_SCRIPT, "/ls trap.lua loop", "trap.lua loop: set"},
        {"sprung.lua", "", "/ls sprung.lua sprung",
         "Lua script error in file sprung.lua: " + trap_loop},
        {"", "", "/rh x", "Lua script error: " + trap_loop},
        {"lifted.lua", "setfenv(0, _G) io.stderr:write('trap lifted\\n')", "/ls lifted.lua",
         "trap lifted"},
    };
    rows.insert(rows.end(), std::begin(trapped), std::end(trapped));
    // Last, a hundred connects in one call to a listener whose backlog is full, each of which
    // would wait the whole connect time-out (5 s): the hook still runs when the TERM comes.
    const full_backlog_listener backlogged;
    ASSERT_NE(backlogged.address(), "");
    const std::string connects =
        "for i = 1, 100 do run_cmd('connect " + backlogged.address() + "') end";
    rows.push_back({"connects.lua", connects});
    rows.push_back(
        {"connects_hook.lua", "set_event_hook('draw2d', function() " + connects + " end)"});
    // The game starts with the silent pipe as its standard input, and keeps no other end.
    write_file("silent_input.sh", "exec \"$@\" <&3 3<&-\n");
    std::string lines;
    for (row &r : rows) {
        if (r.line.empty()) r.line = "/ls " + r.name;
        if (r.mark.empty())
            r.mark = r.script.find("set_event_hook('draw2d'") != std::string::npos
                         ? "Lua script error: data/script/" + r.name + ":"
                         : "Lua script error in file " + r.name + ": ";
        if (!r.name.empty()) write_file("data/script/" + r.name, r.script);
        lines += r.line + "\t" + r.mark + "\n";
    }
    write_file("rows.txt", lines);
    write_file("run.sh", game_road_helpers() + R"sh(
frames() { cat frames.txt 2>/dev/null || echo 0; }
mkfifo lone.fifo silent.fifo && exec 3<>silent.fifo || exit 1
launch="sh silent_input.sh"
start_game -antialiasing 0
wait_for_window && leave_login && start_free_play || exit 1
tab=$(printf '\t')
while IFS=$tab read -r line mark <&4; do
    before=$(wc -l <stderr.txt)
    type_line "$line"
    if wait_until 'tail -n +$((before + 1)) stderr.txt | grep -qF "$mark"' &&
        after=$(frames) && wait_until '[ "$(frames)" -ge $((after + 30)) ]'; then
        echo "$line: frames" >>results.txt
    else
        echo "$line: stopped" >>results.txt
        kill -KILL "$pid"
        exit 1
    fi
done 4<rows.txt
shot shot.png
stop_game
)sh");
    int status = -1;
    run_command("sh run.sh", &status);
    const std::string results = read_file("results.txt");
    // The errors of the hooks print in every frame, each cut to its first kilobyte: a megabyte
    // holds them all.
    const std::string errors = run_command("head -c 1048576 stderr.txt");
    EXPECT_EQ(status, 0) << results << errors;
    for (const row &r : rows) {
        EXPECT_NE(results.find(r.line + ": frames\n"), std::string::npos) << results;
        EXPECT_NE(errors.find(r.mark), std::string::npos) << r.line << ": " << errors;
    }
    // The floods were raised, not ended by the budget or the memory.
    for (const char *flood : {"Lua script error in file flood.lua: data/script/flood.lua:1: xxxx",
                              "Lua script error: data/script/flood_hook.lua:1: xxxx"})
        EXPECT_NE(errors.find(flood), std::string::npos) << errors;
    const long long printed = file_size("stderr.txt");
    EXPECT_GT(printed, 0);
    EXPECT_LT(printed, 1 << 20);
    EXPECT_EQ(errors.find("PANIC"), std::string::npos) << errors;
    EXPECT_EQ(read_file("status.txt"), "0\n") << errors;
}

} // namespace
