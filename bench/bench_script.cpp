// A script hook fired from the match frame against a plain C function call, in the same run:
// an empty Lua hook, and one that calls 20 functions. Each iteration times a batch of hook
// calls and then a batch of calls of an empty C function through a pointer (as the core
// reaches the host through its seam); "hook_ns" and "plain_ns" are the time per call and
// "vs_plain" the hook's time over the plain call's.
#include "script/script_host.h"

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

} // namespace
