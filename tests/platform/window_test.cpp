/*
 * Tests the SDL window code against a live X display and, for pure functions, against tables of
 * worked results. The fixture tests open a window with init_sdl, then compare what SDL,
 * option_table, and outside tools such as xprop and xwininfo report. Tests of the video reset
 * install hooks that append their names to the shared list calls, so that the order of steps can
 * be compared as data. The hooks' globals and the option table outlive a single test, so each test
 * sets or clears what it relies on. The fixture itself only closes the window and resets the full
 * screen option.
 */
#include "window_test_support.h"

#include "platform/window/quit_signals.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// Doubles from 1 until the size fits: 640 gives 1024 and 480 gives 512. An exact power comes back
// unchanged, and a size of 1 or less gives 1.
int next_power_of_two(int size) {
    int p = 1;
    while (p < size) p *= 2;
    return p;
}

TEST_F(window_test, InitSdlOpensTheWindowAndDoesEveryStep) {
    init_sdl(640, 480);

    SDL_Surface *screen = SDL_GetVideoSurface();
    // An ASSERT rather than an EXPECT, because the following lines read through the pointer.
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->flags & SDL_OPENGL);
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(screen->w, 640);
    EXPECT_EQ(screen->h, 480);
    EXPECT_EQ(option_table[OPT_WIDTH].value, 640);
    EXPECT_EQ(option_table[OPT_HEIGHT].value, 480);
    int value = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &value);
    EXPECT_EQ(value, 1);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &value);
    // SDL treats a requested depth as a minimum, and the driver may grant more bits, so only the
    // lower bound is checked.
    EXPECT_GE(value, 16);
    // The harness runs SDL's dummy audio driver: the device opens.
    EXPECT_EQ(audio_is_open(), 1);
    int delay = 0;
    int interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    // 500 and 30 ms are SDL's own default repeat delay and interval.
    EXPECT_EQ(delay, 500);
    EXPECT_EQ(interval, 30);
    // An argument of -1 only queries the setting; 1 means that key events carry translated
    // characters.
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    EXPECT_NE(SDL_GetCursor(), nullptr);
    // xprop prints the title in quotes. Searching with both quotes included proves that the title
    // is this word alone, with no version or frame rate yet.
    EXPECT_NE(window_property("WM_NAME").find("\"MULKEVAN\""), std::string::npos);
    video_size render = get_render_size();
    EXPECT_EQ(render.width, 640);
    EXPECT_EQ(render.height, 480);
}

TEST_F(window_test, RenderSizeComesFromTheRenderersSizeFunction) {
    window_import_seam hooks = {};
    hooks.render_size = next_power_of_two;
    set_window_import(&hooks);
    init_sdl(640, 480);
    video_size render = get_render_size();
    EXPECT_EQ(render.width, 1024);
    EXPECT_EQ(render.height, 512);
    // The rounding applies to the render size only: the option keeps the window's 640, not 1024.
    EXPECT_EQ(option_table[OPT_WIDTH].value, 640);
}

TEST_F(window_test, AWindowThatCannotOpenIsRefusedWithOneReasonAndSdlStopped) {
    const char *const no_display = "^No display: set DISPLAY or run under xvfb-run\n$";
    struct case_row {
        const char *display; // null: unset
        const char *driver;  // SDL_VIDEODRIVER; null: unset
        const char *errors;  // the whole standard error stream, as a pattern
    };
    const case_row cases[] = {
        // Unset, empty, and a display no server answers on.
        {nullptr, nullptr, no_display},
        {"", nullptr, no_display},
        {":4711", nullptr, no_display},
        // Another driver is SDL's own business: no display is looked for.
        {nullptr, "nosuchdriver", "^Unable to initialize SDL: .+\n$"},
        // SDL's dummy driver starts, but it has no OpenGL for either try.
        {nullptr, "dummy",
         "^Unable to create OpenGL FSAA screen: .+\nTrying without FSAA instead\n"
         "Unable to create OpenGL screen: .+\n$"},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " +
                     (c.driver ? c.driver : "(unset)"));
        {
            // Both guards must be made before the set_env calls, since they record the values to
            // put back. The inner block ends before the SDL checks, so the real display is
            // restored for the next row and for the last init_sdl.
            env_guard display("DISPLAY");
            env_guard driver("SDL_VIDEODRIVER");
            set_env("DISPLAY", c.display);
            set_env("SDL_VIDEODRIVER", c.driver);
            testing::internal::CaptureStderr();
            EXPECT_EQ(init_sdl(640, 480), 1);
            std::string errors = testing::internal::GetCapturedStderr();
            // In these patterns a dot does not match a newline, so each .+ stays within one line
            // of the error text.
            EXPECT_TRUE(std::regex_search(errors, std::regex(c.errors))) << errors;
        }
        // The last row gets past SDL's start and fails only at the screen, so this also proves
        // that a late failure shuts down the subsystems already started.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        EXPECT_EQ(audio_is_open(), 0);
    }
    // The process goes on, and the window opens once the display is back.
    EXPECT_EQ(init_sdl(320, 240), 0);
    EXPECT_NE(SDL_GetVideoSurface(), nullptr);
}

TEST_F(window_test, WindowNeverOpensOffScreen) {
    struct case_row {
        const char *position; // SDL_VIDEO_WINDOW_POS
        int x;
        int y;
    };
    // A position off the screen is replaced as a whole: "40,-20" becomes 100,100 and loses its
    // usable 40 too. Only the last row lies inside the display and is kept.
    const case_row cases[] = {
        {"-300,-200", 100, 100},
        {"40,-20", 100, 100},
        {"5000,50", 100, 100},
        {"40,50", 40, 50},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.position);
        setenv("SDL_VIDEO_WINDOW_POS", c.position, 1);
        init_sdl(320, 240);
        char command[128];
        std::snprintf(command, sizeof command, "xwininfo -id %lu", test_window_id());
        std::string info = run_command(command);
        // The newline after the number is part of the search, so an expected 40 cannot match a
        // reported 400.
        EXPECT_NE(info.find("Absolute upper-left X:  " + std::to_string(c.x) + "\n"),
                  std::string::npos)
            << info;
        EXPECT_NE(info.find("Absolute upper-left Y:  " + std::to_string(c.y) + "\n"),
                  std::string::npos)
            << info;
        // The window is closed for each row so that the next init_sdl opens a new one at the new
        // position.
        shutdown_sdl();
    }
    unsetenv("SDL_VIDEO_WINDOW_POS");
}

TEST_F(window_test, SigtermAndSigintArriveAsTheQuitEvent) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // As at a normal start; a signal ignored by the parent stays ignored by design.
        std::signal(sig, SIG_DFL);
        init_sdl(320, 240);
        // raise returns only after the handler has run in this thread, so the polling below needs
        // no wait. Without a handler the default action would end the test program here.
        std::raise(sig);
        int quits = 0;
        SDL_Event event;
        while (poll_event(&event))
            if (event.type == SDL_QUIT) ++quits;
        EXPECT_EQ(quits, 1);
        // Once only: the quit asked for is in the queue, or the run has taken it.
        while (poll_event(&event))
            if (event.type == SDL_QUIT) ++quits;
        EXPECT_EQ(quits, 1);
        shutdown_sdl();
    }
}

TEST_F(window_test, CaptionShowsTheFrameRateOnEveryHundredthFrame) {
    set_version_text("3.9");
    init_sdl(320, 240);
    // These 99 calls must leave the title as init_sdl set it; the call after them is the first
    // that may change it.
    for (int frame = 1; frame < 100; ++frame) update_fps_caption();
    EXPECT_NE(window_property("WM_NAME").find("\"MULKEVAN\""), std::string::npos);

    update_fps_caption(); // the 100th frame
    std::string caption = window_property("WM_NAME");
    // The dot of the version is escaped to match literally. The rate depends on the machine, so
    // any run of digits passes.
    EXPECT_TRUE(std::regex_search(caption, std::regex("\"MULKEVAN 3\\.9 fps:[0-9]+\""))) << caption;

    // A new version text shows only with the next 100th frame; a long one is cut to 127.
    set_version_text(std::string(200, 'v').c_str());
    for (int frame = 1; frame < 100; ++frame) update_fps_caption();
    EXPECT_EQ(window_property("WM_NAME"), caption);
    update_fps_caption();
    caption = window_property("WM_NAME");
    // The closing space and "fps:" directly after 127 letters prove the cut: with one letter more
    // or fewer the pattern would not match.
    EXPECT_TRUE(std::regex_search(
        caption, std::regex("\"MULKEVAN " + std::string(127, 'v') + " fps:[0-9]+\"")))
        << caption;
}

int gl_state_inits = 0;
void count_gl_state_init() {
    ++gl_state_inits;
}

TEST_F(window_test, ResizeRequestedTwiceAppliesTheLastSizeOnce) {
    window_import_seam hooks = {};
    hooks.init_gl_state = count_gl_state_init;
    set_window_import(&hooks);
    init_sdl(640, 480);
    // Zeroed after init_sdl, so that a call made while the window opens is not counted as part of
    // the resize.
    gl_state_inits = 0;
    EXPECT_EQ(apply_pending_resize(), 0);

    request_resize(700, 500);
    // The second request replaces the first one. A single apply then gives 720 x 540 with one GL
    // state setup, and 700 x 500 is never seen.
    request_resize(720, 540);
    EXPECT_EQ(apply_pending_resize(), 1);
    EXPECT_EQ(gl_state_inits, 1);
    EXPECT_EQ(option_table[OPT_WIDTH].value, 720);
    EXPECT_EQ(option_table[OPT_HEIGHT].value, 540);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 720);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 540);

    // Applying consumed the request, so a second apply has nothing to do and the counter stays at
    // 1.
    EXPECT_EQ(apply_pending_resize(), 0);
    EXPECT_EQ(gl_state_inits, 1);
}

// The recording hooks below append to this one list in the order they run. A test clears it just
// before the reset it wants to measure.
std::vector<std::string> calls;
int shown_menu = 0;
void record_close() {
    calls.push_back("close_overlay_screens");
}
void record_gl_state() {
    calls.push_back("init_gl_state");
}
void record_free() {
    calls.push_back("free_graphics");
}
int record_init() {
    calls.push_back("init_graphics");
    return 0;
}
// Records its name before it reports failure, so the failing step still shows as the last entry.
int record_failed_init() {
    calls.push_back("init_graphics");
    return 1;
}
void record_gui() {
    calls.push_back("recreate_gui");
}
void record_customs() {
    calls.push_back("reload_all_customs");
}
// Records nothing, so the reset may ask for the menu state without it appearing in the expected
// lists.
int menu() {
    return shown_menu;
}
// Keeps the state in the entry, which lets a test see that the menu reopened is the one that was
// shown.
void record_open(int state) {
    calls.push_back("open_menu_state " + std::to_string(state));
}
void record_hud() {
    calls.push_back("show_hud");
}
void record_chat() {
    calls.push_back("chat_relayout");
}

// Every step of a video reset recorded, the graphics started by init_graphics.
void record_video_reset(int (*init_graphics)()) {
    window_import_seam hooks = {};
    hooks.init_gl_state = record_gl_state;
    hooks.free_graphics = record_free;
    hooks.init_graphics = init_graphics;
    hooks.recreate_gui = record_gui;
    hooks.reload_all_customs = record_customs;
    hooks.menu_state = menu;
    hooks.close_overlay_screens = record_close;
    hooks.open_menu_state = record_open;
    hooks.show_hud = record_hud;
    hooks.chat_relayout = record_chat;
    set_window_import(&hooks);
}

TEST_F(window_test, ReinitVideoRunsTheLaterStepsInOrder) {
    init_sdl(320, 240);
    record_video_reset(record_init);
    struct case_row {
        int menu_state;
        std::vector<std::string> expected;
    };
    // With a menu shown (7), the overlays are closed before the graphics go and the same menu is
    // reopened after the reload. With none (0), both steps are left out and show_hud takes the
    // place of the reopening.
    const case_row cases[] = {
        {7,
         {"close_overlay_screens", "init_gl_state", "free_graphics", "init_graphics",
          "recreate_gui", "reload_all_customs", "open_menu_state 7", "chat_relayout"}},
        {0,
         {"init_gl_state", "free_graphics", "init_graphics", "recreate_gui", "reload_all_customs",
          "show_hud", "chat_relayout"}},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.menu_state);
        calls.clear();
        shown_menu = c.menu_state;
        reinit_video();
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(window_test, AFailedVideoResetStopsAtTheFailingStep) {
    ASSERT_EQ(init_sdl(320, 240), 0);
    record_video_reset(record_failed_init);
    // With no menu shown, close_overlay_screens does not run, so the expected list starts at
    // init_gl_state.
    shown_menu = 0;

    // The graphics do not start again: nothing after them runs.
    calls.clear();
    EXPECT_EQ(reinit_video(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"init_gl_state", "free_graphics", "init_graphics"}));

    // A pending resize reports the failure once and is gone.
    request_resize(320, 240);
    // record_failed_init refuses every start, so going back to the previous mode cannot succeed
    // either and the result is RESIZE_FAILED, not RESIZE_KEPT.
    EXPECT_EQ(apply_pending_resize(), RESIZE_FAILED);
    EXPECT_EQ(apply_pending_resize(), RESIZE_NONE);

    // No window of the size: nothing of the reset runs at all.
    calls.clear();
    // Written straight into the table because reinit_video takes no size and works from the
    // options.
    option_table[OPT_WIDTH].value = -5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reinit_video(), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    // The leading newline requires an earlier line of output before this message, as when the
    // attempt with FSAA fails first.
    EXPECT_TRUE(std::regex_search(errors, std::regex("\nUnable to create OpenGL screen: .+\n$")))
        << errors;
    // calls[0] is evaluated only when the check fails, which is when the list has an entry.
    EXPECT_TRUE(calls.empty()) << calls[0];
    // The fixture's TearDown resets only the full screen option, so the width has to be put back
    // here.
    option_table[OPT_WIDTH].value = 320;
}

// The graphics start in every mode but the one a case refuses.
bool (*graphics_refused)() = nullptr;
// Asks graphics_refused anew at each start, so the wanted mode can be refused and the previous one
// accepted within a single apply. The pointer must be set before this hook runs.
int graphics_unless_refused() {
    calls.push_back("init_graphics");
    return graphics_refused() ? 1 : 0;
}

TEST_F(window_test, AResizeThatFailsKeepsThePreviousMode) {
    struct case_row {
        const char *name;
        video_size wanted;
        int fullscreen; // the "fullscreen" option at the request
        bool (*refused)();
        int result;
    };
    // In the first row the graphics refuse width 700, and the return to 640 is accepted, so the
    // mode is kept. In the second, width -5 fails at the window although the graphics never
    // refuse. The third refuses only while the full screen option is set, so the return must clear
    // it first. The last refuses the old mode as well, which leaves RESIZE_FAILED.
    const case_row cases[] = {
        {"no graphics in the new size",
         {700, 500},
         0,
         [] { return option_table[OPT_WIDTH].value == 700; },
         RESIZE_KEPT},
        {"no window of the size", {-5, 500}, 0, [] { return false; }, RESIZE_KEPT},
        {"no graphics in full screen",
         {640, 480},
         1,
         [] { return option_table[OPT_FULLSCREEN].value != 0; },
         RESIZE_KEPT},
        {"no graphics in any mode", {700, 500}, 0, [] { return true; }, RESIZE_FAILED},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(init_sdl(640, 480), 0);
        record_video_reset(graphics_unless_refused);
        graphics_refused = c.refused;
        shown_menu = 0;
        // Changed only after init_sdl, so the window opened is the 640 x 480 windowed mode to
        // return to. The option already holds the new value when the resize is applied, so the old
        // value cannot be taken from the table.
        option_table[OPT_FULLSCREEN].value = c.fullscreen;
        request_resize(c.wanted.width, c.wanted.height);
        testing::internal::CaptureStderr();
        EXPECT_EQ(apply_pending_resize(), c.result);
        std::string errors = testing::internal::GetCapturedStderr();
        if (c.result == RESIZE_KEPT) {
            EXPECT_NE(errors.find("Keeping the video mode 640x480\n"), std::string::npos) << errors;
            // The window as it was, with the whole of a reset run for it.
            SDL_Surface *screen = SDL_GetVideoSurface();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->w, 640);
            EXPECT_EQ(screen->h, 480);
            EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
            EXPECT_EQ(option_table[OPT_WIDTH].value, 640);
            EXPECT_EQ(option_table[OPT_HEIGHT].value, 480);
            EXPECT_EQ(option_table[OPT_FULLSCREEN].value, 0);
            // This is the final step of a complete reset; finding it last shows that the reset did
            // not stop midway.
            EXPECT_EQ(calls.back(), "chat_relayout");
        }
        // The request is used up whether the old mode was kept or nothing could start.
        EXPECT_EQ(apply_pending_resize(), RESIZE_NONE);
        calls.clear();
        shutdown_sdl();
    }
    option_table[OPT_FULLSCREEN].value = 0;
}

TEST_F(window_test, FullScreenUsesAModeAndLeavingItRestoresTheWindowSize) {
    init_sdl(640, 480);
    option_table[OPT_FULLSCREEN].value = 1;
    reinit_video();
    // The virtual display offers one mode, 1024 x 768 (run-gl.sh).
    EXPECT_TRUE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    // While full screen lasts, the options hold the mode's size; the window's 640 x 480 has to be
    // remembered elsewhere.
    EXPECT_EQ(option_table[OPT_WIDTH].value, 1024);
    EXPECT_EQ(option_table[OPT_HEIGHT].value, 768);
    reinit_video(); // a second reset in full screen keeps the size saved before it

    option_table[OPT_FULLSCREEN].value = 0;
    // Had the second reset saved the size again, it would have stored 1024 x 768 and the window
    // would open at that size now.
    reinit_video();
    EXPECT_FALSE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(option_table[OPT_WIDTH].value, 640);
    EXPECT_EQ(option_table[OPT_HEIGHT].value, 480);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
}

TEST(FullScreenMode, SmallestModeAtLeastAsWideOrTheLargest) {
    const video_size modes[] = {{1920, 1080}, {1280, 720}, {800, 600}};
    struct case_row {
        int width;
        video_size expected;
    };
    // Width 1000 passes over 800 and takes 1280, and an exact 1280 counts as wide enough. Widths
    // 1921 and 2000 exceed every mode, so the largest is used.
    const case_row cases[] = {
        {1000, {1280, 720}}, {2000, {1920, 1080}}, {1280, {1280, 720}},
        {800, {800, 600}},   {640, {800, 600}},    {1921, {1920, 1080}},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.width);
        // The height 555 is below that of every listed mode, so the width decides each case.
        video_size got = choose_fullscreen_mode(modes, 3, {c.width, 555});
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
    // No list (any size possible): the wanted size itself.
    video_size any = choose_fullscreen_mode(nullptr, 0, {1000, 555});
    EXPECT_EQ(any.width, 1000);
    EXPECT_EQ(any.height, 555);
}

TEST(Cursor, ImagesAreWellFormed) {
    // Each image is 37 strings in XPM form: a header, three colours, 32 rows of pixels at indexes
    // 4 to 35, and the hot spot at 36.
    for (const auto &image : cursor_images) {
        EXPECT_STREQ(image[0], "    32    32        3            1");
        EXPECT_STREQ(image[1], "X c #FF0000");
        EXPECT_STREQ(image[2], ". c #ffffff");
        EXPECT_STREQ(image[3], "  c None");
        for (int row = 0; row < 32; ++row) EXPECT_EQ(std::string(image[4 + row]).size(), 32u);
        EXPECT_STREQ(image[36], "0,0");
    }
}

TEST(Cursor, ImageBits) {
    struct case_row {
        int cursor;
        int row;
        uint8_t data[4];
        uint8_t mask[4];
    };
    // A row of 32 pixels fills four bytes, with the leftmost pixel in the highest bit. X sets a
    // bit in both data and mask, a dot sets it in the mask only, and a space in neither. So
    // "XX.XX" gives data 11011000, 0xD8, and mask 11111000, 0xF8.
    const case_row cases[] = {
        {0, 0, {0x80, 0, 0, 0}, {0x80, 0, 0, 0}},        // "X"
        {0, 4, {0xD8, 0, 0, 0}, {0xF8, 0, 0, 0}},        // "XX.XX"
        {0, 11, {0xC0, 0x30, 0, 0}, {0xFF, 0xF0, 0, 0}}, // "XX........XX"
        {0, 12, {0xC0, 0x38, 0, 0}, {0xFF, 0xF8, 0, 0}}, // "XX........XXX"
        {0, 18, {0x80, 0, 0, 0}, {0x80, 0, 0, 0}},       // "X"
        {0, 19, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1, 0, {0, 0, 0, 0}, {0x80, 0, 0, 0}},           // "."
        {1, 2, {0x40, 0, 0, 0}, {0xE0, 0, 0, 0}},        // ".X."
        {1, 12, {0x7F, 0xF0, 0, 0}, {0xFF, 0xF8, 0, 0}}, // ".XXXXXXXXXXX."
        {1, 31, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const case_row &c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " row " << c.row);
        uint8_t data[CURSOR_BYTES];
        uint8_t mask[CURSOR_BYTES];
        // Starts at -1 so that the 0 expected below must have been written by the call.
        int hot_x = -1;
        int hot_y = -1;
        cursor_image_bits(cursor_images[c.cursor], data, mask, &hot_x, &hot_y);
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(data[c.row * 4 + b], c.data[b]) << "byte " << b;
            EXPECT_EQ(mask[c.row * 4 + b], c.mask[b]) << "byte " << b;
        }
        EXPECT_EQ(hot_x, 0);
        EXPECT_EQ(hot_y, 0);
    }
}

TEST(Cursor, ShortRowsAndTheHotSpot) {
    const char *image[37];
    // Empty strings stand for rows shorter than 32 pixels, whose missing pixels count as
    // transparent. The header is empty too, so the size cannot come from it.
    for (int i = 0; i < 37; ++i) image[i] = "";
    // After seven spaces the X is pixel 7, the lowest bit of the first byte (0x01). The dot is
    // pixel 8, the highest bit of the second byte (0x80), and shows in the mask alone.
    image[4 + 31] = "       X.";
    // Two different numbers, so that swapping x and y would be noticed.
    image[36] = "5,7";
    uint8_t data[CURSOR_BYTES];
    uint8_t mask[CURSOR_BYTES];
    int hot_x = 0;
    int hot_y = 0;
    cursor_image_bits(image, data, mask, &hot_x, &hot_y);
    EXPECT_EQ(data[31 * 4], 0x01);
    EXPECT_EQ(mask[31 * 4], 0x01);
    EXPECT_EQ(mask[31 * 4 + 1], 0x80);
    EXPECT_EQ(data[31 * 4 + 1], 0x00);
    EXPECT_EQ(hot_x, 5);
    EXPECT_EQ(hot_y, 7);
}

TEST_F(window_test, GrabHidesTheCursorAndReleaseShowsIt) {
    init_sdl(320, 240);
    grab_input();
    // The QUERY arguments here and below read SDL's state without changing it.
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    release_input();
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(WorldPicking, EachSwitchClearsThePickAndARepeatDoesNothing) {
    enable_world_picking();
    // Set after the first switch, so the test does not depend on whether picking was on or off at
    // the start.
    set_world_pick_value(5);
    enable_world_picking(); // already on
    EXPECT_EQ(world_pick_value(), 5);
    disable_world_picking();
    EXPECT_FALSE(world_picking_enabled());
    EXPECT_EQ(world_pick_value(), 0);
    // A value can be stored while picking is off; its survival below shows that the repeated
    // switch clears nothing, while the real switch after it does.
    set_world_pick_value(3);
    disable_world_picking(); // already off
    EXPECT_EQ(world_pick_value(), 3);
    enable_world_picking();
    EXPECT_TRUE(world_picking_enabled());
    EXPECT_EQ(world_pick_value(), 0);
}

TEST(GameData, FreshBuildHasTheSoundsAndFonts) {
    std::string listed =
        run_command("python3 " + test_source_dir() + "/tools/gen_sounds.py --list | sort");
    std::string present = run_command("cd " + test_data_dir() + "/sounds && ls | sort");
    EXPECT_EQ(listed, present);
    // Two empty lists would also be equal, so the number of lines is checked as well.
    EXPECT_EQ(std::count(present.begin(), present.end(), '\n'), 48);
    const char *const fonts[][2] = {{"mulkevan.ttf", "DejaVuSans-Bold.ttf"},
                                    {"ascii.ttf", "DejaVuSans.ttf"},
                                    {"misc.ttf", "DejaVuSansMono.ttf"}};
    for (const auto &font : fonts) {
        // Starts at -1, so 0 can only come from the command; cmp exits with 0 only if the two
        // files are identical byte for byte.
        int status = -1;
        run_command("cmp " + test_data_dir() + "/fonts/" + font[0] +
                        " /usr/share/fonts/truetype/dejavu/" + font[1],
                    &status);
        EXPECT_EQ(status, 0) << font[0];
    }
}

} // namespace
