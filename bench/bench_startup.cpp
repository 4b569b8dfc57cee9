// Start-up of the real program: the time from its start to the first swapped frame (goal:
// at most 0.5 s with shaders off, the default; at most 1.5 s with "-shaders 1") and its peak
// resident memory at that frame, against two baselines measured the same way in the same run:
// the bare window (bare_window, SDL's video and an OpenGL window, one cleared frame: the floor
// of any start; goals: the program at most 2 x its time and 1.8 x its peak memory) and the
// window layer's window (this program opening the window through init_sdl, which also opens
// the audio device and asks for multisampling, and swapping one cleared frame). The kinds of
// start take turns, and each ratio is taken between the starts of one turn: printed as min /
// median / max over RUNS turns. One uncounted start of each kind comes first: the starts keep
// Mesa's shader cache (in the bench's own home), and that first start fills it, so the counted
// ones find it as a player's later starts do. The shader start's share is shown apart:
// compiling and linking the 63 programs, and building the meshes, each timed in this process
// in a window of its own.
//
// Each run starts the program in a fresh directory of its own under $TMPDIR or /tmp (the
// binary copied there, the data tree linked beside it, no settings file) with
// first_frame_probe preloaded: the probe notes the first swap and then stops the program
// with SIGTERM, so the program itself needs no switch for this. Needs a display (the bench
// target runs it under xvfb-run).
//
// The program, the probe and the bare window must exist before anything starts. Each start
// has a time limit (30 s unless given): a start that has not ended by then -- a probe that did
// not load, a program that never swaps -- is killed with whatever it started, and the bench
// fails.
//
//   bench_startup <mulkevan> <first_frame_probe.so> <bare_window> [<seconds a start may take>]
#include "platform/options.h"
#include "platform/window/quit_signals.h"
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
constexpr double BARE_TIME_GOAL = 2;     // the program's time over the bare window's
constexpr double BARE_MEMORY_GOAL = 1.8; // its peak memory over the bare window's
constexpr int DEFAULT_START_LIMIT_S = 30;
constexpr int POLL_MS = 10;

struct sample {
    double ms;
    long peak_kb;
};

// The window layer's window: its start, one cleared frame, then the quit event.
int layer_window() {
    init_sdl(960, 540);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    for (bool quit = false; !quit; SDL_Delay(POLL_MS)) {
        SDL_Event event;
        while (poll_event(&event)) quit = quit || event.type == SDL_QUIT;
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

// The kinds of start, in the order each turn runs them.
enum start_kind { START_BARE, START_LAYER, START_GAME, START_SHADED, START_KINDS };

// RUNS counted starts of each kind, the kinds taking turns, after one uncounted start of each.
bool measure_turns(const fs::path &dir, const std::vector<std::string> (&commands)[START_KINDS],
                   const std::string &probe, int limit_s, std::vector<sample> (&out)[START_KINDS]) {
    for (int turn = -1; turn < RUNS; ++turn) {
        for (int kind = 0; kind < START_KINDS; ++kind) {
            sample s;
            if (!measure(dir, commands[kind], probe, limit_s, &s)) return false;
            if (turn >= 0) out[kind].push_back(s);
        }
    }
    return true;
}

struct spread {
    double min, median, max;
};

spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// The spread of a value of each start, or of its ratio to the same turn's start of another
// kind.
spread spread_of(const std::vector<sample> &starts, double (*value)(const sample &),
                 const std::vector<sample> *over = nullptr) {
    std::vector<double> values;
    for (size_t i = 0; i < starts.size(); ++i) {
        const double v = value(starts[i]);
        values.push_back(!over ? v : value((*over)[i]) > 0 ? v / value((*over)[i]) : 0.0);
    }
    return spread_of(values);
}

double ms_of(const sample &s) {
    return s.ms;
}

double mb_of(const sample &s) {
    return s.peak_kb / 1024.0;
}

void print_spread(const char *what, spread s, const char *unit) {
    std::printf("%-48s %7.1f / %7.1f / %7.1f%s", what, s.min, s.median, s.max, unit);
}

void print_goal(double goal, double median, const char *unit) {
    std::printf("  (goal: median <= %g%s, %s)\n", goal, unit, median <= goal ? "met" : "NOT met");
}

void print_ratio(const char *what, spread s) {
    std::printf("%-48s %7.2f / %7.2f / %7.2f", what, s.min, s.median, s.max);
}

void print_starts(const std::vector<sample> (&starts)[START_KINDS]) {
    const std::vector<sample> &bare = starts[START_BARE], &layer = starts[START_LAYER];
    const std::vector<sample> &game = starts[START_GAME], &shaded = starts[START_SHADED];
    std::printf("== bench_startup (min / median / max of %d starts of each kind, shaders off "
                "unless said)\n",
                RUNS);
    const spread game_ms = spread_of(game, ms_of);
    print_spread("start to first swapped frame:", game_ms, " ms");
    print_goal(GOAL_MS, game_ms.median, " ms");
    print_spread("bare window to first swap:", spread_of(bare, ms_of), " ms\n");
    const spread over_bare = spread_of(game, ms_of, &bare);
    print_ratio("  program / bare window:", over_bare);
    print_goal(BARE_TIME_GOAL, over_bare.median, "");
    print_spread("window layer's window (init_sdl) to first swap:", spread_of(layer, ms_of),
                 " ms\n");
    print_ratio("  program / window layer's window:", spread_of(game, ms_of, &layer));
    std::printf("\n");
    print_spread("peak resident memory at frame 1:", spread_of(game, mb_of), " MB\n");
    print_spread("  bare window's:", spread_of(bare, mb_of), " MB\n");
    const spread memory_over_bare = spread_of(game, mb_of, &bare);
    print_ratio("  program / bare window:", memory_over_bare);
    print_goal(BARE_MEMORY_GOAL, memory_over_bare.median, "");
    print_spread("  window layer's window's:", spread_of(layer, mb_of), " MB\n");
    print_ratio("  program / window layer's window:", spread_of(game, mb_of, &layer));
    std::printf("\n== with \"-shaders 1\"\n");
    const spread shaded_ms = spread_of(shaded, ms_of);
    print_spread("start to first swapped frame:", shaded_ms, " ms");
    print_goal(SHADER_GOAL_MS, shaded_ms.median, " ms");
    print_ratio("  shaders / fixed-function:", spread_of(shaded, ms_of, &game));
    std::printf("\n");
    print_spread("peak resident memory at frame 1:", spread_of(shaded, mb_of), " MB\n");
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--layer-window")) return layer_window();
    int limit_s = argc == 5 ? std::atoi(argv[4]) : DEFAULT_START_LIMIT_S;
    if ((argc != 4 && argc != 5) || limit_s < 1) {
        std::fprintf(stderr, "usage: bench_startup <mulkevan> <first_frame_probe.so> "
                             "<bare_window> [<seconds a start may take>]\n");
        return 2;
    }
    // Without its probe a start would never be stopped; without the programs nothing runs.
    for (const char *path : {argv[1], argv[2], argv[3]}) {
        std::error_code error;
        if (!fs::is_regular_file(path, error) || access(path, R_OK) != 0) {
            std::fprintf(stderr, "bench_startup: no readable file %s\n", path);
            return 1;
        }
    }
    fs::path program = fs::absolute(argv[1]);
    std::string probe = fs::absolute(argv[2]).string();
    std::string bare = fs::absolute(argv[3]).string();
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

    std::string mulkevan = (dir / "mulkevan").string();
    const std::vector<std::string> commands[START_KINDS] = {
        {bare}, {self, "--layer-window"}, {mulkevan}, {mulkevan, "-shaders", "1"}};
    std::vector<sample> starts[START_KINDS];
    if (!measure_turns(dir, commands, probe, limit_s, starts)) return 1; // the directory stays
    fs::remove_all(dir);
    double compile_ms = 0, mesh_ms = 0;
    if (!measure_shader_parts(&compile_ms, &mesh_ms)) {
        std::fputs("bench_startup: the shader programs could not be made\n", stderr);
        return 1;
    }
    print_starts(starts);
    std::printf("  of which compiling the 63 programs: %.1f ms (no shader cache), "
                "building the meshes: %.1f ms (medians)\n",
                compile_ms, mesh_ms);
    return 0;
}
