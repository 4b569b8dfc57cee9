// The fixed-function path's frame: the default match's fight scene as the game draws it
// before its 2D pass (two fighters through the fighter passes, ground, shadows, the dojo and
// the scene's overlays) drawn at 960 x 540 through render_frame and swapped, a few hundred
// times; beside it, in the same run, the cleared and swapped empty frame, so the figure can
// be read against what the window alone costs on this machine, and the whole frame of the
// game's HUD pass (the scene, the fighter passes, the 3D overlays, the HUD's texts with a
// centre message and the chat; goal at most 6 ms), that frame with the main menu open, and
// that frame with the room browser showing 256 rooms while a worker publishes them again and
// again (worst and median frame) beside the same frame and worker with the browser closed,
// and that frame with the Flame Forge open (its 52 sliders, the first and the largest page
// shown) beside the same frame with it closed.
// Then the frame again stage by
// stage (each stage finished with glFinish), to show where the time goes. Goal: the default
// scene at most 4 ms with antialiasing off and 5 ms with it on, swap included, on Mesa's
// software OpenGL. Then the shader path's frame of the same match in the same window: every
// effect on (reflections, soft shadows, the sun with its shadow volumes and floor shadows, the
// sky, and ray tracing where the driver carries it; goal at most 16 ms), and each effect off
// in turn, and the floor stains' most: 4095 patches splatted and drawn. The window is made
// with the stencil the shader path needs from the start, so both paths draw into the same
// kind of window. The first argument sets the antialiasing option (0 or 1, default 0); the
// bench target runs both, since software OpenGL rasterizes each of the 4 samples of a
// multisampled window. Run from the program's directory, the fighters wear the
// default customisation set as in the game. Needs a display (the bench target runs it under
// xvfb-run). Last, the flames' frame: 10,000 particles of one flame emitted, moved and drawn
// as the HUD pass does it on the fixed-function path, beside the scene alone, and the
// emission alone.
//
// Two figures (bench_figures.h), printed after the benchmarks' table as their min / median /
// max over the repetitions: the HUD pass's frame (with its centre message, names, hints,
// scores, timer and the cached chat) against the same frame with its glyph quads not drawn,
// and the main menu's frame (the backdrop and the menu's rows) against the same without its
// glyph quads. The frames without quads draw through a text sink that drops every glyph's
// quad, the rest of the text's work (the codes, measures, advances and state) still done;
// frames with and without alternate, and each repetition's ratio is of the two medians.
// Goal: the text at most 5 % of its frame, the frame without glyph quads at least 95 % of the
// frame with them (ratio at most 1 / 0.95, about 1.053); the same bound for the menu's.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_result.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/gui_manager.h"
#include "gui/hud/hud_scene.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/flame_forge.h"
#include "online/room_list.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/window/window.h"
#include "program/customs_wiring.h"
#include "program/game_main.h"
#include "program/online_wiring.h"
#include "program/program_objects.h"
#include "program/run_loop.h"
#include "program/trails_wiring.h"
#include "render/assets/world_shader_settings.h"
#include "render/camera/camera.h"
#include "render/fight_scene.h"
#include "render/fighter_passes.h"
#include "render/flames.h"
#include "render/fonts.h"
#include "render/particles/particles.h"
#include "render/scene.h"
#include "render/shader/floor_stains.h"
#include "render/shader/renderer_start.h"
#include "render/shader/sky_and_lights.h"
#include "render/texture.h"

#include "bench_figures.h"
#include "flame_fixture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 960, HEIGHT = 540;
constexpr int WARM_UP_FRAMES = 20, MEASURED_FRAMES = 300, STAGED_FRAMES = 100;
constexpr int LLVMPIPE_MAX_THREADS = 32; // Mesa's own limit

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The CPU time of the whole process (every llvmpipe thread too), in milliseconds.
double process_cpu_ms() {
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// llvmpipe runs one rasterizer thread per CPU this process may use, unless LP_NUM_THREADS
// says otherwise.
int llvmpipe_threads() {
    if (const char *given = std::getenv("LP_NUM_THREADS")) return std::atoi(given);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return std::min(count > 1 ? count : 0, LLVMPIPE_MAX_THREADS);
}

struct frame_cost {
    double wall, cpu; // median milliseconds of a frame: its time, and the CPU time it took
    double worst;     // the longest frame's time
};

void swap_and_finish() {
    SDL_GL_SwapBuffers();
    glFinish();
}

// The frames of draw, each swapped and finished.
template <typename Draw> frame_cost swapped_frame_ms(Draw draw) {
    std::vector<double> frames, cpu;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame) {
        auto start = clock_type::now();
        const double cpu_start = process_cpu_ms();
        draw();
        swap_and_finish();
        if (frame < WARM_UP_FRAMES) continue;
        frames.push_back(ms_since(start));
        cpu.push_back(process_cpu_ms() - cpu_start);
    }
    return {median(frames), median(cpu), *std::max_element(frames.begin(), frames.end())};
}

// The room list the browser shows: 256 rooms, republished by a worker thread as fast as it
// can (each room's working copy replaced, then the index), as a fetch publishes them.
class publishing_rooms {
  public:
    publishing_rooms() : list_(roomlist_create()) {
        bind_room_list(list_);
        for (int k = 0; k < ROOM_LIST_SIZE; ++k) write_room(k, 0);
        roomlist_publish_plain(list_, ROOM_LIST_SIZE);
        list_->count = ROOM_LIST_SIZE;
        worker_ = std::thread([this] {
            for (int pass = 1; running_; ++pass) {
                for (int k = 0; k < ROOM_LIST_SIZE && running_; ++k) write_room(k, pass);
                roomlist_publish_plain(list_, ROOM_LIST_SIZE);
                ++passes_;
            }
        });
    }
    ~publishing_rooms() {
        running_ = false;
        worker_.join();
        bind_room_list(nullptr);
        roomlist_destroy(list_);
    }
    int passes() const { return passes_; }

  private:
    void write_room(int k, int pass) {
        room_info room = {};
        room.number = k;
        std::snprintf(room.name, sizeof room.name, "room%d", k);
        std::snprintf(room.description, sizeof room.description, "the room number %d", k);
        std::snprintf(room.rules.mod, sizeof room.rules.mod, "classic");
        for (int p = 0; p < 8; ++p)
            std::snprintf(room.players[p], sizeof room.players[p], "p%d", p);
        room.player_count = (k + pass) % 8;
        room.info_first = 8;
        room_info_buffer_write(&list_->buffers[k], &room);
    }
    room_list *list_;
    std::atomic<bool> running_{true};
    std::atomic<int> passes_{0};
    std::thread worker_;
};

void draw_scene(int) {
    draw_fight_scene(get_live_rules());
}

void draw_hud_frame(int) {
    draw_hud(get_live_rules(), get_match_result());
}

// The HUD pass's frame, then the GUI's logic and drawing over it.
void draw_gui_frame(GuiManager &gui) {
    render_frame(WIDTH, HEIGHT, draw_hud_frame, 0);
    gui.logicAndDraw();
}

void clear_frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The frame's stages, each finished before the next starts.
enum stage_id {
    STAGE_CLEAR,
    STAGE_GROUND,
    STAGE_SHADOWS,
    STAGE_FIGHTERS,
    STAGE_GHOSTS,
    STAGE_SWAP,
    STAGE_COUNT
};
const char *const stage_names[STAGE_COUNT] = {"clear and camera", "ground", "shadows",
                                              "fighters",         "ghosts", "swap"};
std::vector<double> stage_times[STAGE_COUNT], stage_cpu[STAGE_COUNT];
clock_type::time_point stage_start;
double stage_cpu_start;

void end_stage(int stage) {
    glFinish();
    stage_times[stage].push_back(ms_since(stage_start));
    const double cpu = process_cpu_ms();
    stage_cpu[stage].push_back(cpu - stage_cpu_start);
    stage_cpu_start = cpu;
    stage_start = clock_type::now();
}

void draw_staged(int) {
    end_stage(STAGE_CLEAR);
    draw_ground();
    end_stage(STAGE_GROUND);
    draw_fighter_shadows(get_game_state());
    end_stage(STAGE_SHADOWS);
    draw_fighters(get_game_state());
    end_stage(STAGE_FIGHTERS);
    draw_ghosts(get_game_state());
    end_stage(STAGE_GHOSTS);
}

void measure_stages() {
    for (int frame = 0; frame < WARM_UP_FRAMES + STAGED_FRAMES; ++frame) {
        if (frame == WARM_UP_FRAMES)
            for (int stage = 0; stage < STAGE_COUNT; ++stage) {
                stage_times[stage].clear();
                stage_cpu[stage].clear();
            }
        stage_start = clock_type::now();
        stage_cpu_start = process_cpu_ms();
        render_frame(WIDTH, HEIGHT, draw_staged, 0);
        SDL_GL_SwapBuffers();
        end_stage(STAGE_SWAP);
    }
}

// The shader path's effects as the bench switches them: 1 on, 0 off.
struct shader_effect {
    const char *name;
    void (*set)(int on);
    bool traced; // only where the driver carries ray tracing
};
const shader_effect shader_effects[] = {
    {"reflection", [](int on) { option_table[OPT_REFLECTION].value = on; }, false},
    {"soft shadows", [](int on) { option_table[OPT_SOFTSHADOW].value = on; }, false},
    {"sun and shadow volumes", [](int on) { set_background(WS_SHARP_SHADOW, on, 0, 0); }, false},
    {"sky", [](int on) { set_background(WS_SKY_ON, on, 0, 0); }, false},
    {"ray tracing", [](int on) { option_table[OPT_RAYTRACING].value = on; }, true},
};

constexpr const char *STATS_FILE = "data/stats.dat";

// The shader path started in the bench's window with every effect on; false when the driver
// refused it.
bool start_shader_path() {
    option_table[OPT_SHADERS].value = 1;
    option_table[OPT_RAYTRACING].value = 1;
    // The start records its capability line in the data tree the bench runs in; the bench
    // leaves the tree as it found it.
    const bool had_stats = access(STATS_FILE, F_OK) == 0;
    init_renderer();
    if (!had_stats) std::remove(STATS_FILE);
    if (!shaders_active()) return false;
    set_background(WS_SHARP_SHADOW, 1, 0, 0);
    set_background(WS_SUNSHINE_COLOR, 0.5f, 0.5f, 0.45f);
    set_background(WS_SUN_LIGHT_DIR, 0.4f, 0.5f, 1);
    set_background(WS_SKY_BLEND_POWER, -4, 0, 0);
    build_sky_textures();
    return true;
}

void measure_shader_frames() {
    if (!start_shader_path()) {
        std::printf("  the shader path did not start on this driver\n");
        return;
    }
    const bool traced = option_table[OPT_RAYTRACING].value != 0;
    auto frame = [] { render_frame(WIDTH, HEIGHT, draw_scene, 0); };
    const frame_cost all = swapped_frame_ms(frame);
    std::printf("  the shader path's frame with every effect on%s: median %.2f ms (goal <= 16 ms), "
                "%.2f ms of CPU time\n",
                traced ? "" : " (no ray tracing on this driver)", all.wall, all.cpu);
    for (const shader_effect &e : shader_effects) {
        if (e.traced && !traced) continue;
        e.set(0);
        const frame_cost off = swapped_frame_ms(frame);
        e.set(1);
        std::printf("    without %s: median %.2f ms, %.2f ms of CPU time\n", e.name, off.wall,
                    off.cpu);
    }
}

// The flame of the flames' frame: from fighter 0's head, living 100 emissions, its context
// kept full.
constexpr int FLAME_CONTEXT = 0; // fighter 0, record 0

void light_bench_flame() {
    set_flame(&get_player(0)->customs.flames[0], {{FLAME_TIMESTEP, 100},
                                                  {FLAME_DAMPING, 90},
                                                  {FLAME_SINK, 1},
                                                  {FLAME_COLOR_R, 20},
                                                  {FLAME_COLOR_R + 1, 80},
                                                  {FLAME_COLOR_R + 2, 200},
                                                  {FLAME_COLOR_R + 3, 255},
                                                  {FLAME_AGE_LIMIT, 100},
                                                  {FLAME_EMIT_AMOUNT, 100},
                                                  {FLAME_SIZE, 15},
                                                  {FLAME_GRAVITY_X + 2, 30}});
}

// What died since the last frame is born again at the head, so every frame moves and draws
// the whole 10,000.
void fill_flame() {
    const dReal *head = dBodyGetPosition(get_player(0)->bodies[0]);
    const float at[3] = {static_cast<float>(head[0]), static_cast<float>(head[1]),
                         static_cast<float>(head[2])};
    particle_source(FLAME_CONTEXT,
                    static_cast<float>(PARTICLE_GROUP_CAPACITY - particle_count(FLAME_CONTEXT)),
                    sphere_domain(at, 0.3f, 0));
}

void draw_flame_frame(int) {
    emit_flames();
    fill_flame();
    draw_fight_scene(get_live_rules());
}

void measure_flame_frames(const frame_cost &scene) {
    if (!get_flame_texture(0) || !texture_is_loaded(get_flame_texture(0))) {
        std::printf("  the flames' frame: no flame texture (custom/uke/flame.tga) here\n");
        return;
    }
    light_bench_flame();
    fill_flame();
    const frame_cost flames =
        swapped_frame_ms([] { render_frame(WIDTH, HEIGHT, draw_flame_frame, 0); });
    std::vector<double> emissions;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame) {
        fill_flame();
        auto start = clock_type::now();
        emit_flames();
        if (frame >= WARM_UP_FRAMES) emissions.push_back(ms_since(start));
    }
    std::printf("  the flames' frame of %d particles (emitted, moved, drawn; fixed-function): "
                "median %.2f ms, %.2f ms of CPU time, against the scene alone %.2f ms; the "
                "emission alone %.3f ms\n",
                particle_count(FLAME_CONTEXT), flames.wall, flames.cpu, scene.wall,
                median(emissions));
    // The shader frames below draw no flame.
    set_flame(&get_player(0)->customs.flames[0], {});
    emit_flames();
}

// The floor stains at their most: 4095 splats, each into a cell of its own so that each makes
// a new patch, then the frame's drawing of those splats into the stain atlas and of the 4095
// patches on the floor.
void measure_floor_patches() {
    constexpr int ROUNDS = 5;
    const float color[3] = {0.6f, 0.02f, 0.02f}, still[3] = {0, 0, 0};
    std::vector<double> splatting, drawing;
    for (int round = 0; round < ROUNDS; ++round) {
        clear_blood();
        auto start = clock_type::now();
        for (int n = 0; n < FLOOR_PATCH_CAPACITY; ++n) {
            const float at[3] = {FLOOR_CELL_SIDE * (n % 64 - 32 + 0.5f),
                                 FLOOR_CELL_SIDE * (n / 64 - 32 + 0.5f), 0};
            add_stain_splat(at, still, 0.05f, color);
        }
        splatting.push_back(ms_since(start));
        start = clock_type::now();
        draw_stains();
        glFinish();
        drawing.push_back(ms_since(start));
    }
    clear_blood();
    std::printf("  the floor-patch splatting of %d patches: median %.2f ms; their splats drawn "
                "into the atlas and the patches on the floor: median %.2f ms\n",
                FLOOR_PATCH_CAPACITY, median(splatting), median(drawing));
}

// The text sink of the frames without glyph quads: every glyph's quad, flat or in space, is
// dropped; the glyphs are still made through OpenGL.
const text_sink no_glyph_quads = {
    .upload_glyph = nullptr,
    .delete_glyph = nullptr,
    .draw_quad = [](int, const glyph_entry *, float, float) {},
    .end_quads = nullptr,
    .draw_billboard = [](int, const glyph_entry *, const float[3], float) {},
};

double one_swapped_frame_ms(void (*draw)()) {
    auto start = clock_type::now();
    draw();
    swap_and_finish();
    return ms_since(start);
}

// Each iteration draws the frame with its texts and then without their glyph quads.
void text_share(benchmark::State &state, void (*draw)()) {
    std::vector<double> with, without;
    for (auto _ : state) {
        with.push_back(one_swapped_frame_ms(draw));
        set_text_sink(&no_glyph_quads);
        without.push_back(one_swapped_frame_ms(draw));
        set_text_sink(nullptr);
    }
    state.counters["with_ms"] = median(with);
    state.counters["without_ms"] = median(without);
    state.counters["vs_without"] = median(with) / median(without);
}

GuiManager *figure_gui = nullptr; // the GUI of the menu's frame, while the figures run

void draw_hud_pass() {
    render_frame(WIDTH, HEIGHT, draw_hud_frame, 0);
}

void draw_menu_pass() {
    draw_gui_frame(*figure_gui);
}

void bm_hud_text_vs_without(benchmark::State &state) {
    text_share(state, draw_hud_pass);
}

void bm_menu_text_vs_without(benchmark::State &state) {
    open_menu_state(MENU_STATE_MAIN);
    text_share(state, draw_menu_pass);
    set_current_menu_state(MENU_STATE_GAME);
}

constexpr int FIGURE_FRAMES = 150; // pairs of frames in a repetition
BENCHMARK(bm_hud_text_vs_without)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FIGURE_FRAMES)
    ->Apply(repeat_as_figure);
BENCHMARK(bm_menu_text_vs_without)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FIGURE_FRAMES)
    ->Apply(repeat_as_figure);

constexpr double TEXT_SHARE_MAX = 0.05;
constexpr double TEXT_RATIO_MAX = 1 / (1 - TEXT_SHARE_MAX); // about 1.053

const bench_figure figures[] = {
    {"bm_hud_text_vs_without", "vs_without",
     "HUD frame with its texts / without their glyph quads (text <= 5 % of the frame)",
     TEXT_RATIO_MAX},
    {"bm_menu_text_vs_without", "vs_without",
     "main menu frame with its texts / without their glyph quads (text <= 5 % of the frame)",
     TEXT_RATIO_MAX},
};

// The figures, on the HUD's texts as main set them up; Google Benchmark's options are given
// with the program's own argument left out. 0, or 1 when a benchmark failed.
int run_text_figures(int argc, char **argv) {
    std::vector<char *> args = {argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    GuiManager gui(WIDTH, HEIGHT);
    figure_gui = &gui;
    const int failed = run_figure_benchmarks(count, args.data(), figures);
    figure_gui = nullptr;
    return failed;
}

} // namespace

int main(int argc, char **argv) {
    const int antialiasing = argc > 1 && argv[1][0] != '-' && std::atoi(argv[1]) != 0;
    option_table[OPT_FRAMERATE].value = 60;
    option_table[OPT_ANTIALIASING].value = antialiasing;
    option_table[OPT_SHADERS].value = 1; // the window's stencil
    init_sdl(WIDTH, HEIGHT);
    option_table[OPT_SHADERS].value = 0; // the path starts later
    init_gl_state();
    // The fighters wear what the program's directory gives them, as in the game.
    install_customs();
    install_trails();
    init_graphics();
    init_world();
    rules_set_defaults(0, get_freeplay_rules()); // the default match: two fighters
    new_game(get_freeplay_rules());
    ghost_stop(); // the two fighters in play, without the preview a new match starts
    reset_auto_camera_default(get_game_state(), 0);

    const frame_cost empty = swapped_frame_ms(clear_frame);
    const frame_cost scene = swapped_frame_ms([] { render_frame(WIDTH, HEIGHT, draw_scene, 0); });
    measure_stages();
    if (init_font_ttf() != 0) return 1;
    init_chat_overlay();
    chat_create_views();
    reset_chat_wrap_limits();
    for (int i = 0; i < CHAT_VIEW_LINES; i++)
        console_print("a line of the chat as the game writes it", MSG_INGAME);
    get_play_context()->current_time = 0;
    centerprint(FONT_MEDIUM, text_color(), 1000, "ONE", "TWO", "THREE", 0, 0);
    const frame_cost hud = swapped_frame_ms([] { render_frame(WIDTH, HEIGHT, draw_hud_frame, 0); });
    // The same frame with the main menu open over the scene: its backdrop in place of the
    // HUD, then the GUI's logic and drawing.
    frame_cost menu{};
    {
        GuiManager gui(WIDTH, HEIGHT);
        open_menu_state(MENU_STATE_MAIN);
        menu = swapped_frame_ms([&gui] { draw_gui_frame(gui); });
        set_current_menu_state(MENU_STATE_GAME);
    }
    if (run_text_figures(argc, argv) != 0) return 1;
    // The same frame over the rooms a worker keeps publishing: with the room browser shown
    // (its rows read from the room list, never waiting for the worker), and closed.
    frame_cost browser{}, closed{};
    int passes = 0;
    {
        install_online_seams();
        publishing_rooms rooms;
        GuiManager gui(WIDTH, HEIGHT);
        auto frame = [&gui] { draw_gui_frame(gui); };
        closed = swapped_frame_ms(frame);
        gui.show(DISPLAY_MULTIPLAYER);
        browser = swapped_frame_ms(frame);
        gui.hide(DISPLAY_MULTIPLAYER);
        passes = rooms.passes();
    }
    // The same frame with the Flame Forge open: the tabbed area with the first page ("MISC",
    // 5 of the 52 parameters) and then the largest ("SFX", 14) shown, beside the same GUI
    // with the editor closed. No flame texture is loaded yet, so the frames differ by the
    // editor's widgets alone.
    frame_cost forge_first{}, forge_largest{}, forge_closed{};
    {
        GuiManager gui(WIDTH, HEIGHT);
        auto frame = [&gui] { draw_gui_frame(gui); };
        forge_closed = swapped_frame_ms(frame);
        gui.show(DISPLAY_FLAME_FORGE);
        forge_first = swapped_frame_ms(frame);
        static_cast<FlameForge *>(gui.screen(DISPLAY_FLAME_FORGE))
            ->tabs()
            .setSelectedTab(FLAME_FORGE_PAGES - 1);
        forge_largest = swapped_frame_ms(frame);
        gui.hide(DISPLAY_FLAME_FORGE);
    }
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::printf("fixed-function default scene at %dx%d, antialiasing %s (%d samples), %d llvmpipe "
                "threads: median %.2f ms a frame with its swap (goal <= %d ms), %.2f ms of CPU "
                "time; the cleared, swapped empty frame %.2f ms, %.2f ms of CPU time\n",
                WIDTH, HEIGHT, antialiasing ? "on" : "off", samples, llvmpipe_threads(), scene.wall,
                antialiasing ? 5 : 4, scene.cpu, empty.wall, empty.cpu);
    std::printf("  the whole frame of the HUD pass (scene, fighter passes, overlays, HUD texts, "
                "chat): median %.2f ms (goal <= 6 ms), %.2f ms of CPU time\n",
                hud.wall, hud.cpu);
    std::printf("  the whole frame with the main menu open (scene, fighter passes, the menu's "
                "backdrop and buttons): median %.2f ms (goal <= 6 ms), %.2f ms of CPU time; the "
                "scene alone %.2f ms\n",
                menu.wall, menu.cpu, scene.wall);
    std::printf(
        "  the whole frame with the room browser showing 256 rooms while a worker publishes "
        "them (%d passes): median %.2f ms, worst %.2f ms, %.2f ms of CPU time; with the "
        "browser closed: median %.2f ms, worst %.2f ms, %.2f ms of CPU time\n",
        passes, browser.wall, browser.worst, browser.cpu, closed.wall, closed.worst, closed.cpu);
    std::printf("  the whole frame with the Flame Forge open (52 sliders on six pages): median "
                "%.2f ms, %.2f ms of CPU time with its first page shown, %.2f ms, %.2f ms of CPU "
                "time with its largest; with it closed: median %.2f ms, %.2f ms of CPU time\n",
                forge_first.wall, forge_first.cpu, forge_largest.wall, forge_largest.cpu,
                forge_closed.wall, forge_closed.cpu);
    std::printf("  by stage (each finished before the next):");
    for (int stage = 0; stage < STAGE_COUNT; ++stage)
        std::printf(" %s %.2f ms (CPU %.2f ms)%s", stage_names[stage], median(stage_times[stage]),
                    median(stage_cpu[stage]), stage + 1 < STAGE_COUNT ? "," : "\n");
    load_flame_texture(0);
    measure_flame_frames(scene);
    measure_shader_frames();
    if (shaders_active()) measure_floor_patches();
    free_chat_overlay();
    free_fonts();
    free_graphics();
    shutdown_sdl();
    return 0;
}
