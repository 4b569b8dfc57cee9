// Replays: loading a replay file of 256 recorded frames, and playing it to its end headless.
//
// The replay comes from a match of the default world whose every frame is a turn of its own,
// so every one of the 256 records holds joint states and all four body states of both
// fighters: the largest file and the most playback work per frame. Gripping is off, so a
// frame's physics depends only on the bodies' state.
//
// bm_load_replay_vs_read: one load_replay of the file against a plain read of the same file
// into memory (open, its size, one read into a buffer of that size), timed side by side in
// each iteration; "load_ms" and "read_ms" per load, "vs_read" their ratio (goal: at most 3).
// bm_playback_vs_bare: the whole replay played by game_step in replay mode. Before each
// frame the state is kept, the physics step alone (step_world: collide, step, empty the
// contact group) is timed from it, and the state is put back before the game step is timed.
// "frame_us" and "bare_us" per frame; "vs_bare" is their ratio (goal: at most 1.10).
// Both ratios are figures (bench_figures.h), printed at the end as their min / median / max
// over the repetitions.
#include "bench_figures.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/match_reset.h"
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/sim/contact_records.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string bench_dir, bench_path;

void remove_bench_dir() {
    std::remove(bench_path.c_str());
    rmdir(bench_dir.c_str());
}

// Records the match and writes it once per process, in a directory of its own that goes with
// the process.
const std::string &replay_file() {
    std::string &path = bench_path;
    if (!path.empty()) return path;
    char dir[] = "/tmp/mkbench-replay-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    bench_dir = dir;
    path = bench_dir + "/bench.rpl";
    std::atexit(remove_bench_dir);
    if (alloc_replay_store() != 0) std::abort();

    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 1000;
    rules.flags = RULE_FLAG_NO_GRIPPING;
    headless_start(&rules);
    headless_play(headless_script(REPLAY_FRAME_COUNT + 20, 1), false);
    if (get_game_state()->recorded_frames != REPLAY_FRAME_COUNT ||
        write_replay(path.c_str(), 0) != 0) {
        std::fprintf(stderr, "the replay was not recorded\n");
        std::abort();
    }
    return path;
}

template <class Work> double seconds_of(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain read: the whole file into a buffer of its size; the bytes read.
size_t read_plainly(const char *path) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) std::abort();
    std::vector<unsigned char> bytes(size_t(status.st_size));
    size_t got = 0;
    for (ssize_t n = 1; got < bytes.size() && n > 0; got += size_t(n > 0 ? n : 0))
        n = read(descriptor, bytes.data() + got, bytes.size() - got);
    close(descriptor);
    benchmark::DoNotOptimize(bytes.data());
    return got;
}

void bm_load_replay_vs_read(benchmark::State &state) {
    const std::string &path = replay_file();
    double load_total = 0, read_total = 0;
    for (auto _ : state) {
        read_total += seconds_of([&] { benchmark::DoNotOptimize(read_plainly(path.c_str())); });
        load_total += seconds_of([&] { load_replay(path.c_str()); });
    }
    if (get_game_state()->recorded_frames != REPLAY_FRAME_COUNT)
        state.SkipWithError("the replay did not load whole");
    const double loads = double(state.iterations());
    state.counters["load_ms"] = load_total / loads * 1e3;
    state.counters["read_ms"] = read_total / loads * 1e3;
    state.counters["vs_read"] = load_total / read_total;
}

void put_back(const headless_frame &saved) {
    for (int f = 0; f < FIGHTER_COUNT; ++f)
        for (int b = 0; b < BODY_COUNT; ++b) {
            const headless_body &s = saved.bodies[f][b];
            set_body_state_checked(get_player(f)->bodies[b], s.position, s.quaternion,
                                   s.angular_velocity, s.linear_velocity);
        }
}

void bm_playback_vs_bare(benchmark::State &state) {
    const std::string &path = replay_file();
    if (load_replay(path.c_str()) != 0) std::abort();
    game_state *game = get_game_state();
    double play_total = 0, bare_total = 0, frames = 0;
    for (auto _ : state) {
        reset_match(0);
        get_play_context()->replay_mode = REPLAY_PLAYING;
        game->replay_cursor = 0;
        game->waiting_for_input = 0;
        game->frames_left = 0;
        double play = 0;
        while (game->replay_cursor < game->recorded_frames && !game->game_over) {
            const headless_frame saved = headless_snapshot();
            bare_total += seconds_of([] { step_world(get_fighter_space()); });
            clear_contact_records();
            put_back(saved);
            play += seconds_of([] { game_step(0); });
            frames += 1;
        }
        play_total += play;
        state.SetIterationTime(play);
    }
    state.SetItemsProcessed(int64_t(frames));
    state.counters["frame_us"] = play_total / frames * 1e6;
    state.counters["bare_us"] = bare_total / frames * 1e6;
    state.counters["vs_bare"] = play_total / bare_total;
}

} // namespace

BENCHMARK(bm_load_replay_vs_read)->Unit(benchmark::kMillisecond)->Apply(repeat_as_figure);
BENCHMARK(bm_playback_vs_bare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(repeat_as_figure);

namespace {

const bench_figure figures[] = {
    {"bm_load_replay_vs_read", "vs_read", "replay load / plain read of the file", 3},
    {"bm_playback_vs_bare", "vs_bare", "replay playback frame / bare physics step", 1.10},
};

} // namespace

int main(int argc, char **argv) {
    return run_figure_benchmarks(argc, argv, figures);
}
