// A script hook fired from the match frame against a plain C function call, in the same run:
// an empty Lua hook, and one that calls 20 functions; and a match frame whose hook reads every
// body against the same frame without it. Each iteration times a batch of hook
// calls and then a batch of calls of an empty C function through a pointer (as the core
// reaches the host through its seam); "hook_ns" and "plain_ns" are the time per call and
// "vs_plain" the hook's time over the plain call's.
#include "core/content/game_rules.h"
#include "core/match/game_step.h"
#include "core/match/turns.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int CALLS_PER_BATCH = 1000;

// The plain call the hook is measured against.
int plain_counter = 0;
__attribute__((noinline)) void plain_frame_call() {
    benchmark::DoNotOptimize(++plain_counter);
}
void (*volatile plain_call)() = plain_frame_call;

// A scratch directory of the bench's own holding data/script/startup.lua, which installs
// hook_body as the enter_frame hook; removed with its files when the bench ends.
class scratch_scripts {
  public:
    explicit scratch_scripts(const char *hook_body) {
        if (!mkdtemp(dir_) || chdir(dir_) != 0) return;
        mkdir("data", 0755);
        mkdir("data/script", 0755);
        FILE *file = std::fopen(STARTUP_PATH, "wb");
        if (!file) return;
        std::fprintf(file, "set_event_hook('enter_frame', function() %s end)\n", hook_body);
        ready_ = std::fclose(file) == 0;
    }
    ~scratch_scripts() {
        unlink(STARTUP_PATH);
        rmdir("data/script");
        rmdir("data");
        if (chdir("/") == 0) rmdir(dir_);
    }
    bool ready() const { return ready_; }

  private:
    static constexpr const char *STARTUP_PATH = "data/script/startup.lua";
    char dir_[20] = "/tmp/mkbench-XXXXXX";
    bool ready_ = false;
};

template <typename Call> double seconds_for_batch(Call call) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < CALLS_PER_BATCH; ++i) call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bench_hook(benchmark::State &state, const char *hook_body) {
    scratch_scripts scripts(hook_body);
    script_host *host = scripts.ready() ? create_script_host() : nullptr;
    if (!host || host->error) {
        state.SkipWithError("the bench's start-up script did not load");
        free_script_host(host);
        return;
    }
    double hook_seconds = 0, plain_seconds = 0;
    for (auto _ : state) {
        hook_seconds += seconds_for_batch([host] { hook_enter_frame(host); });
        plain_seconds += seconds_for_batch([] { plain_call(); });
    }
    double calls = static_cast<double>(state.iterations()) * CALLS_PER_BATCH;
    state.counters["hook_ns"] = hook_seconds / calls * 1e9;
    state.counters["plain_ns"] = plain_seconds / calls * 1e9;
    state.counters["vs_plain"] = plain_seconds > 0 ? hook_seconds / plain_seconds : 0;
    free_script_host(host);
}

void EmptyHook(benchmark::State &state) {
    bench_hook(state, "");
}
BENCHMARK(EmptyHook);

void HookCalling20Functions(benchmark::State &state) {
    std::string body = "local abs = math.abs ";
    for (int i = 1; i <= 20; ++i) body += "abs(-" + std::to_string(i) + ") ";
    bench_hook(state, body.c_str());
}
BENCHMARK(HookCalling20Functions);

// A match frame whose enter_frame hook reads every body of both fighters with get_body_info,
// against the same frames of the same match without the hook: "frame_us" and "bare_us" are
// the time per frame, "vs_bare" the one over the other.
constexpr int FRAMES_PER_BATCH = 50;
script_host *frame_host = nullptr;

// A new match, then one turn's frames timed.
double seconds_for_frames(const core_script_seam *seam) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    if (headless_start(&rules) != 0) return 0;
    set_core_script(seam);
    start_next_turn(FRAMES_PER_BATCH);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES_PER_BATCH && get_game_state()->frames_left > 0; ++i) {
        check_turn_ready();
        game_step(0);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    set_core_script(nullptr);
    return seconds;
}

void FrameWithHookReadingEveryBody(benchmark::State &state) {
    scratch_scripts scripts("for p = 0, 1 do for b = 0, 20 do get_body_info(p, b) end end");
    frame_host = scripts.ready() ? create_script_host() : nullptr;
    if (!frame_host || frame_host->error) {
        state.SkipWithError("the bench's start-up script did not load");
        free_script_host(frame_host);
        return;
    }
    core_script_seam with_hook = core_script;
    with_hook.enter_frame = [] { hook_enter_frame(frame_host); };
    double hook_seconds = 0, bare_seconds = 0;
    for (auto _ : state) {
        hook_seconds += seconds_for_frames(&with_hook);
        bare_seconds += seconds_for_frames(nullptr);
    }
    double frames = static_cast<double>(state.iterations()) * FRAMES_PER_BATCH;
    state.counters["frame_us"] = hook_seconds / frames * 1e6;
    state.counters["bare_us"] = bare_seconds / frames * 1e6;
    state.counters["vs_bare"] = bare_seconds > 0 ? hook_seconds / bare_seconds : 0;
    free_script_host(frame_host);
    frame_host = nullptr;
    destroy_world();
}
BENCHMARK(FrameWithHookReadingEveryBody)->Unit(benchmark::kMillisecond);

} // namespace
