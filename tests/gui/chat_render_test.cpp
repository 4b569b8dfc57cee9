// The chat as the frame's 2D pass draws it over the default scene, in a real window on
// Mesa's software OpenGL: the four cache modes show the same rows (ImageMagick's compare,
// within a tolerance), the "chat" option 0 leaves the frame as the scene alone drew it in
// every mode, and a window of 700 pixels caches only the 512-pixel square in mode 1.
#include "../platform/window_test_support.h"
#include "../render/render_test_support.h"
#include "chat_pixels.h"

#include "core/content/game_rules.h"
#include "core/state/message_kinds.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/hud/hud_scene.h"
#include "platform/options.h"
#include "platform/window/screenshot.h"
#include "program/run_loop.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/scene.h"

#include <GL/glew.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The chat's rows with 20 lines in view: from 80 + 20 x 18 pixels above the bottom of a
// 540-pixel window to 80 above it, and the text's width from x 8.
const char *const CHAT_ROWS = "[560x380+0+90]";

class chat_render_test : public window_test {
  protected:
    void open_window(int width) {
        window_import_seam window = {};
        window.init_gl_state = init_gl_state;
        window.init_graphics = init_graphics;
        window.free_graphics = free_graphics;
        set_window_import(&window);
        option_table[OPT_FRAMERATE].value = 60;
        ASSERT_EQ(init_sdl(width, TEST_HEIGHT), 0);
        init_gl_state();
        init_graphics();
        ASSERT_EQ(init_font_ttf(), 0);
        init_chat_overlay();
        build_default_world();
        chat_create_views();
        reset_chat_wrap_limits();
        set_chat_view_lines(20);
    }
    void SetUp() override {
        window_test::SetUp();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
    }
    void TearDown() override {
        free_chat_overlay();
        free_fonts();
        free_graphics();
        option_table[OPT_CHAT].value = 1;
        option_table[OPT_CHATCACHE].value = CHAT_CACHE_COPY;
        window_test::TearDown();
    }

    // One frame as the game draws it (the chat refreshed first, the scene, the chat's 2D pass),
    // written to name; redraw asks for the chat's cache to be made again first.
    static void draw_frame(const char *name, bool with_chat = true, bool redraw = true) {
        if (redraw) redraw_chat();
        static bool chat;
        chat = with_chat;
        render_frame(
            0, 0,
            [](int) {
                if (chat) refresh_chat_view();
                draw_fight_scene(get_live_rules());
                if (!chat) return;
                begin_2d();
                draw_chat_overlay();
                end_2d();
            },
            0);
        glFinish();
        ASSERT_EQ(write_ppm(name), 0);
    }
};

void fill_chat() {
    const int kinds[] = {MSG_INGAME, MSG_SERVER, MSG_USER, MSG_PLAYER, MSG_WHISPER};
    for (int i = 0; i < 20; i++) {
        std::string text = "line " + std::to_string(i) + ": the quick brown fox ^04jumps";
        if (i % 7 == 3) text += " over www.example.org";
        console_print(text.c_str(), kinds[i % 5]);
    }
}

TEST_F(chat_render_test, EveryCacheModeShowsTheSameRows) {
    open_window(TEST_WIDTH);
    fill_chat();
    draw_frame("scene.ppm", false);
    const int modes[] = {CHAT_CACHE_NONE, CHAT_CACHE_COPY, CHAT_CACHE_OVERLAY,
                         CHAT_CACHE_FRAMEBUFFER};
    for (int mode : modes) {
        option_table[OPT_CHATCACHE].value = mode;
        std::string name = "mode" + std::to_string(mode) + ".ppm";
        draw_frame(name.c_str());
        draw_frame(name.c_str()); // the second frame shows the cached image as it stands
        ASSERT_EQ(option_table[OPT_CHATCACHE].value, mode) << "the cache fell back";
    }
    // The chat is really there: thousands of its pixels differ from the scene alone.
    long text_pixels = differing_pixels("scene.ppm", "mode0.ppm", CHAT_ROWS);
    EXPECT_GT(text_pixels, 3000);
    for (int mode : {1, 2, 3}) {
        std::string name = "mode" + std::to_string(mode) + ".ppm";
        EXPECT_LT(differing_pixels("mode0.ppm", name, CHAT_ROWS), text_pixels / 20) << name;
        // Outside the chat's rows the scene is untouched.
        EXPECT_EQ(differing_pixels("scene.ppm", name, "[960x90+0+0]"), 0) << name;
    }
}

// The process's resident memory in kB, from /proc/self/status.
long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string field;
    long kb = -1;
    while (status >> field)
        if (field == "VmRSS:") status >> kb;
    return kb;
}

// The caches take 1.5 MB (mode 1), 4 MB (mode 2) and 8 MB (mode 3) of memory the driver and
// SDL fill as they make them: none is made before its mode draws, and the start of a window
// no longer pays for all three.
TEST_F(chat_render_test, ACacheIsMadeOnlyWhenItsModeFirstDraws) {
    open_window(TEST_WIDTH);
    fill_chat();
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_FRAMEBUFFER;
    draw_frame("before.ppm");
    free_chat_overlay();
    long freed = resident_kb();
    init_chat_overlay(); // as the start of a window (and a video reset) does
    EXPECT_LT(resident_kb() - freed, 1024) << "kB made at the start";
    // The cache is made at its first frame, which shows the same as before.
    draw_frame("after.ppm", true, false);
    EXPECT_EQ(differing_pixels("before.ppm", "after.ppm", ""), 0);
    EXPECT_EQ(option_table[OPT_CHATCACHE].value, CHAT_CACHE_FRAMEBUFFER);
}

TEST_F(chat_render_test, ChatOptionZeroDrawsNothingInEveryMode) {
    open_window(TEST_WIDTH);
    fill_chat();
    draw_frame("scene.ppm", false);
    option_table[OPT_CHAT].value = 0;
    for (int mode = 0; mode <= 3; mode++) {
        option_table[OPT_CHATCACHE].value = mode;
        std::string name = "off" + std::to_string(mode) + ".ppm";
        draw_frame(name.c_str());
        draw_frame(name.c_str());
        EXPECT_EQ(differing_pixels("scene.ppm", name, ""), 0) << name;
    }
    // Shown again after lines arrived while it was hidden, the chat holds them at once.
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_COPY;
    draw_frame("hidden.ppm");
    console_print("arrived while hidden", MSG_INGAME);
    draw_frame("hidden.ppm", true, false);
    option_table[OPT_CHAT].value = 1;
    draw_frame("shown.ppm", true, false);
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_NONE;
    draw_frame("direct.ppm");
    long text_pixels = differing_pixels("scene.ppm", "shown.ppm", CHAT_ROWS);
    EXPECT_GT(text_pixels, 3000);
    EXPECT_LT(differing_pixels("direct.ppm", "shown.ppm", CHAT_ROWS), text_pixels / 20);
}

TEST_F(chat_render_test, ANarrowWindowCachesOnlyTheMainSquare) {
    open_window(700);
    // One long word: it breaks into rows that reach the wrap width, past x 512.
    console_print(std::string(100, 'M').c_str(), MSG_INGAME);
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_NONE;
    draw_frame("direct.ppm");
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_COPY;
    draw_frame("copy.ppm");
    draw_frame("copy.ppm");
    const char *main_square = "[504x400+8+28]", *beside = "[188x400+512+28]";
    EXPECT_LT(differing_pixels("direct.ppm", "copy.ppm", main_square), 100);
    // Beside the square the text drawn directly is missing from the cached image.
    EXPECT_GT(differing_pixels("direct.ppm", "copy.ppm", beside), 100);
}

} // namespace
