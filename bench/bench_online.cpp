// An online turn as it arrives: a burst of 64 match lines (chat, then both fighters' moves,
// body states in text and binary forms and the turn's result) written by a peer on loopback
// at once, read through the game server's poll until the next turn starts. Reported: the
// frame updates and microseconds from the burst to the turn start, the same lines framed and
// parsed from memory in the same run as the baseline (and the ratio), and the receive calls
// per line (the socket reads what waits in one call, never a byte at a time). Also the start's
// load of a long buddy list ("data/buddies.txt" of 10,000 to 500,000 names), in milliseconds
// and seconds per name.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/lines/match_lines.h"
#include "core/lines/server_poll.h"
#include "core/match/game_step.h"
#include "core/match/new_game.h"
#include "core/record/replay_store.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "online/buddy_list.h"
#include "online/game_server.h"
#include "online/line_framing.h"
#include "online/net_socket.h"
#include "program/online_wiring.h"
#include "program/program_objects.h"

#include "loopback_listener.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

unsigned long receive_calls = 0;

} // namespace

// Every receive the socket makes is counted here on its way to the kernel.
extern "C" ssize_t recv(int fd, void *buffer, size_t size, int flags) {
    ++receive_calls;
    return syscall(SYS_recvfrom, fd, buffer, size, flags, nullptr, nullptr);
}

namespace {

constexpr int BURST_LINES = 64;
constexpr int BODIES = 21;

std::string binary_line(const char *keyword, int fighter, int values) {
    std::string line = std::string(keyword) + " " + std::to_string(fighter) + ";";
    line += '\0';
    int32_t count = values + 1;
    line.append(reinterpret_cast<const char *>(&count), 4);
    for (int i = 0; i < values; ++i) {
        int32_t v = (i % 3 == 2) ? 1000000 : 0; // every body a metre up, unturned
        line.append(reinterpret_cast<const char *>(&v), 4);
    }
    return line + "\n";
}

std::string text_line(const char *keyword, int fighter, int values, const char *value) {
    std::string line = std::string(keyword) + " " + std::to_string(fighter) + ";";
    for (int i = 0; i < values; ++i) line += std::string(" ") + value;
    return line + "\n";
}

// 47 chat lines, then the turn: moves, states, breaks and the result.
std::string turn_burst(int *lines) {
    std::string burst;
    int count = 0;
    for (; count < BURST_LINES - 17; ++count)
        burst += "SAY 0;player" + std::to_string(count) + ": nice throw\n";
    std::string joints;
    for (int j = 0; j < 20; ++j) joints += " " + std::to_string(j) + " 1";
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        burst += "JOINT " + std::to_string(f) + ";" + joints + "\n";
        burst += "GRIP " + std::to_string(f) + ";0 0\n";
        burst += binary_line("P_POS", f, 3 * BODIES);
        burst +=
            f == 0 ? binary_line("P_QAT", f, 4 * BODIES) : text_line("QAT", f, 4 * BODIES, "0.5");
        burst += text_line("LINVEL", f, 3 * BODIES, "0");
        burst += binary_line("P_ANGVEL", f, 3 * BODIES);
        burst += "CRUSH " + std::to_string(f) + ";\nFRACT " + std::to_string(f) + ";\n";
        count += 8;
    }
    burst += "GAME 10;0 0\n";
    *lines = count + 1;
    return burst;
}

// The turn waits for the fighters' lines again.
void await_turn() {
    game_state *game = get_game_state();
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        get_player(i)->ready = get_player(i)->ready2 = 0;
        get_player(i)->received_mask = 0;
    }
    game->game_flags = 0;
    game->waiting_for_input = 1;
    game->frames_left = 0;
}

// An online match whose game-server socket talks to a peer socket of the bench's own.
struct online_match {
    int peer = -1;

    online_match() {
        alloc_replay_store();
        init_world();
        install_online_seams();
        std::string target;
        int listener = loopback_listener(1, &target);
        net_connect(create_server_socket(), target.c_str());
        peer = accept(listener, nullptr, nullptr);
        close(listener);
        game_rules rules{};
        rules_set_defaults(0, &rules);
        new_game(&rules, {.online = true});
        get_play_context()->ping_deadline = INT_MAX; // no keep-alive in the way
    }

    ~online_match() {
        close(peer);
        destroy_server_socket(get_server_socket());
        destroy_world();
        free_replay_store();
    }
};

// The lines of the burst framed from memory and parsed as the poll parses them.
void parse_from_memory(const std::string &burst, match_line_state *lines) {
    static line_framer framer;
    framer_reset(&framer);
    for (unsigned char byte : burst) {
        if (framer_push(&framer, byte) != FRAME_DONE) continue;
        parse_cmd(COLUMN_SERVER, reinterpret_cast<const char *>(framer.bytes), lines);
        if (framer.binary)
            parse_cmd_block(COLUMN_SERVER, framer.bytes + framer.block_start,
                            framer.length - framer.block_start, lines);
        framer_reset(&framer);
    }
}

void BM_OnlineTurnBurst(benchmark::State &state) {
    online_match match;
    int lines = 0;
    std::string burst = turn_burst(&lines);
    double updates = 0, socket_us = 0, memory_us = 0;
    unsigned long receives = 0;
    match_line_state memory_lines;
    init_match_line_state(&memory_lines);
    for (auto _ : state) {
        await_turn();
        unsigned long before = receive_calls;
        auto start = std::chrono::steady_clock::now();
        if (send(match.peer, burst.data(), burst.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(burst.size())) {
            state.SkipWithError("the burst was not sent whole");
            break;
        }
        int passes = 0;
        while (get_game_state()->waiting_for_input && passes < 100000) {
            net_poll();
            check_turn_ready();
            ++passes;
        }
        auto socket_end = std::chrono::steady_clock::now();
        receives += receive_calls - before;

        await_turn();
        auto memory_start = std::chrono::steady_clock::now();
        parse_from_memory(burst, &memory_lines);
        check_turn_ready();
        auto memory_end = std::chrono::steady_clock::now();
        if (get_game_state()->waiting_for_input) {
            state.SkipWithError("the lines from memory did not start the turn");
            break;
        }
        updates += passes;
        socket_us += std::chrono::duration<double, std::micro>(socket_end - start).count();
        memory_us += std::chrono::duration<double, std::micro>(memory_end - memory_start).count();
    }
    end_match_line_state(&memory_lines);
    double n = static_cast<double>(state.iterations());
    state.counters["lines"] = lines;
    state.counters["frame_updates"] = updates / n;
    state.counters["socket_us"] = socket_us / n;
    state.counters["memory_us"] = memory_us / n;
    state.counters["socket_vs_memory"] = memory_us > 0 ? socket_us / memory_us : 0;
    state.counters["receives_per_line"] = static_cast<double>(receives) / (n * lines);
}

BENCHMARK(BM_OnlineTurnBurst)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A working directory of the bench's own, left and removed at the end.
struct scratch_directory {
    std::string previous;
    std::string path;

    scratch_directory() {
        char here[4096];
        previous = getcwd(here, sizeof here) ? here : ".";
        char pattern[] = "/tmp/mkbench-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
        if (path.empty() || chdir(path.c_str()) != 0) path.clear();
    }

    ~scratch_directory() {
        if (chdir(previous.c_str()) != 0) return;
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
};

void BM_LoadBuddies(benchmark::State &state) {
    scratch_directory scratch;
    const int names = static_cast<int>(state.range(0));
    FILE *file = nullptr;
    if (scratch.path.empty() || mkdir("data", 0755) != 0 ||
        !(file = std::fopen("data/buddies.txt", "wb"))) {
        state.SkipWithError("no scratch directory for the buddy file");
        return;
    }
    for (int i = 0; i < names; ++i) std::fprintf(file, "buddy%d\r\n", i);
    std::fclose(file);
    for (auto _ : state) {
        state.PauseTiming();
        clear_buddies();
        state.ResumeTiming();
        load_buddies();
    }
    if (buddy_count() != names) state.SkipWithError("the list does not hold every name");
    clear_buddies();
    state.counters["seconds_per_name"] =
        benchmark::Counter(static_cast<double>(names) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadBuddies)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000)->Arg(500000);

} // namespace
