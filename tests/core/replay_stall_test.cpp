// Replays and server lines whose body states pile the fighters into one another or lie beyond
// the world's bounds. Each is played headless in a child process, which a freeze guard ends
// at a generous bound of CPU time (one such pile took seconds a frame and froze the game for
// minutes): each must play to the end of its match before the bound, and say what it met,
// naming the frame.
#include "core/content/players.h"
#include "core/lines/match_lines.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/match/received_state.h"
#include "core/record/replay_store.h"
#include "core/replay/replay_file.h"
#include "core/sim/contacts.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The freeze guard counts the child's CPU time, not the wall clock: the suite runs with every
// core busy, which slows a child without giving it more to do. Nearly all of it goes to the
// physics engine's solver, so it is about the same in every tree: the slowest of these takes
// about 7 s. Without the island bound the stall replay takes 35 s and the others more than a
// minute.
constexpr rlim_t FREEZE_CPU_SECONDS = 20;

// A replay of a short match the game wrote: fighters 0 and 1 with their body states at
// frames 0, 5, 6 and 12 of a match of 40 frames.
std::string real_replay() {
    return read_file(test_source_dir() + "/fuzz/corpus/fuzz_replay_reader/short_match.rpl");
}

struct child_run {
    bool ended;         // before the bound
    int status;         // its exit status when it ended
    double cpu_seconds; // the CPU time it took
    std::string said;   // its standard error stream
};

// Runs play in a child process whose standard error stream goes to a file, ended by SIGXCPU
// at the bound of CPU time (SIGKILL a second of CPU later). The child's exit status: 0 when
// play gave true.
child_run run_bounded(const std::function<bool()> &play) {
    const std::string err_path = "child.err";
    pid_t child = fork();
    if (child == 0) {
        const rlimit bound = {FREEZE_CPU_SECONDS, FREEZE_CPU_SECONDS + 1};
        if (setrlimit(RLIMIT_CPU, &bound) != 0) _exit(5);
        if (!std::freopen(err_path.c_str(), "w", stderr)) _exit(4);
        const bool played = play();
        std::fflush(stderr);
        _exit(played ? 0 : 3);
    }
    child_run run{false, -1, 0, ""};
    if (child < 0) return run;
    int status = 0;
    rusage used = {};
    if (wait4(child, &status, 0, &used) != child) return run;
    run.cpu_seconds = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                      double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    const bool stopped =
        WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
    run.ended = !stopped;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.said = read_file(err_path);
    return run;
}

// The message of a run the guard ended.
std::string at_the_bound(const child_run &run) {
    return "ended at the bound, after " + std::to_string(run.cpu_seconds) +
           " s of CPU; it said:\n" + run.said;
}

// The start of the line that begins with prefix in the block of "FRAME frame;", or npos.
size_t line_in_frame(const std::string &replay, int frame, const std::string &prefix) {
    size_t block = replay.find("\nFRAME " + std::to_string(frame) + ";");
    if (block == std::string::npos) return block;
    size_t line = replay.find("\n" + prefix, block + 1);
    size_t next_block = replay.find("\nFRAME ", block + 1);
    return line < next_block ? line + 1 : std::string::npos;
}

// text written over the line's characters from column on.
std::string edited(std::string replay, int frame, const std::string &prefix, size_t column,
                   const std::string &text) {
    size_t line = line_in_frame(replay, frame, prefix);
    if (line != std::string::npos) replay.replace(line + column, text.size(), text);
    return replay;
}

// Each byte of the payloads of the lines that start with keyword flipped, with the chance
// share, to a printable character: the same bytes for the same seed.
std::string flipped(std::string replay, const std::string &keyword, double share, unsigned seed) {
    std::mt19937 random(seed);
    const std::string start = "\n" + keyword + " ";
    for (size_t line = replay.find(start); line != std::string::npos;
         line = replay.find(start, line + 1)) {
        size_t payload = replay.find(';', line) + 1, end = replay.find('\r', line);
        for (size_t i = payload; i < end; ++i)
            if (random() < share * random.max()) replay[i] = char(' ' + random() % 95);
    }
    return replay;
}

// The two bad characters, one in each fighter's POS line of frame 12: every number after
// them reads as 0, so the rest of both fighters' bodies lie at the origin, piled into one
// another and into the ground.
std::string stall_replay() {
    return edited(edited(real_replay(), 12, "POS 0;", 496, "u"), 12, "POS 1;", 117, "q");
}

// The first body of the fighter placed 3e9 away in frame 12, far beyond the world's extent.
std::string beyond_the_world(int fighter) {
    return edited(real_replay(), 12, "POS " + std::to_string(fighter) + ";", 7, "3000000000");
}

const std::string contact_bound_text =
    "more than " + std::to_string(ISLAND_CONTACT_POINTS_MAX) + " contact points";

struct stall_case {
    const char *name;
    std::function<std::string()> replay;
    std::string says; // a line the playing must say; "" for none in particular
};

const stall_case stall_cases[] = {
    {"the_stall_replay", stall_replay, "frame 12: " + contact_bound_text},
    {"a_place_beyond_the_world", [] { return beyond_the_world(1); },
     "replay frame 12: a body state of fighter 1 outside the world's bounds is left out"},
    {"pos_flips_of_a_thousandth", [] { return flipped(real_replay(), "POS", 0.001, 1); }, ""},
    {"pos_flips_of_a_hundredth", [] { return flipped(real_replay(), "POS", 0.01, 1); }, ""},
    {"pos_flips_of_a_hundredth_again", [] { return flipped(real_replay(), "POS", 0.01, 2); }, ""},
    {"pos_flips_of_a_tenth", [] { return flipped(real_replay(), "POS", 0.1, 1); }, ""},
    {"qat_flips_of_a_hundredth", [] { return flipped(real_replay(), "QAT", 0.01, 1); }, ""},
    {"qat_flips_of_a_tenth", [] { return flipped(real_replay(), "QAT", 0.1, 1); }, ""},
};

// Plays the replay as the program plays one from its command line, to the end of its match.
bool play_replay(const std::string &path) {
    if (alloc_replay_store() != 0 || init_world() != 0 || load_replay(path.c_str()) != 0)
        return false;
    get_play_context()->replay_mode = REPLAY_PLAYING;
    restart_match(0);
    game_state *game = get_game_state();
    for (int frame = 0; frame < 1000 && !game->game_over; ++frame) {
        game->waiting_for_input = 0;
        game_step(0);
    }
    return game->game_over == 1;
}

void PrintTo(const stall_case &c, std::ostream *out) {
    *out << c.name;
}

class StallReplays : public testing::TestWithParam<stall_case> {};

TEST_P(StallReplays, PlaysToTheEndOfItsMatchBeforeTheFreezeGuard) {
    const stall_case &c = GetParam();
    const std::string replay = c.replay();
    ASSERT_NE(replay, real_replay()) << "the replay is damaged";
    write_file("damaged.rpl", replay);
    child_run run = run_bounded([] { return play_replay("damaged.rpl"); });
    ASSERT_TRUE(run.ended) << at_the_bound(run);
    EXPECT_EQ(run.status, 0) << run.said;
    if (!c.says.empty()) {
        EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
    }
}

INSTANTIATE_TEST_SUITE_P(ReplayStall, StallReplays, testing::ValuesIn(stall_cases),
                         [](const testing::TestParamInfo<stall_case> &info) {
                             return std::string(info.param.name);
                         });

TEST(ReplayStall, TheStallReplayIsTheOneOfTheReport) {
    std::string report = real_replay();
    report[17663] = 'u';
    report[20103] = 'q';
    EXPECT_EQ(stall_replay(), report);
}

// The payload of the line that starts with prefix in frame 12 of the replay.
std::string frame_12_payload(const std::string &replay, const std::string &prefix) {
    size_t line = line_in_frame(replay, 12, prefix);
    size_t payload = replay.find(';', line) + 1;
    return replay.substr(payload, replay.find('\r', line) - payload);
}

struct server_case {
    const char *name;
    std::function<std::string()> replay; // whose frame 12 state lines the server sends
    std::string says;
};

// The online road: a game server's state lines for a turn that starts at frame 40, applied
// as a turn start applies them, then a few turns played.
void PrintTo(const server_case &c, std::ostream *out) {
    *out << c.name;
}

class ServerStall : public testing::TestWithParam<server_case> {};

TEST_P(ServerStall, ATurnFromTheLinesPlaysBeforeTheFreezeGuard) {
    const server_case &c = GetParam();
    const std::string replay = c.replay();
    std::vector<std::string> lines = {"GAME 40; 0 0\n"};
    for (const char *kind : {"POS", "QAT", "LINVEL", "ANGVEL"})
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            const std::string prefix = std::string(kind) + " " + std::to_string(f) + ";";
            lines.push_back(prefix + frame_12_payload(replay, prefix) + "\n");
        }
    child_run run = run_bounded([&lines] {
        game_rules rules{};
        rules_set_defaults(0, &rules);
        if (headless_start(&rules) != 0) return false;
        match_line_state state;
        init_match_line_state(&state);
        for (const std::string &line : lines) parse_cmd(COLUMN_SERVER, line.c_str(), &state);
        end_match_line_state(&state);
        for (int f = 0; f < FIGHTER_COUNT; ++f) apply_received_state(f);
        headless_result result = headless_play(headless_script(3, 10), false);
        return result.frames_played == 30;
    });
    ASSERT_TRUE(run.ended) << at_the_bound(run);
    EXPECT_EQ(run.status, 0) << run.said;
    EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
}

const server_case server_cases[] = {
    {"the_stall_values", stall_replay, "frame 40: " + contact_bound_text},
    {"a_place_beyond_the_world", [] { return beyond_the_world(0); },
     "server frame 40: a body state of fighter 0 outside the world's bounds is left out"},
};

INSTANTIATE_TEST_SUITE_P(ReplayStall, ServerStall, testing::ValuesIn(server_cases),
                         [](const testing::TestParamInfo<server_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
