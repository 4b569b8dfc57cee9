// The game's widgets and the GUI font: drawn into a recording graphics object (what each
// widget asks the toolkit to draw) and, in a real window on Mesa's software OpenGL, through
// the toolkit's OpenGL graphics with the glyphs the text renderer draws and the pixels read
// back.
#include "../platform/window_test_support.h"
#include "gui_recorder.h"

#include "core/base/named_colors.h"
#include "core/state/game_state.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/screens/file_list_model.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/widgets.h"
#include "platform/dirs.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/text_draw.h"

#include <guichan/exception.hpp>
#include <guichan/gui.hpp>
#include <guichan/key.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The size of the window and of the toolkit's graphics. bright_pixels also needs the height to
// turn y around, so all of them must use the same constants.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

// The glyph codes the text renderer drew since the last clear, in order; each is drawn by
// OpenGL too.
std::vector<int> drawn_glyphs;
// Kept at namespace scope because the recording function below captures nothing and can reach only
// globals.
text_sink opengl_sink;

text_sink recording_sink() {
    // The renderer's own sink has to be back in place before it is fetched. If a recording sink
    // were still installed, opengl_sink would become that recorder and its draw_quad would call
    // itself without end.
    set_text_sink(nullptr);
    opengl_sink = get_text_sink();
    // A copy with only draw_quad replaced, so everything else in the sink works as the renderer
    // set it up.
    text_sink sink = opengl_sink;
    sink.draw_quad = [](int font, const glyph_entry *glyph, float x, float y) {
        drawn_glyphs.push_back(glyph->code);
        opengl_sink.draw_quad(font, glyph, x, y);
    };
    return sink;
}

// Rows of fixed strings, with a row height of 10 pixels.
class rows_model : public gcn::ListModel {
  public:
    explicit rows_model(int count) : count_(count) {}
    int getNumberOfElements() override { return count_; }
    // The index is not checked, so a list box that drew past the end would show up in the recorded
    // text as "row 10".
    std::string getElementAt(int i) override { return "row " + std::to_string(i); }

  private:
    int count_;
};

// Six pixels per character and ten per row make the expected positions easy to work out: row 6
// starts at y 60. It draws nothing, since the recording graphics notes the text calls itself.
class fixed_font : public gcn::Font {
  public:
    int getWidth(const std::string &text) const override {
        return static_cast<int>(text.size()) * 6;
    }
    int getHeight() const override { return 10; }
    void drawString(gcn::Graphics *, const std::string &, int, int) override {}
};

class widgets_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        // The fonts are found under data in the working directory, so the link must exist before
        // init_font_ttf. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        ASSERT_EQ(init_sdl(WIDTH, HEIGHT), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        sink_ = recording_sink();
        // The sink is passed by address, so it is a member of the fixture and not a local of
        // SetUp.
        set_text_sink(&sink_);
        // The list is a global and may still hold glyphs from an earlier test in the same process.
        drawn_glyphs.clear();
    }
    void TearDown() override {
        // The recording sink is taken out first, while the fixture that owns it still exists.
        set_text_sink(nullptr);
        free_fonts();
        window_test::TearDown();
    }
    text_sink sink_{};
};

// Masking treats the two operations differently: the measured width stops growing at 20 stars,
// while drawing puts out a star for each byte, 25 for this password.
TEST_F(widgets_test, AMaskedFontMeasuresTwentyStarsAtMostAndDrawsOnePerByte) {
    TrueTypeFont font(FONT_SMALL);
    font.setMasked(true);
    std::string password(25, 'x');
    int twenty_stars =
        static_cast<int>(measure_text_codes(FONT_SMALL, std::string(20, '*').c_str()));
    // If the font had no glyphs, both widths would be 0 and the comparison below would pass
    // without showing anything.
    ASSERT_GT(twenty_stars, 0);
    EXPECT_EQ(font.getWidth(password), twenty_stars);
    EXPECT_EQ(font.getWidth("abc"), static_cast<int>(measure_text_codes(FONT_SMALL, "***")));

    gcn::OpenGLGraphics graphics(WIDTH, HEIGHT);
    // The font is called directly here and not through gui.draw(), which would otherwise begin and
    // end the drawing. The toolkit's graphics needs that frame around its draw calls.
    graphics._beginDraw();
    font.drawString(&graphics, password, 0, 0);
    graphics._endDraw();
    EXPECT_EQ(drawn_glyphs, std::vector<int>(25, '*'));
}

TEST_F(widgets_test, TheFontRefusesOtherGraphicsAndAnEmptyTextTouchesNothing) {
    TrueTypeFont font(FONT_SMALL);
    // A colour far from the current one set below: red would be about 0.04 instead of 0.25 if an
    // empty text applied the font's colour.
    font.setColor(10, 20, 30, 255);
    recording_graphics other;
    const std::vector<std::pair<const char *, std::function<void()>>> draws = {
        {"TrueTypeFont::drawString", [&] { font.drawString(&other, "text", 0, 0); }},
        {"TrueTypeFont::drawStringf", [&] { font.drawStringf(&other, "text", 1.5f, 0); }},
    };
    for (const auto &[function, draw] : draws) {
        try {
            draw();
            // Reached only when the call did not throw. ADD_FAILURE lets the loop go on to the
            // other function.
            ADD_FAILURE() << function << " drew into other graphics";
        } catch (const gcn::Exception &refusal) {
            // Both functions give the same message, which names drawString in either case. Only
            // getFunction tells which one refused.
            EXPECT_EQ(refusal.getMessage(),
                      "TrueTypeFont::drawString. Graphics object not an OpenGL graphics object!");
            EXPECT_EQ(refusal.getFunction(), function);
            EXPECT_EQ(refusal.getFilename(), "src/gui/truetypefont");
        }
    }
    // Empty texts return before the check, and the current colour stays as it was.
    set_current_color(0.25f, 0.5f, 0.75f, 1);
    // The same graphics object that was refused above is accepted here, because an empty text
    // returns before its type matters.
    EXPECT_NO_THROW(font.drawString(&other, "", 0, 0));
    EXPECT_NO_THROW(font.drawStringf(&other, "", 0, 0));
    EXPECT_FLOAT_EQ(get_current_color()[0], 0.25f);
    EXPECT_TRUE(drawn_glyphs.empty());
}

TEST_F(widgets_test, TheColourOfANamedRowIsTruncatedToBytes) {
    TrueTypeFont font(FONT_SMALL);
    font.setColorIndex(1, 0.5f);
    const float *rgb = get_color(1);
    EXPECT_EQ(font.getColor().r, static_cast<int>(rgb[0] * 255));
    EXPECT_EQ(font.getColor().g, static_cast<int>(rgb[1] * 255));
    // Half of 255 is 127.5, so truncation gives 127 where rounding would give 128.
    EXPECT_EQ(font.getColor().a, 127);
}

TEST_F(widgets_test, AListBoxDrawsOnlyTheRowsInItsClipArea) {
    fixed_font font;
    rows_model ten(10);
    struct scroll_case {
        int y; // the list box's place inside its scroll area
        std::vector<std::string> rows;
    };
    // The first row drawn is the scroll distance divided by the row height, and one more than the
    // three that fit is drawn, in case the top row is partly hidden. At -50 that gives rows 5 to
    // 8; at -80 it starts at 8 and stops at 9, the last of ten.
    const scroll_case cases[] = {
        {0, {"row 0", "row 1", "row 2", "row 3"}},
        {-50, {"row 5", "row 6", "row 7", "row 8"}},
        {-80, {"row 8", "row 9"}},
    };
    for (const scroll_case &c : cases) {
        MKListBox box;
        box.setFont(&font);
        box.setListModel(&ten);
        box.setSize(100, 100);
        box.setY(c.y);
        box.setSelected(6);
        recording_graphics graphics;
        // The box takes the visible height from the current clip area, so one has to be pushed
        // before draw is called by hand.
        graphics.pushClipArea(gcn::Rectangle(0, 0, 100, 30)); // three rows high
        box.draw(&graphics);
        std::vector<std::string> drawn;
        for (const recorded_call &call : graphics.of("text")) drawn.push_back(call.text);
        EXPECT_EQ(drawn, c.rows) << "at y " << c.y;
        // The selection band lies under row 6 when it is drawn, and nothing else is filled.
        std::vector<recorded_call> fills = graphics.of("fill");
        bool six_drawn = c.y == -50;
        // Fatal on a mismatch, because the lines below index the first fill.
        ASSERT_EQ(fills.size(), six_drawn ? 1u : 0u);
        if (six_drawn) {
            // The band is placed in the box's own coordinates, 6 rows of 10 pixels. The box's y of
            // -50 is not part of it.
            EXPECT_EQ(fills[0].area.y, 60);
            EXPECT_EQ(fills[0].area.height, 10);
            EXPECT_EQ(fills[0].color, box.getSelectionColor());
        }
    }
    // A box with neither a model nor a font must return without drawing anything.
    MKListBox empty;
    recording_graphics graphics;
    graphics.pushClipArea(gcn::Rectangle(0, 0, 100, 30));
    empty.draw(&graphics);
    EXPECT_TRUE(graphics.calls.empty());
}

TEST_F(widgets_test, ADoubleClickIsASecondClickOnTheSameRowWithin400Milliseconds) {
    rows_model ten(10);
    MKClickListBox box;
    box.setListModel(&ten);
    struct click {
        int row, time;
        bool double_clicked;
    };
    // The 400 milliseconds count from the first click of a series and exclude the limit: 1399 is
    // 399 after 1000 and still counts, 1400 does not and starts a new series. A click on another
    // row ends the series too, so row 3 at 1700 is a single click although row 3 was first clicked
    // at 1500.
    const click clicks[] = {
        {2, 1000, false}, {2, 1200, true},  {2, 1399, true}, // the window is not renewed
        {2, 1400, false}, {3, 1500, false}, {3, 1600, true}, {4, 1650, false}, {3, 1700, false},
    };
    for (const click &c : clicks) {
        // The box takes the time from the play context, so the clock is set before the action is
        // delivered.
        get_play_context()->current_time = c.time;
        // The event carries no row; the box compares the row selected at that moment, so the
        // selection has to come before the action.
        box.setSelected(c.row);
        box.action(gcn::ActionEvent(&box, ""));
        EXPECT_EQ(box.isDoubleClicked(), c.double_clicked) << "row " << c.row << " at " << c.time;
    }
}

TEST_F(widgets_test, FirstLetterFindsTheNextNameAndWrapsOnlyFromALaterRow) {
    mkdir("names", 0755);
    for (const char *name : {"apple", "banana", "berry", "cherry", "date", "lime", "plum"})
        std::ofstream(std::string("names/") + name) << "x";
    // Static so that the lambda below can name it without a capture.
    static dirlist *listing = dirlist_create();
    ASSERT_EQ(dirlist_read(listing, "names", ""), 7);
    gui_import_seam table = {};
    // Only the mods listing exists. Any other listing comes back as null, which the model must
    // treat as an empty list, as the last checks show.
    table.file_list = [](int i) { return i == LISTING_MODS ? listing : nullptr; };
    set_gui_import(&table);
    FileListModel model(LISTING_MODS);
    ASSERT_EQ(model.getNumberOfElements(), 7);
    EXPECT_EQ(model.getElementAt(3), "cherry");
    struct jump {
        // A selected value of -1 means that no row is selected, and a row of -1 means that no name
        // was found.
        int key, selected, row;
    };
    const jump jumps[] = {
        {'b', -1, 1}, {'a', -1, 0}, {'A', -1, -1}, // from row 0, exact case
        {'a', 0, -1}, {'c', 0, 3},                 // no wrap to row 0
        {'a', 2, 0},  {'p', 6, 6},  {'b', 1, 2},   // wraps, and may find itself
    };
    // The search begins at the row after the selected one, which is why 'b' from banana in row 1
    // finds berry in row 2. From row 6, the last, 'p' wraps all the way round and finds plum
    // again.
    for (const jump &j : jumps)
        EXPECT_EQ(model.findByFirstLetter(j.key, j.selected), j.row)
            << static_cast<char>(j.key) << " from " << j.selected;
    FileListModel missing(LISTING_SCRIPTS);
    EXPECT_EQ(missing.getNumberOfElements(), 0);
    EXPECT_EQ(missing.findByFirstLetter('a', -1), -1);
    dirlist_destroy(listing);
} // namespace

TEST_F(widgets_test, TheScrollAreaDrawsFlatButtonsABandAndAnOutlinedMarker) {
    fixed_font font;
    rows_model many(40);
    // Forty rows of 10 pixels make the content 400 high in an area of 100, so the vertical bar is
    // needed as well as the horizontal one.
    MKListBox box;
    box.setFont(&font);
    box.setListModel(&many);
    box.setWidth(300); // wider than the area: both bars show
    MKScrollArea area(&box);
    area.setSize(100, 100);
    // No gui drives this area, so the logic step that would come before drawing is run by hand.
    area.logic();
    recording_graphics graphics;
    graphics.pushClipArea(gcn::Rectangle(0, 0, 100, 100));
    area.draw(&graphics);
    const gcn::Color shade(0, 0, 0, 191);
    std::vector<recorded_call> outlines = graphics.of("outline");
    // The checks below rely on the drawing order: first the two buttons, then the marker.
    ASSERT_GE(outlines.size(), 3u);
    // Up and down buttons: 12-pixel outlines in the base colour; the marker in black.
    EXPECT_EQ(outlines[0].color, shade);
    EXPECT_EQ(outlines[0].area.width, 12);
    EXPECT_EQ(outlines[1].color, shade);
    EXPECT_EQ(outlines[2].color, gcn::Color(0, 0, 0, 255));
    EXPECT_EQ(outlines[2].area.x, 1);
    // The horizontal bar: a band in yellow less 16 and its top line in yellow less 48.
    bool band = false;
    // The whole list is searched because other parts are filled too and the band's place among
    // them does not matter. Its colour is 255 - 16 = 239 in red and green, with blue staying at 0.
    for (const recorded_call &fill : graphics.of("fill"))
        band = band || fill.color == gcn::Color(239, 239, 0, 191);
    EXPECT_TRUE(band);
    bool edge = false;
    for (const recorded_call &line : graphics.of("line"))
        edge = edge || line.color == gcn::Color(207, 207, 0, 191);
    EXPECT_TRUE(edge);
    // The arrows are drawn in the clear foreground colour.
    EXPECT_EQ(graphics.of("line").front().color, gcn::Color(0, 0, 0, 0));
}

// The share of pixels in the rectangle whose colour is bright (all channels above 200).
int bright_pixels(int x, int y, int w, int h) {
    // Three bytes per pixel, with no padding between the rows.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    // OpenGL pads rows to 4 bytes by default. A width of 5 would then take 16 bytes a row instead
    // of 15, shifting the colours and writing past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts y from the bottom of the window and the caller from the top: for y 100 and
    // height 40 the rows start at 240 - 100 - 40 = 100.
    glReadPixels(x, HEIGHT - y - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    int bright = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        bright += pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200;
    return bright;
}

TEST_F(widgets_test, AHoveredButtonWobblesAndKeepsItsHoverCaptionWhileFocused) {
    // Phase 0 is a case of its own: the sine formula would give 0 there, but the offset is 4. At
    // 0.8 the formula applies and gives about 3.59.
    EXPECT_FLOAT_EQ(wobble_offset(0), 4);
    EXPECT_NEAR(wobble_offset(0.8f), std::sin(0.8f) * 5, 1e-5);

    gcn::OpenGLGraphics graphics(WIDTH, HEIGHT);
    gcn::Gui gui;
    gui.setGraphics(&graphics);
    gcn::Container top;
    top.setSize(WIDTH, HEIGHT);
    // An opaque container would paint its background over the cleared black window.
    top.setOpaque(false);
    gui.setTop(&top);
    TrueTypeFont font(FONT_MEDIUM);
    // White passes the threshold of 200 in all three channels, so the pixel count below sees the
    // caption.
    font.setColor(255, 255, 255, 255);
    MKButton button;
    button.setCaption("Plain");
    button.setHoverCaption("Hovered");
    button.setCaptionFont(&font);
    button.setSize(200, 40);
    top.add(&button, 20, 100);
    // The phase advances with the frame time: 16 milliseconds add 0.8, which is 0.05 for each
    // millisecond.
    get_game_state()->frame_time = 16;

    // Draws one frame and returns the caption as text, put together from the glyph codes the
    // recording sink saw. The codes are cleared first so that captions of earlier frames are not
    // included.
    auto frame = [&] {
        drawn_glyphs.clear();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gui.draw();
        return std::string(drawn_glyphs.begin(), drawn_glyphs.end());
    };
    EXPECT_EQ(frame(), "Plain");
    EXPECT_GT(bright_pixels(20, 100, 200, 40), 20);
    // The button starts at y 100, so the 90 rows above it must stay dark.
    EXPECT_EQ(bright_pixels(0, 0, WIDTH, 90), 0);

    gcn::MouseEvent over(&button, false, false, false, false, gcn::MouseEvent::ENTERED, 0, 5, 5, 0);
    button.mouseEntered(over);
    // Entering with the mouse also takes the focus, and this is what keeps the hover caption after
    // the mouse has left.
    EXPECT_TRUE(button.isFocused());
    EXPECT_EQ(frame(), "Hovered");
    // One step of 0.8 after two frames: the phase did not move while the button was neither
    // hovered nor focused.
    EXPECT_FLOAT_EQ(button.getPhase(), 0.8f);
    button.mouseExited(over);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(frame(), "Hovered"); // still focused
    // The second step comes after the mouse has left, so focus alone keeps the button moving.
    EXPECT_FLOAT_EQ(button.getPhase(), 1.6f);
    top.remove(&button);
}

// What a key listener saw: the toolkit's value, the SDL symbol and the character.
struct seen_key {
    int value, symbol, character;
    // Lets the test compare whole vectors of keys with one EXPECT_EQ.
    bool operator==(const seen_key &) const = default;
};

class key_recorder : public gcn::KeyListener {
  public:
    std::vector<seen_key> keys;
    void keyPressed(gcn::KeyEvent &event) override {
        // The symbol and character do not come from the event but from the GUI input, which holds
        // them for the key being delivered, so they have to be read inside the handler.
        keys.push_back({event.getKey().getValue(), gui_key_symbol(), gui_key_character()});
    }
};

TEST_F(widgets_test, KeysAreToldApartBySymbolWhereTheToolkitsValuesCollide) {
    GuiInput input;
    gcn::Gui gui;
    gui.setInput(&input);
    gcn::Container top;
    top.setSize(WIDTH, HEIGHT);
    top.setFocusable(true);
    gui.setTop(&top);
    // Focus can be requested only once the container belongs to a gui, and key events go to the
    // focused widget.
    top.requestFocus();
    key_recorder recorder;
    top.addKeyListener(&recorder);
    auto press = [&](int symbol, int unicode) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.keysym.sym = static_cast<SDLKey>(symbol);
        event.key.keysym.unicode = static_cast<Uint16>(unicode);
        // Only queues the event. Nothing reaches the recorder until gui.logic() runs.
        input.pushInput(event);
    };
    press(SDLK_LEFT, 0);
    press(SDLK_UNKNOWN, 0x40F); // Cyrillic capital DZHE: 1039, the toolkit's LEFT
    press(SDLK_LCTRL, 0);
    press(SDLK_a, 'a');
    // All four keys are waiting by now and are delivered in this one call. Each must still arrive
    // with its own symbol, so the input has to keep symbols with the queued keys and not just
    // remember the latest one.
    gui.logic();
    // The first two entries have the same toolkit value and differ only in symbol and character,
    // so code that handles the arrow keys by value alone would also react to the typed letter.
    const std::vector<seen_key> expected = {
        {gcn::Key::LEFT, SDLK_LEFT, 0},
        {gcn::Key::LEFT, SDLK_UNKNOWN, 0x40F},
        {gcn::Key::LEFT_CONTROL, SDLK_LCTRL, 0},
        {'a', SDLK_a, 'a'},
    };
    EXPECT_EQ(recorder.keys, expected);
    // The recorder was declared after the container and is destroyed before it, so it is taken off
    // the container's list first.
    top.removeKeyListener(&recorder);
}

} // namespace
