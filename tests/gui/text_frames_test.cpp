// Text as the player sees it, byte for byte, in a real window on Mesa's software OpenGL: the
// HUD pass's frame (scores, timer, names, the status line, a centre message with its shadow
// and a full chat, through the chat's copy cache, then again with the glyphs the first frame
// made, and once drawn directly), the main menu's frame over its backdrop, twice, and 3D
// texts at three sizes over the fight scene. Each frame is read back whole (RGBA) and
// compared with the frame kept beside this test in text_frames/, read by ImageMagick. The
// kept frames are what this build's Mesa and FreeType draw: when either changes, or a frame
// is meant to show something else, the case run with MK_WRITE_TEXT_FRAMES=1 writes them anew
// instead of comparing.
#include "../render/render_test_support.h"

#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_result.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/gui_manager.h"
#include "gui/hud/hud_scene.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "platform/options.h"
#include "program/game_main.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/scene.h"
#include "render/text_draw.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string kept_frame(const std::string &name) {
    return test_source_dir() + "/tests/gui/text_frames/" + name + ".png";
}

bool writing_frames() {
    const char *write = std::getenv("MK_WRITE_TEXT_FRAMES");
    return write && std::string(write) == "1";
}

// A part of the window, x and y from its top-left corner.
struct region {
    int x, y, width, height;
};
constexpr region WHOLE_FRAME = {0, 0, TEST_WIDTH, TEST_HEIGHT};

// The region's RGBA rows from the top, as an image file holds them.
std::string frame_from_the_top(const region &r) {
    const std::vector<unsigned char> bottom_up = read_frame_rgba();
    const size_t row = static_cast<size_t>(r.width) * 4;
    std::string rows;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const size_t from = (static_cast<size_t>(TEST_HEIGHT - 1 - y) * TEST_WIDTH + r.x) * 4;
        rows.append(reinterpret_cast<const char *>(bottom_up.data() + from), row);
    }
    return rows;
}

// Writes the pixels of a region of that size as a PNG through ImageMagick; 0 on success.
int write_png(const std::string &rgba, const region &r, const std::string &path) {
    write_file("frame.rgba", rgba);
    int status = -1;
    run_command("convert -size " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                    " -depth 8 rgba:frame.rgba -define png:exclude-chunks=date,time " + path,
                &status);
    return status;
}

// The region of the frame drawn now against the kept one: every byte the same.
void expect_kept_frame(const std::string &name, const region &r = WHOLE_FRAME) {
    const std::string got = frame_from_the_top(r);
    if (writing_frames()) {
        ASSERT_EQ(write_png(got, r, kept_frame(name)), 0) << name;
        return;
    }
    int status = -1;
    const std::string kept =
        run_command("convert " + kept_frame(name) + " -depth 8 rgba:-", &status);
    ASSERT_EQ(status, 0) << kept_frame(name);
    ASSERT_EQ(kept.size(), got.size()) << name;
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); i += 4) differing += got.compare(i, 4, kept, i, 4) != 0;
    if (differing) write_png(got, r, name + ".png"); // kept with the failed case's files
    EXPECT_EQ(differing, 0u) << name << ": pixels that differ from " << kept_frame(name);
}

constexpr int32_t NOW = 0; // the play context's clock, fixed: the centre message shows whole

class text_frames_test : public render_test {
  protected:
    void SetUp() override {
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0); // fonts and the menu's images
        render_test::SetUp();
        ASSERT_EQ(init_font_ttf(), 0);
        init_chat_overlay();
        build_default_world();
        ghost_stop(); // the fighters as kept, without the preview a new match starts
        chat_create_views();
        reset_chat_wrap_limits();
        get_play_context()->current_time = NOW;
    }
    void TearDown() override {
        set_current_menu_state(MENU_STATE_GAME);
        free_chat_overlay();
        free_fonts();
        option_table[OPT_CHATCACHE].value = CHAT_CACHE_COPY;
        render_test::TearDown();
    }
};

// The chat's 20 rows, from 80 + 20 x 18 pixels above the window's bottom to 80 above it, and
// the text's width from x 8.
constexpr region CHAT_ROWS = {0, 90, 560, 380};

void fill_chat() {
    const int kinds[] = {MSG_INGAME, MSG_SERVER, MSG_USER, MSG_PLAYER, MSG_WHISPER};
    set_chat_view_lines(CHAT_VIEW_LINES_MAX);
    for (int i = 0; i < CHAT_VIEW_LINES_MAX; i++) {
        std::string text = "line " + std::to_string(i) + ": the quick brown fox ^04jumps";
        if (i % 7 == 3) text += " over www.example.org";
        console_print(text.c_str(), kinds[i % 5]);
    }
}

void draw_hud_frame(int) {
    draw_hud(get_live_rules(), get_match_result());
}

TEST_F(text_frames_test, TheHudFrameShowsItsTextsAsKept) {
    fill_chat();
    centerprint(FONT_MEDIUM, text_color(), 1000, "ONE", "TWO ^02two", "THREE", 0, COLOR_GREY);
    // The chat drawn directly differs from the cached one only in its rows.
    const struct {
        const char *name;
        int chat_cache;
        region kept;
    } frames[] = {{"hud", CHAT_CACHE_COPY, WHOLE_FRAME},
                  {"hud", CHAT_CACHE_COPY, WHOLE_FRAME}, // its glyphs made by the first
                  {"hud_direct_chat", CHAT_CACHE_NONE, CHAT_ROWS}};
    for (const auto &f : frames) {
        option_table[OPT_CHATCACHE].value = f.chat_cache;
        redraw_chat();
        render_frame(TEST_WIDTH, TEST_HEIGHT, draw_hud_frame, 0);
        expect_kept_frame(f.name, f.kept);
    }
}

TEST_F(text_frames_test, TheMainMenuShowsItsTextsAsKept) {
    GuiManager gui(TEST_WIDTH, TEST_HEIGHT);
    open_menu_state(MENU_STATE_MAIN);
    for (int frame = 0; frame < 2; ++frame) { // the second with the glyphs the first made
        render_frame(TEST_WIDTH, TEST_HEIGHT, draw_hud_frame, 0);
        gui.logicAndDraw();
        expect_kept_frame("menu");
    }
}

// Three lines in space over the scene: as a shout stands (font 2, size 1, black at 0.8),
// twice that size with colour codes, and font 0 (nearest filtering, fading) at half of it.
void draw_texts_in_space(int) {
    draw_fight_scene(get_live_rules());
    set_color_alpha(COLOR_BLACK, 0.8f);
    draw_text_3d(FONT_MEDIUM, 0, 0, 2.3f, 0, 1, 0, 1, "a shout ^02in red");
    set_color_alpha(COLOR_WHITE, 1);
    draw_text_3d(FONT_MEDIUM, 0.3f, 0, 1.3f, 0, 0.8f, 0.3f, 2, "BIG ^05Wave");
    draw_text_3d(FONT_BIG, -0.5f, 0, 0.6f, 0, 1, 0, 0.5f, "Mulkevan 123");
}

TEST_F(text_frames_test, TextsInSpaceShowAsKept) {
    render_frame(TEST_WIDTH, TEST_HEIGHT, draw_texts_in_space, 0);
    expect_kept_frame("texts_in_space");
}

} // namespace
