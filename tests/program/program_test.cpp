// The program's spine: the first command-line scan, the frame-time clamp and the limiter, the
// frame update's counters, its menu scrolling and the restarts marked due, the init
// callback's start paths, the event dispatch, the creation and teardown orders, a run that
// has no window and the run's sounds, in this process under the virtual display; the usage
// text, starts without a window, a run stopped by SIGTERM, the settings across two runs and
// the caption from the real program.
#include "core/content/game_rules.h"
#include "core/match/game_step.h"
#include "core/match/ghost_preview.h"
#include "core/match/shop_scene.h"
#include "core/record/replay_store.h"
#include "core/replay/replay_list.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "display_model.h"
#include "gui/chat/chat_log.h"
#include "gui/console/console_seams.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/menu_list.h"
#include "held_downloader.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/customs/customs_import.h"
#include "online/game_server.h"
#include "online/login_file.h"
#include "online/room_list.h"
#include "online/room_watch.h"
#include "platform/dirs.h"
#include "platform/input_lines.h"
#include "platform/options.h"
#include "platform/shell_open.h"
#include "platform/wide_text.h"
#include "program/command_line.h"
#include "program/frame_update.h"
#include "program/game_main.h"
#include "program/gui_wiring.h"
#include "program/profile_start.h"
#include "program/program_objects.h"
#include "program/run_loop.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/render_seam.h"
#include "sound/sound_effects.h"
#include "window_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> calls; // what the recorders saw, in order

void note(const std::string &what) {
    calls.push_back(what);
}

int count_of(const std::string &what) {
    int n = 0;
    for (const std::string &c : calls) n += c == what;
    return n;
}

std::string joined_calls() {
    std::string steps;
    for (const std::string &c : calls) steps += (steps.empty() ? "" : ";") + c;
    return steps;
}

bool file_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// Takes the lines of the current chat tab, oldest first, into the calls as "text /kind" and
// empties the log: the messages the program printed, in their place among the calls.
void take_chat_lines() {
    const chat_tab &tab = get_chat_tab_record(get_chat_tab());
    for (int i = 0; i < tab.count; ++i) {
        const int at = (tab.head - tab.count + 1 + i + CHAT_RING_LINES) % CHAT_RING_LINES;
        char text[CHAT_LINE_UNITS];
        wide_to_str(text, sizeof text, tab.lines[at].text);
        note(std::string(text) + " /" + std::to_string(tab.lines[at].kind));
    }
    chat_clear_all();
}

// The options these tests change back to theirs, and no calls noted (the test main puts the
// seams back to their defaults).
void reset_program_state() {
    option_table[OPT_WIDTH].value = 960;
    option_table[OPT_HEIGHT].value = 540;
    option_table[OPT_FULLSCREEN].value = 0;
    option_table[OPT_NORELOAD].value = 1;
    option_table[OPT_FRAMERATE].value = 30;
    chat_clear_all();
    calls.clear();
}

class program_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        reset_program_state();
    }
    void TearDown() override {
        reset_program_state();
        window_test::TearDown();
    }
};

// ---- the first scan ----

struct scan_row {
    std::vector<const char *> args; // after the program name
    int width;
    int height;
    int noreload;
    const char *replay; // null: none
    int replay_count;
    const char *mod;
    int mod_count;
    const char *errors; // the standard error stream
};

TEST_F(program_test, FirstScanTakesReplaysModsAndOptionRows) {
    const scan_row rows[] = {
        // A number is read from the next argument, which is then examined on its own.
        {{"-width", "800"}, 800, 540, 1, nullptr, 0, nullptr, 0, ""},
        {{"-width", "1024", "-height", "600"}, 1024, 600, 1, nullptr, 0, nullptr, 0, ""},
        // A size outside the window's bounds is refused and the size stays.
        {{"-width", "100000", "-height", "240"},
         960,
         540,
         1,
         nullptr,
         0,
         nullptr,
         0,
         "Refusing -width 100000: the window width must be 321 to 2047\n"
         "Refusing -height 240: the window height must be 241 to 2047\n"},
        // Only the text after the first character is compared.
        {{"xwidth", "800"}, 800, 540, 1, nullptr, 0, nullptr, 0, ""},
        // A trailing row that wants a number changes nothing.
        {{"-height", "300", "-width"}, 960, 300, 1, nullptr, 0, nullptr, 0, ""},
        // A row without a number counts up.
        {{"-noreload", "-noreload"}, 960, 540, 3, nullptr, 0, nullptr, 0, ""},
        {{"-nosuchoption", "12"}, 960, 540, 1, nullptr, 0, nullptr, 0, ""},
        // Replays: at least five characters, exact case; the last of several counts.
        {{"-a.rpl"}, 960, 540, 1, "-a.rpl", 1, nullptr, 0, ""},
        {{".rpl"}, 960, 540, 1, nullptr, 0, nullptr, 0, ""},
        {{"A.RPL"}, 960, 540, 1, nullptr, 0, nullptr, 0, ""},
        {{"first.rpl", "second.rpl"}, 960, 540, 1, "second.rpl", 2, nullptr, 0, ""},
        {{"sumo.mkm"}, 960, 540, 1, nullptr, 0, "sumo.mkm", 1, "Using mod sumo.mkm\n"},
        {{"a.mkm", "-width", "640", "b.mkm", "fight.rpl"},
         640,
         540,
         1,
         "fight.rpl",
         1,
         "b.mkm",
         2,
         "Using mod a.mkm\nUsing mod b.mkm\n"},
    };
    for (const scan_row &row : rows) {
        std::string trace;
        for (const char *a : row.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        reset_program_state();
        std::vector<const char *> argv = {"mulkevan"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(scan_command_line(static_cast<int>(argv.size()), argv.data()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.errors);
        EXPECT_EQ(option_table[OPT_WIDTH].value, row.width);
        EXPECT_EQ(option_table[OPT_HEIGHT].value, row.height);
        EXPECT_EQ(option_table[OPT_NORELOAD].value, row.noreload);
        EXPECT_STREQ(command_line_replay(), row.replay);
        EXPECT_EQ(command_line_replay_count(), row.replay_count);
        EXPECT_STREQ(command_line_mod(), row.mod);
        EXPECT_EQ(command_line_mod_count(), row.mod_count);
    }
}

TEST_F(program_test, APathLongerThan255CharactersIsRefusedNotCut) {
    // 255 characters fit whole; one more is refused before anything looks at it, so the
    // path kept is never a cut copy naming another file.
    const std::string fits_replay = std::string(251, 'r') + ".rpl";
    const std::string fits_mod = std::string(251, 'm') + ".mkm";
    const std::string long_replay = std::string(252, 'r') + ".rpl";
    const std::string long_mod = std::string(400, 'm') + ".mkm";
    const char *fitting[] = {"mulkevan", fits_replay.c_str(), fits_mod.c_str()};
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan_command_line(3, fitting), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Using mod " + fits_mod + "\n");
    EXPECT_EQ(std::string(command_line_replay()), fits_replay);
    EXPECT_EQ(std::string(command_line_mod()), fits_mod);

    const char *argv[] = {"mulkevan", "kept.rpl", "kept.mkm", long_replay.c_str(),
                          long_mod.c_str()};
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan_command_line(5, argv), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Using mod kept.mkm\n"
                      "Refusing replay " +
                          std::string(80, 'r') +
                          "...: longer than 255 characters\n"
                          "Refusing mod " +
                          std::string(80, 'm') + "...: longer than 255 characters\n");
    EXPECT_STREQ(command_line_replay(), "kept.rpl");
    EXPECT_EQ(command_line_replay_count(), 1);
    EXPECT_STREQ(command_line_mod(), "kept.mkm");
    EXPECT_EQ(command_line_mod_count(), 1);

    // A new scan forgets what the last one found.
    const char *none[] = {"mulkevan"};
    scan_command_line(1, none);
    EXPECT_EQ(command_line_replay(), nullptr);
    EXPECT_EQ(command_line_replay_count(), 0);
}

TEST_F(program_test, TheUsageEndsTheScanWithOneAndTheProcessGoesOn) {
    const char *argv[] = {"mulkevan", "a.mkm", "-h", "b.mkm", "-width", "800"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan_command_line(6, argv), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("3.9\nMulkevan - turn-based ragdoll fighting\n\nUsage: mulkevan ", 0), 0u)
        << out;
    EXPECT_NE(out.find("\n   -width 960\n"), std::string::npos) << out;
    // Nothing after the request is taken.
    EXPECT_EQ(errors, "Using mod a.mkm\n");
    EXPECT_STREQ(command_line_mod(), "a.mkm");
    EXPECT_EQ(option_table[OPT_WIDTH].value, 960);

    const char *none[] = {"mulkevan"};
    EXPECT_EQ(scan_command_line(1, none), 0);
}

TEST_F(program_test, ANumberThatIsNotAWholeInt32IsRefusedWithTheUsage) {
    const std::vector<std::vector<const char *>> rows = {
        {"-width", "-height", "600"}, {"-width", "a.rpl"},      {"-hud", "12x"},
        {"-hud", "2147483648"},       {"-hud", "-99999999999"}, {"-framerate", ""},
    };
    for (const std::vector<const char *> &args : rows) {
        SCOPED_TRACE(std::string(args[0]) + " " + args[1]);
        reset_program_state();
        std::vector<const char *> argv = {"mulkevan"};
        argv.insert(argv.end(), args.begin(), args.end());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(scan_command_line(static_cast<int>(argv.size()), argv.data()), 1);
        std::string errors = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(errors, "Not a whole number for " + std::string(args[0]) + ": " + args[1] + "\n");
        EXPECT_EQ(out.rfind("3.9\n", 0), 0u) << out;
        EXPECT_NE(out.find("Usage: mulkevan "), std::string::npos) << out;
        EXPECT_EQ(option_table[OPT_WIDTH].value, 960);
        EXPECT_EQ(command_line_replay(), nullptr); // the scan ended there
    }
}

TEST_F(program_test, AReplayThatIsNoRegularFileIsRefusedUnopened) {
    ASSERT_EQ(mkfifo("pipe.rpl", 0644), 0);
    ASSERT_EQ(mkdir("folder.rpl", 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", "device.rpl"), 0);
    write_file("good.rpl", "#\n");
    const char *argv[] = {"mulkevan", "good.rpl", "pipe.rpl", "folder.rpl", "device.rpl"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan_command_line(5, argv), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Refusing replay pipe.rpl: not a regular file\n"
              "Refusing replay folder.rpl: not a regular file\n"
              "Refusing replay device.rpl: not a regular file\n");
    EXPECT_STREQ(command_line_replay(), "good.rpl");
    EXPECT_EQ(command_line_replay_count(), 1);

    // A replay not there yet is kept: opening it reports it.
    const char *missing[] = {"mulkevan", "later.rpl"};
    EXPECT_EQ(scan_command_line(2, missing), 0);
    EXPECT_STREQ(command_line_replay(), "later.rpl");
}

TEST_F(program_test, ARelativeReplayIsAnchoredToTheDirectoryItWasGivenIn) {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const char *relative[] = {"mulkevan", "sub/fight.rpl"};
    scan_command_line(2, relative);
    EXPECT_EQ(anchor_command_line_replay(), 0);
    EXPECT_EQ(std::string(command_line_replay()), std::string(here) + "/sub/fight.rpl");

    const char *absolute[] = {"mulkevan", "/srv/fight.rpl"};
    scan_command_line(2, absolute);
    EXPECT_EQ(anchor_command_line_replay(), 0);
    EXPECT_STREQ(command_line_replay(), "/srv/fight.rpl");

    // A path that would pass 255 characters once anchored is dropped, never cut.
    std::string long_replay = std::string(250, 'r') + ".rpl";
    const char *too_long[] = {"mulkevan", long_replay.c_str()};
    scan_command_line(2, too_long);
    testing::internal::CaptureStderr();
    EXPECT_EQ(anchor_command_line_replay(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Refusing replay " + long_replay),
              std::string::npos);
    EXPECT_EQ(command_line_replay(), nullptr);

    const char *none[] = {"mulkevan"};
    scan_command_line(1, none);
    EXPECT_EQ(anchor_command_line_replay(), 0);
    EXPECT_EQ(command_line_replay(), nullptr);
}

// ---- the real program ----

std::string program_dir() {
    return test_data_dir() + "/..";
}

// The program and its data tree in the current (the test's own) directory: the program
// makes its own directory current, so it keeps its files here.
void install_program() {
    int status = -1;
    run_command("cp '" + program_dir() + "/mulkevan' . && ln -s '" + test_data_dir() +
                    "' data && mkdir -p xdg",
                &status);
    ASSERT_EQ(status, 0);
}

// The environment every run of the program here gets: its own data home, dummy audio.
const char *const RUN_ENV = "XDG_DATA_HOME=\"$PWD/xdg\" HOME=\"$PWD\" SDL_AUDIODRIVER=dummy ";

TEST_F(program_test, HelpPrintsTheUsageWithEveryOptionAndEndsWithStatusOne) {
    install_program();
    std::string expected = "3.9\nMulkevan - turn-based ragdoll fighting\n\n"
                           "Usage: mulkevan [options] [<replay.rpl>]\n\nOptions:\n";
    int rows = 0;
    for (int i = 0; option_table[i].name; ++i, ++rows) {
        const option_row &row = option_table[i];
        // The value shown is the current one: -width 800 comes before -h.
        int value = i == OPT_WIDTH ? 800 : row.value;
        expected += "   -" + std::string(row.name) +
                    (row.has_arg ? " " + std::to_string(value) : std::string()) + "\n";
    }
    EXPECT_EQ(rows, 66);
    for (const char *switch_text : {"-h", "-help"}) {
        SCOPED_TRACE(switch_text);
        int status = -1;
        std::string out = run_command(std::string(RUN_ENV) + "./mulkevan -width 800 " +
                                          switch_text + " 2>stderr.txt",
                                      &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(program_test, NoDisplayEndsTheProgramWithOneClearLine) {
    install_program();
    int status = -1;
    run_command(std::string("env -u DISPLAY -u SDL_VIDEODRIVER ") + RUN_ENV +
                    "./mulkevan 2>stderr.txt",
                &status);
    EXPECT_EQ(status, 1);
    std::string errors = read_file("stderr.txt");
    const std::string line = "No display: set DISPLAY or run under xvfb-run\n";
    ASSERT_GE(errors.size(), line.size()) << errors;
    EXPECT_EQ(errors.substr(errors.size() - line.size()), line) << errors;
    EXPECT_EQ(errors.find("No display"), errors.size() - line.size()) << errors;
}

// The last line of text, without its line end.
std::string last_line(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

int count_in(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(program_test, AStartWithoutAWindowEndsWithStatusOneAndItsReasonOnce) {
    install_program();
    struct start_row {
        const char *environment; // before the program's own
        const char *arguments;
        const char *reason; // the last line on the standard error stream: this, ": " and SDL's
    };
    const start_row rows[] = {
        {"SDL_VIDEODRIVER=nosuchdriver ", "", "Unable to initialize SDL"},
        {"SDL_VIDEODRIVER=dummy ", "", "Unable to create OpenGL screen"},
    };
    for (const start_row &row : rows) {
        SCOPED_TRACE(std::string(row.environment) + row.arguments);
        int status = -1;
        run_command(std::string(row.environment) + RUN_ENV + "./mulkevan" + row.arguments +
                        " 2>stderr.txt",
                    &status);
        EXPECT_EQ(status, 1);
        std::string errors = read_file("stderr.txt");
        std::string reason = std::string(row.reason) + ": ";
        std::string last = last_line(errors);
        EXPECT_EQ(last.rfind(reason, 0), 0u) << errors;
        EXPECT_GT(last.size(), reason.size()) << errors;
        EXPECT_EQ(count_in(errors, row.reason), 1) << errors;
        // The run never began: the settings file and the history stay as they were.
        EXPECT_FALSE(file_exists("default.cfg"));
        EXPECT_FALSE(file_exists("history.log"));
    }
}

// Starts the program (command: how), waits for the caption that shows the frame rate (100
// frames have been drawn then), notes the caption and the window's size, leaves the login
// screen for the game, then sends SIGTERM and notes the exit status.
// at_caption: shell lines run once the window is found, with its id in $id.
void run_until_caption_then_sigterm(const std::string &command = "./mulkevan",
                                    const std::string &at_caption = "") {
    write_file("run.sh", game_road_helpers() + RUN_ENV + command + R"( >stdout.txt 2>stderr.txt &
pid=$!
if wait_for_window; then
    xprop -id "$id" WM_NAME >caption.txt
    xwininfo -id "$id" >window.txt
    leave_login
)" + at_caption + R"(
fi
stop_game
)");
    int status = -1;
    run_command("sh run.sh", &status);
    ASSERT_EQ(status, 0);
}

TEST_F(program_test, RunShowsTheCaptionAndEndsCleanlyOnSigterm) {
    install_program();
    run_until_caption_then_sigterm();
    std::string caption = read_file("caption.txt");
    EXPECT_TRUE(testing::internal::RE::PartialMatch(
        caption, testing::internal::RE("^WM_NAME\\(STRING\\) = \"MULKEVAN .*fps:[0-9]+\"\n$")))
        << caption << read_file("stderr.txt");
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    std::string settings = read_file("default.cfg");
    EXPECT_EQ(settings.rfind("#Automatically generated from Setup. Don't edit\r\n", 0), 0u)
        << settings;
    EXPECT_NE(settings.find("width \"960\"\r\n"), std::string::npos) << settings;
    EXPECT_TRUE(file_exists("history.log"));
    // No replay directory: free play, said once.
    EXPECT_NE(read_file("stderr.txt").find("No replays found in replay/\n"), std::string::npos);
}

struct signal_case {
    const char *name;
    bool held;           // the main thread held inside a frame before the signals
    const char *signals; // sent in order, a second apart
    const char *status;  // the run's exit status
};

TEST_F(program_test, ASecondQuitSignalEndsAStuckFrameAtOnceAndOneQuitsCleanly) {
    const signal_case cases[] = {
        {"two SIGTERMs in a stuck frame", true, "TERM TERM", "143\n"},
        {"SIGTERM, then SIGINT in a stuck frame", true, "TERM INT", "130\n"},
        {"one SIGTERM, idle", false, "TERM", "0\n"},
        {"one SIGINT, idle", false, "INT", "0\n"},
    };
    install_program();
    // The hold comes from the test's own module; the shipped program knows nothing of it.
    EXPECT_EQ(run_command("grep -c MK_FRAME_HOLD mulkevan"), "0\n");
    for (const signal_case &c : cases) {
        SCOPED_TRACE(c.name);
        run_command("rm -f default.cfg history.log hold hold.held hold.released status.txt "
                    "running.txt");
        write_file("run.sh", game_road_helpers() + "held=" + (c.held ? "1" : "0") + " signals='" +
                                 c.signals + "' hook='" + MK_FRAME_HOLD_LIB + "'\n" + R"(
# The game has SIGINT as a terminal gives it, not ignored as a shell's background command has
# it, and the hold preloaded.
launch="env --default-signal=INT LD_PRELOAD=$hook MK_FRAME_HOLD=$PWD/hold"
start_game
running() { ps -o stat= -p "$pid" | grep -qv Z; }
if wait_for_window; then
    if [ "$held" = 1 ]; then
        touch hold
        wait_until '[ -e hold.held ]'
    fi
    # A signal but the last gets a second in which the game must not end; after the last
    # the game is given long enough to end on a busy machine (30 s at most).
    set -- $signals
    while [ $# -gt 0 ]; do
        kill -"$1" "$pid"
        if [ $# -gt 1 ]; then sleep 1; else wait_until '! running'; fi
        running && echo "$1" >>running.txt
        shift
    done
fi
wait "$pid"
echo $? >status.txt
)");
        int status = -1;
        run_command("sh run.sh", &status);
        ASSERT_EQ(status, 0);
        const std::string errors = read_file("stderr.txt");
        EXPECT_EQ(read_file("status.txt"), c.status) << errors;
        if (c.held) {
            // The first signal left the stuck frame as it was; the second ended the program
            // before the frame did.
            EXPECT_TRUE(file_exists("hold.held"));
            EXPECT_FALSE(file_exists("hold.released"));
            EXPECT_EQ(read_file("running.txt"), "TERM\n");
            EXPECT_NE(errors.find("A second quit signal: ending at once\n"), std::string::npos)
                << errors;
        } else {
            // The clean quit, with the run's saves.
            EXPECT_EQ(read_file("running.txt"), "");
            EXPECT_TRUE(file_exists("default.cfg"));
            EXPECT_TRUE(file_exists("history.log"));
        }
    }
}

TEST_F(program_test, TheUsageOrARefusedNumberTouchesNothing) {
    install_program();
    for (const char *arguments : {" -h", " -help", " -width 12x", " fight.rpl -hud 2147483648"}) {
        SCOPED_TRACE(arguments);
        int status = -1;
        std::string out =
            run_command(std::string(RUN_ENV) + "./mulkevan" + arguments + " 2>stderr.txt", &status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(out.find("Usage: mulkevan "), std::string::npos) << out;
        // No settings, history, program directories, per-user directory or desktop files.
        EXPECT_EQ(run_command("ls -A"), "data\nmulkevan\nstderr.txt\nxdg\n");
        EXPECT_EQ(run_command("ls -A xdg"), "");
    }
}

TEST_F(program_test, AFirstStartMakesTheProgramsDirectoriesAndReportsNoFailure) {
    install_program();
    run_until_caption_then_sigterm();
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    std::string errors = read_file("stderr.txt");
    for (const char *failure :
         {"unable to open", "Unable to open", "failed to open", "cant open the directory",
          "Unable to make", "failed to load texture"})
        EXPECT_EQ(errors.find(failure), std::string::npos) << failure << "\n" << errors;
    for (const char *dir : {"replay", "autosave", "screenshots", "raytrace"}) {
        struct stat st;
        EXPECT_TRUE(stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) << dir;
    }
    // The profile's start named the version in the caption.
    EXPECT_NE(read_file("caption.txt").find("\"MULKEVAN 3.9-beta2 fps:"), std::string::npos)
        << read_file("caption.txt");
    // What the run writes at its end, it could write.
    EXPECT_TRUE(file_exists("default.cfg"));
    EXPECT_TRUE(file_exists("history.log"));
}

TEST_F(program_test, TheStartLoadsTheInterfaceImagesItFindsAndNamesTheOthers) {
    // The shipped data but for its textures directory, and one of this test's own: a PNG logo
    // and a TGA indicator; the other interface images are missing.
    int status = -1;
    run_command("cp '" + program_dir() + "/mulkevan' . && mkdir -p xdg data/textures && find '" +
                    test_data_dir() + "' -mindepth 1 -maxdepth 1 ! -name textures " +
                    "-exec ln -s {} data/ ';' && convert -size 64x32 xc:orange " +
                    "PNG32:data/textures/logo.png",
                &status);
    ASSERT_EQ(status, 0);
    std::string indicator = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};
    write_file("data/textures/indicator.tga", indicator);
    run_until_caption_then_sigterm();
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    const std::string errors = read_file("stderr.txt");
    for (const char *missing : {"splatt1", "background", "header", "av_shadow"})
        EXPECT_NE(
            errors.find(std::string("failed to load texture data/textures//") + missing + "\n"),
            std::string::npos)
            << missing << "\n"
            << errors;
    EXPECT_EQ(errors.find("/logo"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("/indicator"), std::string::npos) << errors;
}

TEST_F(program_test, AStartFromAnotherDirectoryOpensItsRelativeReplayInATooWideWindow) {
    install_program();
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    write_file("elsewhere/fight.rpl", "# a replay\n");
    // The program's own directory holds no such file: only the user's directory does.
    run_until_caption_then_sigterm(
        "sh -c 'cd elsewhere && exec ../mulkevan -width 100000 fight.rpl'");
    std::string errors = read_file("stderr.txt");
    EXPECT_EQ(read_file("status.txt"), "0\n") << errors;
    EXPECT_EQ(errors.find("Unable to open"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Refusing -width 100000: the window width must be 321 to 2047\n"),
              std::string::npos)
        << errors;
    std::string window = read_file("window.txt");
    EXPECT_NE(window.find("Width: 960\n"), std::string::npos) << window;
}

TEST_F(program_test, SettingsWrittenByOneRunAreReadByTheNext) {
    install_program();
    run_until_caption_then_sigterm();
    ASSERT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    std::string settings = read_file("default.cfg");
    size_t width = settings.find("width \"960\"");
    size_t height = settings.find("height \"540\"");
    ASSERT_NE(width, std::string::npos) << settings;
    ASSERT_NE(height, std::string::npos) << settings;
    settings.replace(width, 11, "width \"640\"");
    settings.replace(settings.find("height \"540\""), 12, "height \"400\"");
    write_file("default.cfg", settings);

    run_until_caption_then_sigterm();
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    std::string window = read_file("window.txt");
    EXPECT_NE(window.find("Width: 640\n"), std::string::npos) << window;
    EXPECT_NE(window.find("Height: 400\n"), std::string::npos) << window;
    settings = read_file("default.cfg");
    EXPECT_NE(settings.find("width \"640\"\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("height \"400\"\r\n"), std::string::npos) << settings;
}

// The program started with line in its "profile.mks", on a virtual display of its own with
// that screen (WxHxD); once its window shows the frame rate, the window's xwininfo goes to
// window.txt and SIGTERM ends the run, its exit status in status.txt.
void run_with_profile_line(const std::string &line, const std::string &screen) {
    write_file("profile.mks", line + "\n");
    write_file("run.sh", game_road_helpers() + R"(start_game
if wait_for_window; then xwininfo -id "$id" >window.txt; fi
stop_game
)");
    int status = -1;
    run_command("MK_TEST_SCREEN=" + screen + " '" + test_source_dir() +
                    "/tests/support/run-gl.sh' sh run.sh",
                &status);
    ASSERT_EQ(status, 0);
}

// The number after label in xwininfo's text ("" when it is not there).
std::string xwininfo_value(const std::string &info, const std::string &label) {
    size_t at = info.find(label);
    if (at == std::string::npos) return "";
    at += label.size();
    return info.substr(at, info.find('\n', at) - at);
}

TEST_F(program_test, AResolutionLineInTheProfileNeverEndsTheRun) {
    struct case_row {
        const char *line;
        const char *screen;
        std::vector<std::string> sizes; // the window's size after it, any one of them
    };
    const case_row cases[] = {
        // Refused with the usage: an X error ended the program at once, without its saves.
        {"resolution 99999 99999", "1024x768x24", {"960x540"}},
        // The largest size taken, on a smaller screen: the window has it or, when its reset
        // fails, keeps the mode it had.
        {"resolution 2047 2047", "1280x1024x24", {"2047x2047", "960x540"}},
    };
    install_program();
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.line);
        run_command("rm -f default.cfg history.log window.txt status.txt");
        run_with_profile_line(c.line, c.screen);
        const std::string errors = read_file("stderr.txt");
        EXPECT_EQ(read_file("status.txt"), "0\n") << errors;
        const std::string window = read_file("window.txt");
        const std::string width = xwininfo_value(window, "Width: ");
        const std::string height = xwininfo_value(window, "Height: ");
        EXPECT_NE(std::find(c.sizes.begin(), c.sizes.end(), width + "x" + height), c.sizes.end())
            << window << errors;
        // The run's saves: the settings with the window's size, and the history.
        const std::string settings = read_file("default.cfg");
        EXPECT_NE(settings.find("width \"" + width + "\"\r\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("height \"" + height + "\"\r\n"), std::string::npos) << settings;
        EXPECT_TRUE(file_exists("history.log"));
    }
}

// How many pixels of an 8-bit RGB image have the hue of a colour: the pixel, taken as a
// vector, within a small angle of it (light and shade change its length, not its direction).
int pixels_of_hue(const std::string &rgb, const float color[3]) {
    int count = 0;
    const double cc = color[0] * color[0] + color[1] * color[1] + color[2] * color[2];
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const double p[3] = {double(uint8_t(rgb[i])), double(uint8_t(rgb[i + 1])),
                             double(uint8_t(rgb[i + 2]))};
        const double dot = p[0] * color[0] + p[1] * color[1] + p[2] * color[2];
        const double pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (pp > 400 && dot > 0.999 * std::sqrt(pp * cc)) ++count;
    }
    return count;
}

TEST_F(program_test, TheDefaultMatchShowsBothFightersInTheirOwnColours) {
    install_program();
    // The window as X shows it, grabbed by ImageMagick once the game has drawn its frames.
    run_until_caption_then_sigterm("./mulkevan",
                                   "    import -window \"$id\" -depth 8 rgb:shot.rgb\n"
                                   "    import -window \"$id\" shot.png\n");
    const std::string shot = read_file("shot.rgb");
    ASSERT_EQ(shot.size(), size_t(960 * 540 * 3)) << read_file("stderr.txt");
    // Each fighter's torso in its colour (dark red, dark blue); its limbs white; the ground.
    const float fighter0[3] = {0.58f, 0, 0}, fighter1[3] = {0.16f, 0.66f, 0.86f};
    const float ground[3] = {0.72f, 0.66f, 0.55f};
    EXPECT_GT(pixels_of_hue(shot, fighter0), 20); // seen from the side: a strip of chest
    EXPECT_GT(pixels_of_hue(shot, fighter1), 20);
    EXPECT_GT(pixels_of_hue(shot, ground), 960 * 540 / 2);
    EXPECT_EQ(run_command("identify -format '%w %h' shot.png"), "960 540");
}

TEST_F(program_test, ACustomisedFighterShowsItsColours) {
    install_program();
    // The default set beside the program, and uke's own folder: every body part green.
    int status = -1;
    run_command("mkdir -p custom/uke && ln -s '" + program_dir() + "/custom/vamu' custom/vamu",
                &status);
    ASSERT_EQ(status, 0);
    std::string colours = "BODCOL 0;";
    for (int part = 0; part < 21; ++part) colours += std::to_string(part) + " 10 ";
    write_file("custom/uke/item.dat", colours + "\r\n");
    // Without the HUD, whose names and scores stand in the fighters' own colours.
    run_until_caption_then_sigterm("./mulkevan -hud 0",
                                   "    import -window \"$id\" -depth 8 rgb:shot.rgb\n");
    const std::string shot = read_file("shot.rgb");
    ASSERT_EQ(shot.size(), size_t(960 * 540 * 3)) << read_file("stderr.txt");
    EXPECT_EQ(read_file("stderr.txt").find("failed to load texture"), std::string::npos)
        << read_file("stderr.txt");
    // Uke's body is green where it used to be dark blue; the item file is left as it was.
    const float green[3] = {0, 1, 0}, fighter1[3] = {0.16f, 0.66f, 0.86f};
    EXPECT_GT(pixels_of_hue(shot, green), 200);
    EXPECT_LT(pixels_of_hue(shot, fighter1), 5);
    EXPECT_EQ(read_file("custom/uke/item.dat"), colours + "\r\n");
}

TEST_F(program_test, WithShadersOnTheShaderPathStartsAndRecordsItsCapabilityLine) {
    // The data tree entry by entry, so the capability file lands in this test's own folder.
    int status = -1;
    // A capability file that an earlier run left in the program's tree is not taken along.
    run_command("cp '" + program_dir() + "/mulkevan' . && mkdir -p xdg data && for f in '" +
                    test_data_dir() +
                    "'/*; do [ \"${f##*/}\" = stats.dat ] || ln -s \"$f\" data/; done",
                &status);
    ASSERT_EQ(status, 0);
    run_until_caption_then_sigterm("./mulkevan -shaders 1",
                                   "    import -window \"$id\" -depth 8 rgb:shot.rgb\n");
    std::string log = read_file("stderr.txt");
    std::string line = read_file("data/stats.dat");
    EXPECT_EQ(line.rfind("STAT_GRF 0;MK3.9-beta2,", 0), 0u) << line << log;
    EXPECT_NE(line.find(",LINUX,REF1,FLD1,SFT1,NORAYTRACER,SUCCESS\n"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line; // one line
    EXPECT_NE(log.find("Buffer 1 is dimensions 2048 2048\n"), std::string::npos) << log;
    EXPECT_EQ(read_file("status.txt"), "0\n") << log;
    // The frame is the shader path's: the fogged floor in its own colour instead of the
    // fixed-function ground.
    const std::string shot = read_file("shot.rgb");
    ASSERT_EQ(shot.size(), size_t(960 * 540 * 3)) << log;
    const float ground[3] = {0.72f, 0.66f, 0.55f}, floor[3] = {0.75f, 0.8f, 0.85f};
    EXPECT_LT(pixels_of_hue(shot, ground), 960 * 540 / 20);
    EXPECT_GT(pixels_of_hue(shot, floor), 960 * 540 / 2);
}

// ---- the pass's timing ----

TEST(FrameTime, ClampsToTwoHundredMilliseconds) {
    const int rows[][2] = {{0, 200},   {-5, 200},  {16, 16},  {1, 1},
                           {200, 200}, {201, 200}, {500, 200}};
    for (const auto &row : rows) EXPECT_EQ(clamp_frame_time(row[0]), row[1]) << row[0];
}

TEST(FrameLimiter, WaitsForTheRestOfThePassTime) {
    struct row {
        int32_t previous;
        int32_t now;
        int framerate;
        int wait;
    };
    const row rows[] = {
        {1000, 1010, 30, 22},
        {1000, 1032, 30, 0},
        {1000, 1050, 30, 0},
        {1000, 1010, 60, 6},
        {1000, 1016, 60, 0},
        {1000, 1000, 30, 32},
        // Across the wrap of the 32-bit tick counter.
        {-5, 5, 30, 22},
    };
    for (const row &r : rows)
        EXPECT_EQ(frame_limiter_wait(&r.previous, r.now, r.framerate), r.wait)
            << r.previous << " " << r.now << " " << r.framerate;
    // The first pass has no pass before it: its frame is drawn at once.
    for (int framerate : {30, 60}) EXPECT_EQ(frame_limiter_wait(nullptr, 1000, framerate), 0);
}

// ---- the frame update ----

// A frame update's view with nothing above the core: no room server, no downloads, the scene
// shown and nothing drawn.
frame_view quiet_view() {
    frame_view view = {};
    view.poll_room = [](int) {};
    view.customs_flag = [] { return 0; };
    view.clear_customs_flag = [] {};
    view.flames_flag = [] { return 0; };
    view.clear_flames_flag = [] {};
    view.reload_all_customs = [] {};
    view.reload_custom_textures = [] {};
    view.apply_flames = [] {};
    view.menu_shows_scene = [] { return 1; };
    view.draw_menu_backdrop = [] {};
    view.draw_hud = [](const game_rules *, const match_result *) {};
    return view;
}

int frame_calls = 0;

void counting_frame(int arg) {
    ++frame_calls;
    frame_view view = quiet_view();
    view.poll_room = [](int index) { note("poll " + std::to_string(index)); };
    frame_update_at(static_cast<int32_t>(SDL_GetTicks()), arg, view);
}

TEST_F(program_test, AtFramerate30TenPassesMakeTwentyCallsAndFourRoomPolls) {
    init_sdl(320, 240);
    create_game_objects(program_record());
    init_world();
    game_init();
    main_callbacks callbacks = {};
    callbacks.frame = counting_frame;

    frame_calls = 0;
    for (int pass = 0; pass < 10; ++pass) finish_frame(&callbacks);
    EXPECT_EQ(frame_calls, 20);
    EXPECT_EQ(count_of("poll 0"), 4);
    EXPECT_EQ(count_of("poll 3"), 4);
    ASSERT_EQ(calls.size(), 16u); // four rounds over the four slots in index order
    EXPECT_EQ(calls[0], "poll 0");
    EXPECT_EQ(calls[3], "poll 3");

    option_table[OPT_FRAMERATE].value = 60;
    frame_calls = 0;
    calls.clear();
    for (int pass = 0; pass < 10; ++pass) finish_frame(&callbacks);
    EXPECT_EQ(frame_calls, 10);
    EXPECT_EQ(count_of("poll 0"), 2);

    // The frame time of a pass: the first after a long pause counts as 200 ms.
    SDL_Delay(250);
    finish_frame(&callbacks);
    EXPECT_EQ(get_game_state()->frame_time, 200);

    destroy_game_objects(program_record());
}

TEST_F(program_test, FrameUpdateStepsTheMatchUnlessAMenuWithoutSceneIsShown) {
    set_current_menu_state(MENU_STATE_MAIN);
    static int shows_scene;
    frame_view view = quiet_view();
    view.menu_shows_scene = [] { return shows_scene; };
    view.draw_menu_backdrop = [] { note("backdrop"); };
    view.draw_hud = [](const game_rules *, const match_result *) { note("hud"); };
    init_world();
    shows_scene = 0;
    frame_update_at(123456, 0, view);
    EXPECT_EQ(calls, std::vector<std::string>{"backdrop"});
    EXPECT_EQ(get_play_context()->current_time, 123456);

    // With the scene shown exactly one step runs: here the ghost preview's.
    shows_scene = 1;
    calls.clear();
    ghost_start(0);
    const int frame = get_game_state()->frame_counter;
    frame_update_at(123500, 0, view);
    EXPECT_EQ(get_game_state()->ghost_time, 1);
    EXPECT_EQ(get_game_state()->frame_counter, frame);
    ghost_stop();
    destroy_world();
    set_current_menu_state(MENU_STATE_GAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud"}));
}

TEST_F(program_test, CameraKeysAreStoredAtFrameZeroAndEveryTenthWhileRecording) {
    reset_camera();
    set_camera_recording_state(CAMERA_REC_RECORDING);
    camera_state *camera = get_camera_state();
    for (int i = 0; i < 3; ++i) {
        camera->target[i] = static_cast<float>(i);
        camera->eye[i] = static_cast<float>(10 + i);
    }
    init_world();
    ghost_start(0);
    for (int frame : {0, 1, 9, 10, 15, 20}) {
        get_game_state()->frame_counter = frame;
        frame_update_at(1000, 0, quiet_view());
    }
    ghost_stop();
    get_game_state()->frame_counter = 0;
    destroy_world();
    // The camera's keyframes, in the order they were stored.
    for (int slot = 0; slot < CAMERA_KEY_SLOTS; ++slot) {
        int frame = -1;
        double target[3];
        double eye[3];
        if (get_camera_key(slot, &frame, target, eye) != 0) continue;
        EXPECT_EQ(target[2], 2);
        EXPECT_EQ(eye[0], 10);
        note("key " + std::to_string(frame));
    }
    reset_camera();
    EXPECT_EQ(calls, (std::vector<std::string>{"key 0", "key 10", "key 20"}));
}

TEST_F(program_test, DownloadNoticesAreTakenOnce) {
    static int customs;
    static int flames;
    frame_view downloads = quiet_view();
    downloads.customs_flag = [] { return customs; };
    downloads.clear_customs_flag = [] { customs = 0; };
    downloads.flames_flag = [] { return flames; };
    downloads.clear_flames_flag = [] { flames = 0; };
    downloads.reload_all_customs = [] { note("customs"); };
    downloads.reload_custom_textures = [] { note("textures"); };
    // The notice in the chat comes before the flames are applied.
    downloads.apply_flames = [] {
        take_chat_lines();
        note("flames");
    };
    downloads.menu_shows_scene = [] { return 0; };

    customs = 1;
    flames = 1;
    frame_update_at(1000, 0, downloads);
    frame_update_at(1001, 0, downloads);
    take_chat_lines();
    EXPECT_EQ(calls, (std::vector<std::string>{"customs", "textures",
                                               "download of flames cache complete /4", "flames"}));
    // A negative customisation flag is no notice.
    customs = -1;
    calls.clear();
    frame_update_at(1002, 0, downloads);
    take_chat_lines();
    EXPECT_TRUE(calls.empty());
}

// A restart the match marks due: how the match ends (or the shop starts), and what shows
// after the one frame update that steps it.
struct due_row {
    const char *name;
    replay_mode_id replay_mode; // while the finished match waits (the shop: none finished)
    bool shop;                  // the shop starts instead
    const char *author;         // whose replay shows afterwards
    int list_index;             // the replay list's entry afterwards
    int replay_mode_after;
    const char *calls; // the hooks' and the camera's, joined by ";"
};

TEST_F(program_test, WhatTheMatchMarksDueStartsInTheFrameUpdateThatStepsIt) {
    // A restart shows as its "leave_game" hook (offline), the list moving on as the camera
    // going back to its default.
    const due_row rows[] = {
        {"a finished match restarts", REPLAY_OFF, false, "Ann", 0, REPLAY_PLAYING, "leave_game"},
        {"the replay list plays its next", REPLAY_CYCLING, false, "Bob", 1, REPLAY_CYCLING,
         "leave_game;camera 0"},
        {"the shop opens on its replay", REPLAY_PLAYING, true, "Shop", 0, REPLAY_OFF,
         "leave_game;leave_game;load_script shop.lua;play"},
    };
    core_script_seam hooks = {};
    hooks.leave_game = [] { note("leave_game"); };
    hooks.load_script = [](const char *script) {
        note(std::string("load_script ") + script);
        return 0;
    };
    hooks.play = [] { note("play"); };
    core_camera_seam camera = {};
    camera.reset_auto_camera_default = [](int angle) { note("camera " + std::to_string(angle)); };
    ASSERT_EQ(alloc_replay_store(), 0);
    create_game_objects(program_record());
    init_world();
    mkdir("replay", 0755);
    mkdir("replay/system", 0755);
    write_file("replay/a.rpl", "AUTHOR 0; Ann\n");
    write_file("replay/b.rpl", "AUTHOR 0; Bob\n");
    write_file("replay/system/vamushop.rpl", "AUTHOR 0; Shop\n");
    ASSERT_EQ(list_replays(), 2);
    for (const due_row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(load_replay_by_name("a.rpl"), 0);
        set_core_script(&hooks);
        set_core_camera(&camera);
        calls.clear();
        game_state *game = get_game_state();
        get_play_context()->replay_mode = row.replay_mode;
        game->waiting_for_input = 1;
        if (row.shop) {
            start_vamushop("shop.lua");
        } else {
            // A hundred and one frames after its end.
            game->game_over = 1;
            game->restart_frame = 1;
            game->frame_counter = 1 + RESTART_DELAY_FRAMES + 1;
        }
        frame_update_at(1000, 0, quiet_view());
        EXPECT_EQ(game->restart_due, RESTART_NONE) << "the mark is cleared";
        std::string done;
        for (size_t i = 0; i < calls.size(); ++i) done += (i ? ";" : "") + calls[i];
        EXPECT_EQ(done, row.calls);
        EXPECT_STREQ(get_play_context()->author, row.author);
        EXPECT_EQ(get_replay_list_index(), row.list_index);
        EXPECT_EQ(get_play_context()->replay_mode, row.replay_mode_after);
        EXPECT_EQ(game->game_over, 0);
        EXPECT_EQ(game->frame_counter, 0) << "the new match stands at its start";
    }
    destroy_game_objects(program_record());
    destroy_world();
    free_replay_store();
}

// A keyboard menu of count items, all in view (at most five), the cursor on item selected.
menu_list menu_of(int count, int selected) {
    menu_list list;
    menu_list_init(list, MENU_LIST_CURSOR);
    menu_list_set_count(list, count, 5);
    for (int i = 0; i < selected; ++i) menu_list_down_nowrap(list);
    return list;
}

// One call's scrolling: the steps the selection moved.
int scroll_steps(menu_list &list) {
    int before = menu_list_selected(list);
    scroll_keyboard_menu(list);
    return std::abs(menu_list_selected(list) - before);
}

TEST_F(program_test, KeyboardMenuScrollsOneStepPerTenthCall) {
    menu_list menu = menu_of(5, 4);
    menu.scroll_up_hint = true;
    // Wherever the shared counter stands, ten calls make exactly one step.
    int first_step = -1;
    for (int call = 0; call < 10; ++call) {
        int steps = scroll_steps(menu);
        EXPECT_LE(steps, 1);
        if (steps) first_step = call;
    }
    ASSERT_GE(first_step, 0);
    EXPECT_EQ(menu_list_selected(menu), 3);
    // Then every tenth call, until the top ends the request.
    int calls_made = 10;
    while (menu.scroll_up_hint && calls_made < 100) {
        EXPECT_LE(scroll_steps(menu), 1);
        ++calls_made;
    }
    EXPECT_EQ(menu_list_selected(menu), 0);
    EXPECT_EQ(calls_made, first_step + 1 + 30);

    // Down the same way, to the last item.
    menu.scroll_down_hint = true;
    for (int call = 0; call < 40; ++call) scroll_keyboard_menu(menu);
    EXPECT_EQ(menu_list_selected(menu), 4);
    EXPECT_FALSE(menu.scroll_down_hint);
}

// The keyboard menu game_main makes: the pointer above a scrolled list puts its cursor on
// the first visible row and asks to scroll up; the frames then step it to its first item,
// never wrapping round, and the request ends there.
TEST_F(program_test, TheKeyboardMenuScrollsItsRealListByItsHints) {
    create_game_objects(program_record());
    menu_list *list = get_menu_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mode, MENU_LIST_CURSOR);
    menu_list_set_count(*list, 12, 5);
    menu_list_set_geometry(*list, 10, 100, 20);
    menu_list_end(*list);
    menu_list_hit_test(*list, 50, 50, 640, 480);
    ASSERT_TRUE(list->scroll_up_hint);
    EXPECT_EQ(menu_list_selected(*list), 7);
    for (int call = 0; call < 100; ++call) scroll_keyboard_menu(*list);
    EXPECT_EQ(menu_list_selected(*list), 0);
    EXPECT_FALSE(list->scroll_up_hint);
    menu_list_up_nowrap(*list);
    EXPECT_EQ(menu_list_selected(*list), 0);

    // Below the list: the cursor on the last visible row, down to the last item.
    menu_list_hit_test(*list, 50, 300, 640, 480);
    ASSERT_TRUE(list->scroll_down_hint);
    for (int call = 0; call < 150; ++call) scroll_keyboard_menu(*list);
    EXPECT_EQ(menu_list_selected(*list), 11);
    EXPECT_FALSE(list->scroll_down_hint);
    menu_list_down_nowrap(*list);
    EXPECT_EQ(menu_list_selected(*list), 11);
    // The game's frame view scrolls this list, and none once it is freed.
    EXPECT_EQ(game_frame_view().keyboard_menu, list);
    destroy_game_objects(program_record());
    EXPECT_EQ(game_frame_view().keyboard_menu, nullptr);
}

TEST_F(program_test, KeyboardMenuScrollingStopsAtOnceOnAnEmptyListOrAtTheEnd) {
    menu_list empty = menu_of(0, 0);
    empty.scroll_up_hint = empty.scroll_down_hint = true;
    EXPECT_EQ(scroll_steps(empty), 0);
    EXPECT_FALSE(empty.scroll_up_hint);
    EXPECT_FALSE(empty.scroll_down_hint);

    menu_list at_end = menu_of(3, 2);
    at_end.scroll_down_hint = true;
    scroll_keyboard_menu(at_end);
    EXPECT_FALSE(at_end.scroll_down_hint);
    EXPECT_EQ(menu_list_selected(at_end), 2);
}

TEST_F(program_test, FrameUpdateScrollsTheMenuOnlyWhileAMenuIsShown) {
    static menu_list menu;
    menu = menu_of(5, 0);
    menu.scroll_down_hint = true;
    frame_view view = quiet_view();
    view.keyboard_menu = &menu;
    view.menu_shows_scene = [] { return 0; }; // no match step
    set_current_menu_state(MENU_STATE_GAME);
    for (int call = 0; call < 20; ++call) frame_update_at(1000, 0, view);
    EXPECT_EQ(menu_list_selected(menu), 0);
    set_current_menu_state(MENU_STATE_MAIN);
    for (int call = 0; call < 20; ++call) frame_update_at(1000, 0, view);
    set_current_menu_state(MENU_STATE_GAME);
    EXPECT_EQ(menu_list_selected(menu), 2);
}

// ---- the init callback ----

struct init_row {
    const char *name;
    const char *command_line_replay; // null: none
    int command_line_loads;          // 1: the file is there
    const char *replay_dir_file;     // null: no "replay/"; "": an empty one
    const char *start;               // what the start did
    int replay_mode;                 // afterwards: a replay_mode_id
    const char *errors;              // the standard error stream holds this
};

TEST_F(program_test, GameInitStartsAMatchOnEveryPathWithSoundAndCamera) {
    // A replay loads when its file is there; "-a.rpl" is not a plain name and never loads.
    // A restart shows as the ghost preview stopped, free play as its "new_game" hook (after
    // the new match has set the camera).
    const init_row rows[] = {
        {"replay from the command line", "fight.rpl", 1, nullptr, "restart", REPLAY_PLAYING, ""},
        {"failed replay from the command line", "fight.rpl", 0, nullptr, "camera 45;free play",
         REPLAY_OFF, "No replays found in replay/\n"},
        {"failed replay with a replay list", "fight.rpl", 0, "a.rpl", "restart", REPLAY_CYCLING,
         "Unable to open fight.rpl\n"},
        {"no replay directory", nullptr, 0, nullptr, "camera 45;free play", REPLAY_OFF,
         "No replays found in replay/\n"},
        {"empty replay directory", nullptr, 0, "", "camera 45;free play", REPLAY_OFF,
         "No replays found in replay/\n"},
        {"first replay of the list", nullptr, 0, "a.rpl", "restart", REPLAY_CYCLING, ""},
        {"first replay does not load", nullptr, 0, "-a.rpl", "camera 45;free play", REPLAY_OFF,
         "Refusing replay name \"-a.rpl\": not a plain name\n"},
    };
    core_script_seam hooks = {};
    hooks.new_game = [] { note("free play"); };
    // A mixer with an audio device: sound can come on.
    sound_mixer_seam mixer = {};
    mixer.audio_open = [] { return 1; };
    // The match's own camera resets.
    core_camera_seam camera = {};
    camera.reset_auto_camera_default = [](int angle) { note("camera " + std::to_string(angle)); };
    camera.step_recorder = [] { note("restart"); }; // a match restart moves the recorder on
    create_game_objects(program_record());
    init_world();
    for (const init_row &row : rows) {
        SCOPED_TRACE(row.name);
        set_core_script(&hooks);
        set_sound_mixer(&mixer);
        set_core_camera(&camera);
        sound_disable();
        calls.clear();
        run_command("rm -rf replay fight.rpl");
        if (row.command_line_loads) write_file("fight.rpl", "# a replay\n");
        if (row.replay_dir_file) {
            mkdir("replay", 0755);
            if (*row.replay_dir_file)
                write_file(std::string("replay/") + row.replay_dir_file, "#\n");
        }
        std::vector<const char *> argv = {"mulkevan"};
        if (row.command_line_replay) argv.push_back(row.command_line_replay);
        scan_command_line(static_cast<int>(argv.size()), argv.data());
        get_play_context()->replay_mode = REPLAY_OFF;
        camera_set_angles(123, 0, 3);

        testing::internal::CaptureStderr();
        game_init();
        std::string errors = testing::internal::GetCapturedStderr();
        // Where the real camera stands at the end, and sound on.
        const camera_state *real = get_camera_state();
        note("camera " + std::to_string(static_cast<int>(real->azimuth)) + " height " +
             std::to_string(static_cast<int>(real->height_offset)));
        if (sound_on()) note("sound");
        EXPECT_NE(errors.find(row.errors), std::string::npos) << errors;
        if (!*row.errors) {
            EXPECT_EQ(errors.find("No replays"), std::string::npos) << errors;
        }

        std::string start;
        for (size_t i = 0; i + 2 < calls.size(); ++i) start += (i ? ";" : "") + calls[i];
        EXPECT_EQ(start, row.start);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "camera 0 height 1"); // the automatic camera's default
        EXPECT_EQ(calls.back(), "sound");
        EXPECT_EQ(get_play_context()->replay_mode, row.replay_mode);
    }
    destroy_game_objects(program_record());
    destroy_world();
    reset_camera();
    const char *none[] = {"mulkevan"};
    scan_command_line(1, none);
}

TEST_F(program_test, GameInitOnlineAndConnectedSendsReadyInsteadOfFreePlay) {
    core_script_seam hooks = {};
    hooks.new_game = [] { note("free play"); };
    set_core_script(&hooks);
    core_net_seam net = {};
    net.server_connected = [] { return 1; };
    net.send_line = [](const char *line) {
        note(std::string("send ") + line);
        return 0;
    };
    set_core_net(&net);
    get_play_context()->multiplayer = 1;
    testing::internal::CaptureStderr();
    game_init();
    testing::internal::GetCapturedStderr();
    get_play_context()->multiplayer = 0;
    EXPECT_EQ(calls, std::vector<std::string>{"send READY\n"});
}

// ---- the profile's start ----

struct profile_row {
    const char *name;
    bool stored_login;
    const char *command_line_replay; // null: none
    const char *calls;               // joined by ";"
};

// The menu screens as their shown flags; a screen shown notes itself, and whether the chat
// still held its lines then.
class noting_displays : public display_model {
  public:
    void show(int display) override {
        display_model::show(display);
        note("show " + std::to_string(display) +
             (get_chat_tab_record(0).count ? " over the chat's lines" : ""));
    }
};

// The download queue's waiting lines from the first'th on, noted as "download <line>".
void note_download_jobs(size_t first) {
    const std::vector<std::string> waiting = waiting_download_lines();
    for (size_t i = first; i < waiting.size(); ++i) note("download " + waiting[i]);
}

size_t jobs_before_row = 0;

// A remembered login is the player's identity online from the start: its name is the
// nickname (whose customisations are fetched) and its credential the login password, as a
// login typed on the Login screen makes them; without one both stay as they were.
TEST_F(program_test, TheProfileStartTakesTheRememberedLoginAndOpensTheFirstMenu) {
    // The menu opens after the chat was emptied; a replay from the command line enters the
    // game screen, which shows the HUD.
    const profile_row rows[] = {
        {"no login", false, nullptr, "exec profile.mks logged out;show 28;menu 28 returning to 15"},
        {"a remembered login", true, nullptr,
         "custom textures custom/vamu;download vamu;exec profile.mks logged in;show 15"},
        {"a replay from the command line", true, "fight.rpl",
         "custom textures custom/vamu;download vamu;exec profile.mks logged in;show 32"},
        {"a replay and no login", false, "fight.rpl", "exec profile.mks logged out;show 32"},
    };
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    env_guard home("XDG_DATA_HOME");
    set_env("XDG_DATA_HOME", (std::string(here) + "/home").c_str());
    ASSERT_EQ(init_data_dirs(), 0);
    // The player's own equipment and interface image, in the player's customisation folder.
    core_account_seam account = {};
    account.nickname = get_nickname;
    set_nickname("[MK]Vamu");
    set_core_account(&account);
    *get_equipment() = equipment_record{{3, 4, 5}};
    ASSERT_EQ(save_own_equipment(), 0);
    write_file("custom/vamu/hud.tga", "");

    // The downloader runs, its worker held in the updater's first transfer, so what the start
    // queues stays in the queue.
    held_downloader downloads;
    ASSERT_TRUE(downloads.started());

    customs_import_seam images = {};
    images.interface_image_name = [](int i) { return i == 0 ? "hud" : nullptr; };
    images.load_interface_image = [](int, const char *folder) {
        note(std::string("custom textures ") + folder);
        return 0;
    };
    // The command file runs, logged in or not: here there is none to open. Its message goes
    // into the chat, which the start empties afterwards.
    console_gui_seam console = {};
    console.print = [](const char16_t *text, int kind) {
        note_download_jobs(jobs_before_row);
        if (std::u16string(text) == u"Unable to open profile.mks")
            note(std::string("exec profile.mks ") + (is_logged_in() ? "logged in" : "logged out"));
        console_print_w(text, kind);
    };
    noting_displays displays;
    bind_menu_displays(&displays);
    for (const profile_row &row : rows) {
        set_nickname("");
        set_login_password("");
        *get_equipment() = {};
        SCOPED_TRACE(row.name);
        ASSERT_EQ(store_login(row.stored_login ? "[MK]Vamu" : "", "password", row.stored_login), 0);
        clear_logged_in();
        set_core_account(&account);
        set_customs_import(&images);
        set_console_gui(&console);
        set_current_menu_state(MENU_STATE_GAME);
        displays.shown.clear();
        std::vector<const char *> argv = {"mulkevan"};
        if (row.command_line_replay) argv.push_back(row.command_line_replay);
        scan_command_line(static_cast<int>(argv.size()), argv.data());
        game_state *game = get_game_state();
        game->restart_frame = game->exhibition_idle_deadline = 7;
        game->recorded_frames = game->replay_cursor = 9;
        get_play_context()->replay_save_flag = 0;
        std::memset(get_multiplayer_rules(), 0, sizeof(game_rules));
        console_print("a line from before", MSG_INGAME);
        jobs_before_row = waiting_download_lines().size();
        calls.clear();

        start_profile();
        // The Login screen opens in the GUI's own states, with its return state.
        if (get_current_menu_state() == MENU_STATE_LOGIN)
            note("menu 28 returning to " + std::to_string(menu_state_return(MENU_STATE_LOGIN)));
        EXPECT_EQ(joined_calls(), row.calls);
        EXPECT_EQ(get_chat_tab_record(0).count, 0);
        EXPECT_EQ(game->restart_frame, 0);
        EXPECT_EQ(game->exhibition_idle_deadline, 0);
        EXPECT_EQ(game->recorded_frames, 0);
        EXPECT_EQ(game->replay_cursor, 0);
        EXPECT_EQ(get_play_context()->replay_save_flag, 1);
        EXPECT_STREQ(get_nickname(), row.stored_login ? "[MK]Vamu" : "");
        EXPECT_STREQ(get_login_password(),
                     row.stored_login ? "5f4dcc3b5aa765d61d8327deb882cf99" : "");
        EXPECT_EQ(is_logged_in(), row.stored_login);
        // The own equipment is read with the login.
        EXPECT_EQ(get_equipment()->ghost[1], row.stored_login ? 4 : 0);
        game_rules multi;
        std::memset(&multi, 0, sizeof multi);
        rules_set_defaults(1, &multi);
        EXPECT_EQ(std::memcmp(get_multiplayer_rules(), &multi, sizeof multi), 0);
    }
    bind_menu_displays(nullptr);
    set_nickname("");
    set_login_password("");
    *get_equipment() = {};
    clear_logged_in();
    set_current_menu_state(MENU_STATE_GAME);
    const char *none[] = {"mulkevan"};
    scan_command_line(1, none);
}

// ---- event dispatch ----

SDL_Event key_event(Uint8 type, int symbol, int modifiers) {
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = static_cast<SDLKey>(symbol);
    event.key.keysym.mod = static_cast<SDLMod>(modifiers);
    return event;
}

int consume_keys;

main_callbacks recording_callbacks() {
    main_callbacks callbacks = {};
    // The messages printed before the key, in their place.
    callbacks.key = [](int symbol, int, int modifiers, int down) {
        take_chat_lines();
        note("key " + std::to_string(symbol) + " " + std::to_string(modifiers) + " " +
             std::to_string(down));
        return consume_keys;
    };
    callbacks.mouse_button = [](int type, int button, int x, int y) {
        note("button " + std::to_string(type) + " " + std::to_string(button) + " " +
             std::to_string(x) + "," + std::to_string(y));
    };
    callbacks.pick = [](int kind, int click, const double *, const double *, int x, int y) {
        note("pick " + std::to_string(kind) + " " + std::to_string(click) + " " +
             std::to_string(x) + "," + std::to_string(y));
    };
    return callbacks;
}

TEST_F(program_test, ControlReturnOnReleaseTogglesFullScreen) {
    struct row {
        int symbol;
        int modifiers;
        bool toggles;
    };
    const row rows[] = {
        {SDLK_RETURN, KMOD_LCTRL, true},
        {SDLK_RETURN, KMOD_RCTRL, true},
        {SDLK_RETURN, KMOD_NUM | KMOD_LCTRL, true},
        {SDLK_KP_ENTER, KMOD_NUM | KMOD_LCTRL, true},
        {SDLK_KP_ENTER, KMOD_LCTRL, false},
        {SDLK_RETURN, KMOD_NUM | KMOD_RCTRL, false},
        {SDLK_RETURN, KMOD_LCTRL | KMOD_LSHIFT, false},
        {SDLK_RETURN, 0, false},
    };
    main_callbacks callbacks = recording_callbacks();
    consume_keys = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.symbol) + " " + std::to_string(r.modifiers));
        calls.clear();
        option_table[OPT_FULLSCREEN].value = 0;
        SDL_Event event = key_event(SDL_KEYUP, r.symbol, r.modifiers);
        dispatch_event(&event, &callbacks);
        EXPECT_EQ(option_table[OPT_FULLSCREEN].value, r.toggles ? 1 : 0);
        EXPECT_EQ(calls.empty(), r.toggles) << (calls.empty() ? "" : calls[0]);
    }
    // The request is applied at the end of the pass; the window opens again in a window.
    option_table[OPT_FULLSCREEN].value = 0;
    init_sdl(320, 240);
    EXPECT_EQ(apply_pending_resize(), 1);
}

// Opening a page or a file in full screen leaves full screen first, so that what opens is not
// hidden behind the game; in a window nothing changes.
TEST_F(program_test, OpeningWithTheShellInFullScreenLeavesFullScreenFirst) {
    install_window_import();
    set_shell_opener("true");
    ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0); // for the graphics of a video reset
    init_sdl(320, 240);
    for (int fullscreen : {1, 0}) {
        SCOPED_TRACE(fullscreen);
        option_table[OPT_FULLSCREEN].value = fullscreen;
        ASSERT_EQ(open_with_shell("https://127.0.0.1/"), 0);
        EXPECT_EQ(option_table[OPT_FULLSCREEN].value, 0);
        EXPECT_EQ(apply_pending_resize(), fullscreen ? RESIZE_APPLIED : RESIZE_NONE);
    }
    set_shell_opener(nullptr);
}

TEST_F(program_test, ControlF7TogglesTheAnimationUnlessTheKeyWasConsumed) {
    main_callbacks callbacks = recording_callbacks();
    SDL_Event f7 = key_event(SDL_KEYDOWN, SDLK_F7, KMOD_LCTRL);
    const char *const animation = "raytrace/animation.pov";

    consume_keys = 1;
    dispatch_event(&f7, &callbacks);
    take_chat_lines();
    EXPECT_EQ(calls, std::vector<std::string>{"key 288 64 1"});
    EXPECT_FALSE(file_exists("raytrace"));

    // A file where the folder should be: the animation cannot be opened.
    write_file("raytrace", "");
    consume_keys = 0;
    calls.clear();
    testing::internal::CaptureStderr();
    dispatch_event(&f7, &callbacks);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open raytrace/animation.pov\n");
    take_chat_lines();
    EXPECT_EQ(calls, (std::vector<std::string>{"key 288 64 1",
                                               "Unable to open raytrace/animation.pov /4"}));
    std::remove("raytrace");

    init_sdl(320, 240);
    calls.clear();
    f7.key.keysym.mod = KMOD_RCTRL;
    dispatch_event(&f7, &callbacks);
    main_callbacks no_frame = {};
    finish_frame(&no_frame);
    finish_frame(&no_frame);
    EXPECT_FALSE(file_exists(animation)) << "it appears only whole";
    dispatch_event(&f7, &callbacks);
    take_chat_lines();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "key 288 128 1",
                         "Saving frames to raytrace/animation.pov. Hit ctrl-F7 to stop. /4",
                         "key 288 128 1", "Wrote 2 animation frames /4"}));
    // One case for each frame drawn while it recorded.
    std::string written = read_file(animation);
    EXPECT_NE(written.find("#switch (frame_number)\n#case (1)\n"), std::string::npos);
    EXPECT_NE(written.find("#case (2)\n"), std::string::npos);
    EXPECT_EQ(written.find("#case (3)"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 5), "#end\n");

    // A recording whose file could not be written whole says so instead of counting.
    std::remove(animation);
    calls.clear();
    dispatch_event(&f7, &callbacks);
    finish_frame(&no_frame);
    run_command("rm -rf raytrace"); // the recording's folder is gone before its end
    testing::internal::CaptureStderr();
    dispatch_event(&f7, &callbacks);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to write raytrace/animation.pov\n");
    take_chat_lines();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "key 288 128 1",
                         "Saving frames to raytrace/animation.pov. Hit ctrl-F7 to stop. /4",
                         "key 288 128 1", "Unable to write raytrace/animation.pov /4"}));
    EXPECT_FALSE(file_exists(animation));
}

// The placement of the real camera.
std::vector<float> camera_placement() {
    const camera_state *c = get_camera_state();
    return {c->eye[0],    c->eye[1],  c->eye[2],    c->target[0], c->target[1],
            c->target[2], c->azimuth, c->elevation, c->distance,  c->height_offset};
}

TEST_F(program_test, RightButtonDragsTheCameraWithTheInputGrabbed) {
    reset_camera();
    const camera_state start = *get_camera_state();
    const int smartcam = option_table[OPT_SMARTCAM].value;
    init_sdl(320, 240);
    main_callbacks callbacks = recording_callbacks();

    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button = {SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, SDL_PRESSED, 10, 20};
    dispatch_event(&event, &callbacks);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);

    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion = {SDL_MOUSEMOTION, 0, SDL_BUTTON(3), 15, 18, 5, -2};
    dispatch_event(&event, &callbacks);

    event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button = {SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_RIGHT, SDL_RELEASED, 15, 18};
    dispatch_event(&event, &callbacks);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);

    // Not dragging, no button held: the motion picks (hover); a left click picks too.
    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion = {SDL_MOUSEMOTION, 0, 0, 30, 40, 1, 1};
    dispatch_event(&event, &callbacks);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button = {SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 30, 40};
    dispatch_event(&event, &callbacks);

    EXPECT_EQ(calls,
              (std::vector<std::string>{"button 5 3 10,20", "button 6 3 15,18", "pick 0 0 30,40",
                                        "pick 0 1 30,40", "button 5 1 30,40"}));
    // The automatic camera took exactly the one plain drag of the motion while the button
    // was held.
    const std::vector<float> dragged = camera_placement();
    *get_camera_state() = start;
    camera_drag_default(CAMERA_DRAG_PLAIN, 5, -2);
    EXPECT_EQ(dragged, camera_placement());
    reset_camera();
    EXPECT_NE(dragged, camera_placement()) << "the drag moved the camera";
    option_table[OPT_SMARTCAM].value = smartcam;
}

// ---- the fixed orders ----

template <typename T> T *fake(const char *what) {
    note(std::string("create ") + what);
    return reinterpret_cast<T *>(&calls);
}

std::vector<std::string> row_names(std::span<const object_id> ids) {
    std::vector<std::string> names;
    for (object_id id : ids) names.push_back(object_table()[id].name);
    return names;
}

// Every object entry of the record (the buddy list and the room-list worker are their modules'
// own).
std::vector<const void *> record_entries(const program_objects &o) {
    std::vector<const void *> entries = {
        o.menu_entries,    o.menu_list_model, o.settings,  o.rooms,    o.server_socket,
        o.spec_lists,      o.played_sounds,   o.snapshots, o.emotes,   o.download_jobs,
        o.download_worker, o.room_slots,      o.textures,  o.scripting};
    for (const dirlist *list : o.file_lists) entries.push_back(list);
    return entries;
}

TEST_F(program_test, ObjectsAreCreatedAndFreedInTheirFixedOrders) {
    // The table walked in creation order, and in the teardown's runs around its other steps.
    std::vector<object_id> created;
    for (int id = 0; id < static_cast<int>(object_table().size()); ++id)
        created.push_back(static_cast<object_id>(id));
    EXPECT_EQ(row_names(created),
              (std::vector<std::string>{
                  "menu entries", "menu list", "settings store", "buddy list", "room list",
                  "room-list worker", "game-server socket", "spectator lists", "sound log",
                  "world snapshots", "emote cache", "download jobs", "download worker",
                  "room watch connections", "directory listings", "texture slots", "script host"}));
    std::vector<std::string> teardown = row_names(teardown_order(TEARDOWN_FIRST));
    teardown.push_back("(turn alert)");
    for (const std::string &name : row_names(teardown_order(TEARDOWN_THEN)))
        teardown.push_back(name);
    teardown.push_back("(fighter queue, world)");
    for (const std::string &name : row_names(teardown_order(TEARDOWN_LAST)))
        teardown.push_back(name);
    EXPECT_EQ(teardown,
              (std::vector<std::string>{
                  "script host", "texture slots", "menu entries", "menu list",
                  "room watch connections", "(turn alert)", "buddy list", "settings store",
                  "room-list worker", "download worker", "download jobs", "room list",
                  "game-server socket", "spectator lists", "directory listings",
                  "(fighter queue, world)", "sound log", "world snapshots", "emote cache"}));

    // Walked for real: every object made into the record, then freed and its entry cleared.
    core_net_seam net = {};
    net.disconnect_server = [] { note("disconnect reset"); };
    set_core_net(&net);

    create_game_objects(program_record());
    EXPECT_TRUE(calls.empty());
    const program_objects &made = program_record();
    for (const void *object : record_entries(made)) EXPECT_NE(object, nullptr);
    // The accessors answer from the record.
    EXPECT_EQ(get_menu_entries(), made.menu_entries);
    EXPECT_EQ(get_menu_list(), made.menu_list_model);
    EXPECT_EQ(get_settings_store(), made.settings);
    EXPECT_EQ(get_room_list(), made.rooms);
    EXPECT_EQ(get_room_slots(), made.room_slots);
    EXPECT_EQ(get_room_specs_base(), made.spec_lists);
    EXPECT_EQ(get_textures(), made.textures);
    EXPECT_EQ(get_scripting(), made.scripting);
    for (int i = 0; i < FILE_LIST_COUNT; ++i) EXPECT_EQ(get_file_list(i), made.file_lists[i]);
    EXPECT_EQ(made.menu_entries->count, 32);
    EXPECT_EQ(made.menu_list_model->mode, MENU_LIST_CURSOR);
    EXPECT_EQ(bound_room_list(), made.rooms);
    EXPECT_EQ(get_server_socket(), made.server_socket);
    EXPECT_NE(room_slot_at(3), nullptr);
    EXPECT_EQ(get_room_specs(7), get_room_specs_base() + 7);
    EXPECT_EQ(get_room_specs(8), nullptr);
    EXPECT_EQ(get_room_specs(0x1000000 + 3), get_room_specs_base() + 3); // 24 bits
    EXPECT_STREQ(get_room_specs(5)->names[31], "");
    EXPECT_EQ(get_file_list(6), nullptr);

    init_world();
    calls.clear();
    destroy_game_objects(program_record());
    EXPECT_EQ(calls, (std::vector<std::string>{"disconnect reset"}));
    for (const void *object : record_entries(made)) EXPECT_EQ(object, nullptr);
    EXPECT_EQ(get_world(), nullptr);
    EXPECT_EQ(bound_room_list(), nullptr);
    EXPECT_EQ(get_server_socket(), nullptr);
    EXPECT_EQ(room_slot_at(0), nullptr);
}

// ---- a run that has no window ----

enum init_action { INIT_ASKS_RESIZE, INIT_ASKS_RESIZE_AND_QUITS };
int reset_graphics_answer = 0; // the graphics' start at a video reset
int sounds_loaded = 0;
init_action on_init = INIT_ASKS_RESIZE;
int resize_width = 0; // of the resize the init callback asks for

// A sound as the game plays one: the sounds' files are read at the first of them.
void play_a_sound() {
    sound_enable();
    play_sound(0, sound_files[0].index, SOUND_INTERRUPT, SOUND_UNLOGGED);
}

// The fonts of the build's data, which the graphics' start loads.
void link_build_fonts() {
    mkdir("data", 0755);
    ASSERT_EQ(symlink((test_data_dir() + "/fonts").c_str(), "data/fonts"), 0);
}

TEST_F(program_test, ARunWithoutAWindowEndsAtOnceWithOneAndKeepsTheSettingsFile) {
    struct run_row {
        const char *name;
        const char *driver; // SDL_VIDEODRIVER; null: the virtual display
        bool fonts;         // the graphics' start at the run's start finds its fonts
        int reset_graphics;
        init_action action;
        int width; // of the resize
        int answer;
        const char *steps;
    };
    const run_row rows[] = {
        {"no SDL", "nosuchdriver", true, 0, INIT_ASKS_RESIZE, 320, 1, ""},
        {"no graphics at the start", nullptr, false, 0, INIT_ASKS_RESIZE, 320, 1, "free_graphics"},
        // The reset fails, and so does the one back to the mode the window had.
        {"no graphics at the first pass's video reset", nullptr, true, 1, INIT_ASKS_RESIZE, 320, 1,
         "init_graphics;create_gui;init;free_graphics;init_graphics;free_graphics;init_graphics;"
         "free_graphics;delete_gui"},
        // Last: the stopped loop stays stopped in this process. The quit's pass asks for a
        // size no window can have: the reset back to the window's mode follows the failed one,
        // and the run goes on to its quit.
        {"a quit", nullptr, true, 0, INIT_ASKS_RESIZE_AND_QUITS, -5, 0,
         "init_graphics;create_gui;init;free_graphics;init_graphics;free_graphics;delete_gui"},
    };
    // The run's own start and release of the graphics show as the renderer's reaching the chat
    // overlay (which a start reaches only once its fonts loaded); the video reset's go through
    // the window's table.
    render_import_seam renderer = {};
    renderer.init_chat_overlay = [] { note("init_graphics"); };
    renderer.free_chat_overlay = [] { note("free_graphics"); };
    window_import_seam hooks = {};
    hooks.init_graphics = [] {
        note("init_graphics");
        return reset_graphics_answer;
    };
    hooks.free_graphics = [] { note("free_graphics"); };
    // A load of the sounds counts once, at its first file.
    sound_mixer_seam sound = {};
    sound.audio_open = audio_is_open;
    sound.load_chunk = [](int index, const char *) {
        if (index == sound_files[0].index) ++sounds_loaded;
        return 0;
    };
    main_callbacks callbacks = {};
    // The GUI manager binds itself to the menu states while it exists.
    callbacks.init = [] {
        if (get_menu_displays()) note("create_gui");
        note("init");
        play_a_sound();
        request_resize(resize_width, 240);
        if (on_init == INIT_ASKS_RESIZE) return;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    create_game_objects(program_record());
    for (const run_row &row : rows) {
        SCOPED_TRACE(row.name);
        set_render_import(&renderer);
        set_window_import(&hooks);
        set_sound_mixer(&sound);
        option_table[OPT_WIDTH].value = 320;
        option_table[OPT_HEIGHT].value = 240;
        std::remove("data/fonts");
        if (row.fonts) link_build_fonts();
        reset_graphics_answer = row.reset_graphics;
        sounds_loaded = 0;
        on_init = row.action;
        resize_width = row.width;
        calls.clear();
        int answer = -1;
        std::string errors;
        {
            env_guard driver("SDL_VIDEODRIVER");
            set_env("SDL_VIDEODRIVER", row.driver);
            testing::internal::CaptureStderr();
            answer = run_main_loop(&callbacks);
            errors = testing::internal::GetCapturedStderr();
        }
        // Only the start without fonts failed to load them.
        EXPECT_EQ(errors.find("Failed to load fonts") != std::string::npos,
                  row.driver == nullptr && !row.fonts)
            << errors;
        if (count_of("create_gui") && !get_menu_displays()) note("delete_gui");
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(joined_calls(), row.steps);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        // The files are read at the first sound played once the audio device has opened: the
        // init's, in a run that reached it.
        EXPECT_EQ(sounds_loaded, count_of("init"));
        // Only a run that was stopped writes the settings.
        EXPECT_EQ(file_exists("default.cfg"), row.answer == 0);
    }
    destroy_game_objects(program_record());
}

TEST_F(program_test, TheRunLoadsTheSoundsOnceTheAudioDeviceHasOpened) {
    option_row saved_options[OPTION_COUNT + 1];
    std::memcpy(saved_options, option_table, sizeof saved_options);
    sound_mixer_seam sound = {};
    sound.audio_open = audio_is_open;
    sound.load_chunk = [](int index, const char *) {
        if (index == sound_files[0].index) note("load sounds");
        return 0;
    };
    sound.free_chunks = [] { note("free sounds"); };
    set_sound_mixer(&sound);
    main_callbacks callbacks = {};
    callbacks.init = [] {
        note("init");
        play_a_sound();
        stop_main_loop(); // as the quit above left it
    };
    link_build_fonts();
    testing::internal::CaptureStderr(); // no settings store here to save into
    run_main_loop(&callbacks);
    testing::internal::GetCapturedStderr();
    std::memcpy(option_table, saved_options, sizeof saved_options);
    // The harness runs SDL's dummy audio driver: the device opens, the sounds' files are read
    // once, at the first sound played (the init's), and freed at the run's end.
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "load sounds", "free sounds"}));
}

TEST_F(program_test, DirectoryListingsCountTheirFiles) {
    create_game_objects(program_record());
    mkdir("replay", 0755);
    write_file("replay/b.rpl", "");
    write_file("replay/a.rpl", "");
    write_file("replay/notes.txt", "");
    EXPECT_EQ(list_replays(), 2);
    EXPECT_EQ(get_replay_list_count(), 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(list_mods(), -1); // no data/mod here
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cant open the directory data/mod\n");
    destroy_game_objects(program_record());
}

TEST(Credentials, TheRememberedCredentialKeepsAll32HexCharacters) {
    const std::string digest = "0123456789abcdef0123456789abcdef";
    set_login_password(digest.c_str());
    EXPECT_EQ(get_login_password(), digest);
    set_login_password((digest + "extra").c_str());
    EXPECT_EQ(get_login_password(), digest);

    set_nickname("Vamu[Team]Fighter-With-A-Long-Name-Indeed");
    EXPECT_EQ(std::string(get_nickname()).size(), 31u);
    EXPECT_STREQ(get_nickname_lower(), "vamu[team]fighter-with-a-long-n");
    set_whisper_partner(nullptr);
    EXPECT_STREQ(get_whisper_partner(), "");
}

} // namespace
