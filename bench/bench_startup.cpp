// Start-up of the real program: the time from its start to the first swapped frame (goal:
// at most 0.5 s with shaders off, the default; at most 1.5 s with "-shaders 1") and its peak
// resident memory at that frame. The baseline, measured the same way in the same run, is a
// bare window: this program opening the window through init_sdl and swapping one cleared
// frame. The starts keep Mesa's shader cache (in the bench's own home, so the first start of
// each kind fills it), as a player's would. The shader start's share is shown apart: compiling and
// linking the 63 programs, and building the meshes, each timed in this process in a window of its
// own.
//
// Each run starts the program in a fresh directory of its own under $TMPDIR or /tmp (the
// binary copied there, the data tree linked beside it, no settings file) with
// first_frame_probe preloaded: the probe notes the first swap and then stops the program
// with SIGTERM, so the program itself needs no switch for this. Needs a display (the bench
// target runs it under xvfb-run).
//
// The program and the probe must exist before anything starts. Each start has a time limit
// (30 s unless given): a start that has not ended by then -- a probe that did not load, a
// program that never swaps -- is killed with whatever it started, and the bench fails.
//
//   bench_startup <mulkevan> <first_frame_probe.so> [<seconds a start may take>]
#include "platform/options.h"
#include "platform/window/window.h"
#include "render/shader/meshes.h"
#include "render/shader/shader_programs.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 5;
constexpr double GOAL_MS = 500;
constexpr double SHADER_GOAL_MS = 1500;
constexpr int DEFAULT_START_LIMIT_S = 30;
constexpr int POLL_MS = 10;

struct sample {
    double ms;
    long peak_kb;
};

// The bare window: the window layer's start, one cleared frame, then the quit event.
int bare_window() {
    init_sdl(960, 540);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    shutdown_sdl();
    return 0;
}

long long monotonic_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The shader start's two parts, medians over RUNS in one window: compiling the program table
// (with Mesa's shader cache off, so every run really compiles) and building the meshes; the
// levels' messages are not shown. False when the window or the programs could not be made.
bool measure_shader_parts(double *compile_ms, double *mesh_ms) {
    option_table[OPT_SHADERS].value = 1;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::fflush(stderr);
    int kept_stderr = dup(2);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    if (init_sdl(960, 540) != 0) return false;
    glewExperimental = GL_TRUE;
    bool ok = glewInit() == GLEW_OK;
    std::vector<double> compiles, meshes;
    for (int run = 0; ok && run < RUNS; ++run) {
        long long start = monotonic_ns();
        ok = compile_shader_table() == 0;
        long long compiled = monotonic_ns();
        build_meshes();
        glFinish();
        long long built = monotonic_ns();
        compiles.push_back((compiled - start) / 1e6);
        meshes.push_back((built - compiled) / 1e6);
        free_shader_programs();
        free_meshes();
    }
    shutdown_sdl();
    std::fflush(stderr);
    if (kept_stderr >= 0) dup2(kept_stderr, 2);
    if (!ok) return false;
    std::sort(compiles.begin(), compiles.end());
    std::sort(meshes.begin(), meshes.end());
    *compile_ms = compiles[RUNS / 2];
    *mesh_ms = meshes[RUNS / 2];
    return true;
}

// Waits for the child pid for at most limit_s seconds; when it has not ended by then, kills
// its whole process group and reaps it. True when it ended by itself (its status in *status).
bool wait_with_limit(pid_t pid, int limit_s, int *status) {
    long long deadline = monotonic_ns() + limit_s * 1000000000LL;
    for (;;) {
        pid_t ended = waitpid(pid, status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return false;
        if (monotonic_ns() >= deadline) break;
        usleep(POLL_MS * 1000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL); // in case it never got a group of its own
    waitpid(pid, status, 0);
    return false;
}

// One start of program (with its arguments) in dir; false when it did not end with status 0
// after reporting its first frame within limit_s seconds.
bool measure(const fs::path &dir, const std::vector<std::string> &command, const std::string &probe,
             int limit_s, sample *out) {
    fs::remove(dir / "default.cfg");
    fs::remove(dir / "history.log");
    fs::path report = dir / "first_frame.txt";
    fs::remove(report);
    long long start = monotonic_ns();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setpgid(0, 0); // a group of its own, so that a start over its limit goes whole
        if (chdir(dir.c_str()) != 0) _exit(127);
        int quiet = open("run.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("MK_PROBE_OUT", report.c_str(), 1);
        setenv("MK_PROBE_T0", std::to_string(start).c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<char *> argv;
        for (const std::string &part : command) argv.push_back(const_cast<char *>(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid); // also here: the limit may strike before the child has run
    int status = 0;
    if (!wait_with_limit(pid, limit_s, &status)) {
        std::fprintf(stderr, "%s: no end within %d s, killed (see %s)\n", command[0].c_str(),
                     limit_s, (dir / "run.log").c_str());
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: ended with status %d (see %s)\n", command[0].c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, (dir / "run.log").c_str());
        return false;
    }
    std::ifstream in(report);
    return static_cast<bool>(in >> out->ms >> out->peak_kb);
}

sample median(std::vector<sample> samples) {
    auto middle = samples.begin() + samples.size() / 2;
    std::nth_element(samples.begin(), middle, samples.end(),
                     [](const sample &a, const sample &b) { return a.ms < b.ms; });
    sample m = *middle;
    std::nth_element(samples.begin(), middle, samples.end(),
                     [](const sample &a, const sample &b) { return a.peak_kb < b.peak_kb; });
    m.peak_kb = middle->peak_kb;
    return m;
}

bool measure_runs(const fs::path &dir, const std::vector<std::string> &command,
                  const std::string &probe, int limit_s, sample *out) {
    std::vector<sample> samples;
    for (int run = 0; run < RUNS; ++run) {
        sample s;
        if (!measure(dir, command, probe, limit_s, &s)) return false;
        samples.push_back(s);
    }
    *out = median(samples);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--bare")) return bare_window();
    int limit_s = argc == 4 ? std::atoi(argv[3]) : DEFAULT_START_LIMIT_S;
    if ((argc != 3 && argc != 4) || limit_s < 1) {
        std::fprintf(stderr, "usage: bench_startup <mulkevan> <first_frame_probe.so> "
                             "[<seconds a start may take>]\n");
        return 2;
    }
    // Without its probe a start would never be stopped; without the program nothing runs.
    for (const char *path : {argv[1], argv[2]}) {
        std::error_code error;
        if (!fs::is_regular_file(path, error) || access(path, R_OK) != 0) {
            std::fprintf(stderr, "bench_startup: no readable file %s\n", path);
            return 1;
        }
    }
    fs::path program = fs::absolute(argv[1]);
    std::string probe = fs::absolute(argv[2]).string();
    std::string self = fs::absolute(fs::read_symlink("/proc/self/exe")).string();

    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mk-bench-startup-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path dir = pattern;
    fs::copy_file(program, dir / "mulkevan");
    // The data tree entry by entry: what the program writes there (its capability line)
    // stays in this directory.
    fs::create_directory(dir / "data");
    std::error_code no_data; // a program without its data tree still gets its start measured
    for (const fs::directory_entry &entry :
         fs::directory_iterator(program.parent_path() / "data", no_data))
        fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());

    sample bare{};
    sample game{};
    sample shaded{};
    std::string mulkevan = (dir / "mulkevan").string();
    bool ok = measure_runs(dir, {self, "--bare"}, probe, limit_s, &bare) &&
              measure_runs(dir, {mulkevan}, probe, limit_s, &game) &&
              measure_runs(dir, {mulkevan, "-shaders", "1"}, probe, limit_s, &shaded);
    if (!ok) return 1; // the directory is kept for a look
    fs::remove_all(dir);
    double compile_ms = 0, mesh_ms = 0;
    if (!measure_shader_parts(&compile_ms, &mesh_ms)) {
        std::fputs("bench_startup: the shader programs could not be made\n", stderr);
        return 1;
    }

    std::printf("== bench_startup (median of %d starts, shaders off)\n", RUNS);
    std::printf("start to first swapped frame:   %7.1f ms  (goal <= %.0f ms: %s)\n", game.ms,
                GOAL_MS, game.ms <= GOAL_MS ? "met" : "NOT met");
    std::printf("bare window to first swap:      %7.1f ms  (program / bare: %.2f)\n", bare.ms,
                bare.ms > 0 ? game.ms / bare.ms : 0.0);
    std::printf("peak resident memory at frame 1: %6.1f MB  (bare window: %.1f MB, "
                "the program's own: %.1f MB)\n",
                game.peak_kb / 1024.0, bare.peak_kb / 1024.0,
                (game.peak_kb - bare.peak_kb) / 1024.0);
    std::printf("== with \"-shaders 1\"\n");
    std::printf("start to first swapped frame:   %7.1f ms  (goal <= %.0f ms: %s; "
                "shaders / fixed-function: %.2f)\n",
                shaded.ms, SHADER_GOAL_MS, shaded.ms <= SHADER_GOAL_MS ? "met" : "NOT met",
                game.ms > 0 ? shaded.ms / game.ms : 0.0);
    std::printf("  of which compiling the 63 programs: %.1f ms (no shader cache), "
                "building the meshes: %.1f ms\n",
                compile_ms, mesh_ms);
    std::printf("peak resident memory at frame 1: %6.1f MB\n", shaded.peak_kb / 1024.0);
    return 0;
}
