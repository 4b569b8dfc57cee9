/*
 * Opens the game window once, walks a table of screens through the GUI manager and turns the
 * widgets each screen adds into plain rectangles in window pixels. A recursive walk carries the
 * visible area down the widget tree, and a description step works out by widget type where the
 * caption's ink falls, measured from the rendered glyphs and not from font metrics alone. The
 * results hold no widget pointers, so the rule checks, the caption search and the rectangle
 * helpers in the second half work after the window is closed. The screens share one window and one
 * login state, so their order matters.
 */
#include "screen_layouts.h"

#include "gui_window_test.h"

#include "core/base/named_colors.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/widgets.h"
#include "online/login_file.h"
#include "platform/dirs.h"
#include "program/account_wiring.h"
#include "program/chat_wiring.h"
#include "program/console_wiring.h"
#include "program/gui_wiring.h"
#include "program/online_wiring.h"
#include "render/fonts.h"

#include <SDL.h>
#include <guichan/basiccontainer.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The names become the keys of the resulting map, so two rows with one name would pour their
// widgets into one entry and leave fewer entries than WALKED_SCREEN_COUNT. Multi Player switches
// the login on, which then stays on for the rows after it.
const walked_screen WALKED_SCREENS[] = {
    {"Login", DISPLAY_LOGIN, "login"},
    {"Register", DISPLAY_REGISTER, "create"},
    {"Main menu", DISPLAY_MAIN_MENU, nullptr},
    {"Fight School", DISPLAY_FIGHT_SCHOOL_MENU, nullptr},
    {"Setup menu", DISPLAY_OPTIONS_MENU, nullptr},
    {"Setup", DISPLAY_SETUP, nullptr},
    {"Mods", DISPLAY_MODS, nullptr},
    {"Replays", DISPLAY_REPLAYS, nullptr},
    {"Game Rules", DISPLAY_GAME_RULES, nullptr},
    {"Utils", DISPLAY_UTILS_MENU, nullptr},
    {"Shaders", DISPLAY_SHADERS, nullptr},
    {"Flame Forge", DISPLAY_FLAME_FORGE, nullptr},
    {"Flame Browser", DISPLAY_FLAME_BROWSER, nullptr},
    {"Scripts", DISPLAY_SCRIPTS, nullptr},
    {"Multi Player", DISPLAY_MULTIPLAYER, nullptr},
    {"Create Room", DISPLAY_CREATE_ROOM, nullptr},
};
const int WALKED_SCREEN_COUNT = sizeof WALKED_SCREENS / sizeof WALKED_SCREENS[0];

namespace {

// How far a menu row's hover caption swings out at most: its first hovered frame.
constexpr int HOVER_SWING = 4;

// The children of a toolkit container, which the toolkit keeps to itself.
struct child_access : gcn::BasicContainer {
    // mWidgets is protected, but a derived class may name it through itself. The pointer to member
    // that results belongs to BasicContainer, so it applies to any container without casting it to
    // child_access.
    static const WidgetList &of(const gcn::BasicContainer &container) {
        return container.*(&child_access::mWidgets);
    }
};

// Null when the widget's font is of another class; the callers then report no ink.
const TrueTypeFont *font_of(gcn::Widget &widget) {
    return dynamic_cast<const TrueTypeFont *>(widget.getFont());
}

// The ink of one glyph in its rendering: the pixels at least a quarter opaque.
gcn::Rectangle glyph_ink(const glyph_entry &glyph) {
    SDL_Surface *surface = glyph.surface;
    // A glyph without a picture, or one whose surface can't be locked, counts as having no ink; it
    // still advances the text in caption_ink.
    if (!surface || SDL_LockSurface(surface) != 0) return {};
    // The bounds start inside out, so the first inked pixel sets all four of them, and right stays
    // -1 if there is none.
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const uint8_t *row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
            Uint32 pixel = 0;
            // Copying just the bytes of one pixel works for any pixel size up to four bytes, needs
            // no alignment and doesn't read past the end of the last row.
            std::memcpy(&pixel, row + x * surface->format->BytesPerPixel,
                        surface->format->BytesPerPixel);
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
            // Alpha runs to 255, so 64 is the quarter; the fainter fringe of smoothed edges
            // doesn't widen the ink.
            if (a < 64) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    SDL_UnlockSurface(surface);
    if (right < 0) return {};
    // Both bounds are inclusive, hence the added 1: ink in columns 2 to 6 is 5 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

// A width of 0 marks an empty rectangle. Without the two early returns an empty one at (0, 0)
// would stretch the union to the origin: ink at x 30, 10 wide, would become 40 wide from x 0.
gcn::Rectangle united(const gcn::Rectangle &a, const gcn::Rectangle &b) {
    if (a.width == 0) return b;
    if (b.width == 0) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}

// Where a caption's ink lies when the rich text drawing puts it at (0, 0): glyph after glyph,
// each advanced by its width and drawn one pixel into its texture from the left, in the font
// its "~N" code chose (fonts 1 to 3; other digits change nothing), colour codes skipped; of
// the glyphs with ink, those from first to before last (all by default). The captions of the
// walked screens are plain ASCII.
gcn::Rectangle caption_ink(const std::string &caption, int font, size_t first = 0,
                           size_t last = SIZE_MAX) {
    gcn::Rectangle ink;
    int x = 0;
    size_t inked = 0; // glyphs with ink so far
    // Stopping once inked reaches last means that a last of 1 measures the first inked glyph
    // alone, however many codes or spaces stand before it.
    for (size_t i = 0; i < caption.size() && inked < last; ++i) {
        const auto digit = [&](size_t k) {
            return k < caption.size() && std::isdigit(static_cast<unsigned char>(caption[k]));
        };
        if (caption[i] == '~' && digit(i + 1)) {
            // The increment steps onto the digit and the loop's own one steps past it, so a code
            // takes up no width even when its digit picks no font.
            const int chosen = caption[++i] - '0';
            if (chosen >= FONT_SMALL && chosen <= FONT_SYMBOLS) font = chosen;
            continue;
        }
        if (caption[i] == '^' && digit(i + 1) && digit(i + 2)) {
            i += 2;
            continue;
        }
        const glyph_entry &glyph = get_glyph(font, static_cast<unsigned char>(caption[i]));
        gcn::Rectangle one = glyph_ink(glyph);
        // With an inset of 1, a second glyph whose ink starts in its column 1, after a first glyph
        // 8 wide, lies at 8 + 1 + 1 = 10.
        one.x += x + GLYPH_INSET;
        // The order of the two tests matters: inked grows only for glyphs with ink, so a space
        // between a menu row's marker and its label isn't counted as a glyph of either.
        if (one.width > 0 && inked++ >= first) ink = united(ink, one);
        // Glyphs before first advance the position too, so a label measured without its marker
        // keeps its place in the whole caption.
        x += glyph.width;
    }
    return ink;
}

// The caption's ink where the widget draws it: from x by the toolkit's alignment of its
// measured width (left at margin, centred, or right at margin), its line centred in height.
gcn::Rectangle placed_ink(gcn::Widget &widget, const std::string &caption,
                          gcn::Graphics::Alignment alignment, int margin) {
    const TrueTypeFont *font = font_of(widget);
    if (!font || caption.empty()) return {};
    const int width = font->getWidth(caption);
    int x = margin;
    // The two halves are rounded separately: a widget 100 wide with text 41 wide starts at 50 - 20
    // = 30, where halving the difference would give 29.
    if (alignment == gcn::Graphics::CENTER) x = widget.getWidth() / 2 - width / 2;
    if (alignment == gcn::Graphics::RIGHT) x = widget.getWidth() - margin - width;
    gcn::Rectangle ink = caption_ink(caption, font->getFontNumber());
    ink.x += x;
    ink.y += widget.getHeight() / 2 - font->getHeight() / 2;
    return ink;
}

// Fills only what depends on the widget's type. The marker and label stay empty unless the caller
// sets them, and collect adds the position, the frame, the visible area and the colour.
laid_widget laid(laid_kind kind, const std::string &caption, const gcn::Rectangle &text) {
    laid_widget out = {};
    out.kind = kind;
    out.caption = caption;
    out.text = text;
    return out;
}

// The widget's kind, caption and where the caption's ink lies in it, as the toolkit draws
// them (fields: nothing, since a field scrolls its text).
laid_widget describe_widget(gcn::Widget &widget) {
    using gcn::Graphics;
    // The first cast that fits decides the kind, so a class has to be tested before any class it
    // derives from.
    if (auto *row = dynamic_cast<MKButton *>(&widget)) {
        // Drawn from its corner; while hovered it swings out to the right.
        const TrueTypeFont *font = font_of(widget);
        const int number = font ? font->getFontNumber() : FONT_MEDIUM;
        auto swinging = [&](size_t first, size_t last) {
            gcn::Rectangle ink =
                font ? caption_ink(row->getCaption(), number, first, last) : gcn::Rectangle();
            // The left edge stays and the right one moves, so the rectangle covers the row at rest
            // and swung out: ink 50 wide is reported as 54.
            ink.width += HOVER_SWING;
            return ink;
        };
        laid_widget out = laid(LAID_BUTTON, row->getCaption(), swinging(0, SIZE_MAX));
        // The marker and the label are cut from the same caption at the same positions as the
        // whole text, split after the first glyph with ink.
        out.marker = swinging(0, 1);
        out.label = swinging(1, SIZE_MAX);
        return out;
    }
    if (auto *button = dynamic_cast<gcn::Button *>(&widget))
        return laid(LAID_BUTTON, button->getCaption(),
                    placed_ink(widget, button->getCaption(), button->getAlignment(),
                               static_cast<int>(button->getSpacing())));
    if (auto *box = dynamic_cast<gcn::CheckBox *>(&widget)) {
        const int h = widget.getHeight();
        // The caption starts to the right of the square box, whose side is the widget's height: at
        // a height of 20 that is 20 + 10 - 2 = 28.
        gcn::Rectangle ink = placed_ink(widget, box->getCaption(), Graphics::LEFT, h + h / 2 - 2);
        // Takes back the vertical centring that placed_ink added: for height 20 and a font 14
        // high, 10 - 7 = 3.
        ink.y -= widget.getHeight() / 2 - widget.getFont()->getHeight() / 2; // drawn at y 0
        return laid(LAID_CHECK_BOX, box->getCaption(), ink);
    }
    if (auto *label = dynamic_cast<gcn::Label *>(&widget))
        return laid(LAID_LABEL, label->getCaption(),
                    placed_ink(widget, label->getCaption(), label->getAlignment(), 0));
    if (auto *box = dynamic_cast<gcn::TextBox *>(&widget)) {
        gcn::Rectangle ink;
        const TrueTypeFont *font = font_of(widget);
        // With no usable font the loop doesn't run and the ink stays empty. Each row is measured
        // afresh from the box's own font, so a font code in one row has no effect on the next.
        for (unsigned i = 0; font && i < box->getNumberOfRows(); ++i) {
            gcn::Rectangle row =
                caption_ink(box->getTextRow(static_cast<int>(i)), font->getFontNumber());
            row.x += 1;
            // Rows are stacked by the font's height: with a height of 14 the third row starts at
            // 28.
            row.y += static_cast<int>(i) * font->getHeight();
            if (row.width > 0) ink = united(ink, row);
        }
        return laid(LAID_LABEL, box->getText(), ink);
    }
    if (auto *field = dynamic_cast<gcn::TextField *>(&widget))
        return laid(LAID_FIELD, field->getText(), {});
    if (dynamic_cast<gcn::Slider *>(&widget)) return laid(LAID_SLIDER, "", {});
    if (auto *window = dynamic_cast<gcn::Window *>(&widget)) {
        const int bar = static_cast<int>(window->getTitleBarHeight());
        gcn::Rectangle ink = placed_ink(widget, window->getCaption(), window->getAlignment(), 4);
        // placed_ink centred the line in the whole window, so that shift is swapped for centring
        // in the title bar. For a bar of 20, a font of 14 and a window 200 high, 3 is added and
        // 100 - 7 = 93 taken away.
        ink.y += (bar - widget.getFont()->getHeight()) / 2 -
                 (widget.getHeight() / 2 - widget.getFont()->getHeight() / 2);
        return laid(LAID_TITLE, window->getCaption(), ink);
    }
    // Such a widget takes no part in the layout rules, but collect still goes through its
    // children.
    return laid(LAID_OTHER, "", {});
}

// The colour a caption's text ends in: the font's, or that of its last "^NN" code.
gcn::Color caption_color(gcn::Widget &widget, const std::string &caption) {
    const TrueTypeFont *font = font_of(widget);
    gcn::Color color = font ? font->getColor() : gcn::Color();
    // The bound keeps both digits inside the caption, so a lone caret at the end is plain text.
    // Later codes overwrite earlier ones, which leaves the last.
    for (size_t i = 0; i + 2 < caption.size(); ++i)
        if (caption[i] == '^' && std::isdigit(static_cast<unsigned char>(caption[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(caption[i + 2]))) {
            float rgb[3];
            get_color_rgb((caption[i + 1] - '0') * 10 + caption[i + 2] - '0', rgb);
            // Components above 1 are capped before scaling, as they would pass 255; the rest is
            // cut to a whole number, so 0.5 becomes 127.
            color = gcn::Color(static_cast<int>(255 * std::min(rgb[0], 1.0f)),
                               static_cast<int>(255 * std::min(rgb[1], 1.0f)),
                               static_cast<int>(255 * std::min(rgb[2], 1.0f)));
        }
    return color;
}

// The pointer is there for clicking the widget while its screen is up; only the laid part is
// handed out of the walk.
struct found_widget {
    laid_widget laid;
    gcn::Widget *widget;
};

// The widget and every visible widget inside it, each with the part of the window that the
// containers around it let it draw in (shown).
void collect(gcn::Widget &widget, const gcn::Rectangle &shown, std::vector<found_widget> &out) {
    // A hidden widget takes its whole subtree out of the result, even children that are themselves
    // marked visible.
    if (!widget.isVisible()) return;
    int x = 0, y = 0;
    widget.getAbsolutePosition(x, y);
    laid_widget laid = describe_widget(widget);
    const int frame = static_cast<int>(widget.getFrameSize());
    laid.box = {x, y, widget.getWidth(), widget.getHeight()};
    // The frame lies outside the widget: with a frame of 1, a widget of 50 x 20 at (10, 10)
    // becomes 52 x 22 at (9, 9).
    laid.framed = {x - frame, y - frame, widget.getWidth() + 2 * frame,
                   widget.getHeight() + 2 * frame};
    // describe_widget measures from the widget's own corner, so the ink moves by the same offset
    // as the box to be comparable with it.
    for (gcn::Rectangle *ink : {&laid.text, &laid.marker, &laid.label}) {
        ink->x += x;
        ink->y += y;
    }
    laid.shown = shown;
    laid.color = caption_color(widget, laid.caption);
    if (laid.kind == LAID_TITLE) {
        // The window itself is a frame around its children; its title bar is what it shows.
        laid.box.height = static_cast<int>(dynamic_cast<gcn::Window &>(widget).getTitleBarHeight());
        laid.framed = laid.box;
    }
    // Added before its children, so a parent precedes its contents in the list.
    out.push_back({laid, &widget});
    auto *container = dynamic_cast<gcn::BasicContainer *>(&widget);
    if (!container) return;
    const gcn::Rectangle area = container->getChildrenArea();
    // The children's area is relative to the container, and intersecting it with what the
    // container itself may show makes the clipping add up through nested containers. A child is
    // thus checked against its tightest ancestor.
    const gcn::Rectangle inside =
        rectangle_intersection(shown, {x + area.x, y + area.y, area.width, area.height});
    for (gcn::Widget *child : child_access::of(*container)) collect(*child, inside, out);
}

// A copy of the pointers, so that the list taken before a screen opens doesn't change with the
// manager's own.
std::vector<gcn::Widget *> top_children(GuiManager &manager) {
    const auto &children = child_access::of(manager.top());
    return {children.begin(), children.end()};
}

// Back in the game with only the HUD, then the screen opened as the player opens it, its
// press button pressed: every widget of what it added to the window.
std::vector<found_widget> open_and_collect(gui_window &gui, const walked_screen &screen) {
    for (int display = 1; display < DISPLAY_SLOTS; ++display)
        if (display != DISPLAY_HUD && gui.manager->isShown(display)) gui.manager->hide(display);
    set_current_menu_state(MENU_STATE_GAME);
    // Taken after the other displays are hidden and before the screen opens: whatever is already
    // there, the HUD included, is left out of the result, and only new roots are collected.
    const std::vector<gcn::Widget *> before = top_children(*gui.manager);
    open_menu_state(screen.display);
    gui.frame();
    gui.frame();
    const gcn::Rectangle window = {0, 0, gui_window::WIDTH, gui_window::HEIGHT};
    std::vector<found_widget> found;
    auto gather = [&] {
        // Starts over each time, since a press may add, move or hide widgets and the first reading
        // would be out of date.
        found.clear();
        for (gcn::Widget *root : top_children(*gui.manager))
            if (std::find(before.begin(), before.end(), root) == before.end())
                collect(*root, window, found);
    };
    gather();
    if (!screen.press) return found;
    for (const found_widget &f : found)
        if (f.laid.kind == LAID_BUTTON && f.laid.caption == screen.press) {
            gui.click(*f.widget);
            gui.frame();
            // The click may change the widget tree, so the pointers gathered before it aren't used
            // any further.
            break;
        }
    gather();
    return found;
}

// The program's fonts, screens, accounts, console and online wiring, over a per-user
// directory of the test's own, so that no stored login of the machine's user is read.
void install_layout_wiring() {
    char cwd[PATH_MAX];
    // The variable has to be set before init_data_dirs for the directories to land under the
    // working directory, and the final 1 replaces a value the user already has.
    if (getcwd(cwd, sizeof cwd))
        setenv("XDG_DATA_HOME", (std::string(cwd) + "/layouts").c_str(), 1);
    init_data_dirs();
    install_accounts();
    install_chat();
    install_console();
    install_online_seams();
    install_gui();
}

// Codes of the rich text left out: what a caption reads.
std::string plain_text(const std::string &caption) {
    // Recognises codes by the same tests as caption_ink: "~2^12Login" reads "Login", while a tilde
    // or caret without its digits is kept as text.
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        const auto digit = [&](size_t k) {
            return k < caption.size() && std::isdigit(static_cast<unsigned char>(caption[k]));
        };
        if (caption[i] == '~' && digit(i + 1)) {
            ++i;
        } else if (caption[i] == '^' && digit(i + 1) && digit(i + 2)) {
            i += 2;
        } else {
            out += caption[i];
        }
    }
    return out;
}

} // namespace

screen_layouts lay_out_walked_screens() {
    screen_layouts layouts;
    gui_window gui;
    // A failed opening yields an empty map, which the caller can tell from a finished walk by its
    // size.
    if (gui.open(install_layout_wiring) != 0) {
        gui.close();
        return layouts;
    }
    for (int i = 0; i < WALKED_SCREEN_COUNT; ++i) {
        const walked_screen &screen = WALKED_SCREENS[i];
        if (screen.display == DISPLAY_MULTIPLAYER) set_logged_in(); // a login is remembered
        // The entry is made before anything is collected, so a screen that shows nothing still
        // appears, with an empty list.
        std::vector<laid_widget> &widgets = layouts[screen.name];
        for (const found_widget &f : open_and_collect(gui, screen)) widgets.push_back(f.laid);
    }
    // Ends the login set during the walk, so it doesn't carry over to what runs next in the same
    // process.
    clear_logged_in();
    gui.close();
    return layouts;
}

// Opens no window of its own: the tree has to be alive and positioned already, and the clipping
// starts from the full window size.
std::vector<laid_widget> lay_out_tree(gcn::Widget &root) {
    std::vector<found_widget> found;
    collect(root, {0, 0, gui_window::WIDTH, gui_window::HEIGHT}, found);
    std::vector<laid_widget> widgets;
    for (const found_widget &f : found) widgets.push_back(f.laid);
    return widgets;
}

namespace {

// Title bars are in neither this group nor the controls, so no rule sets them against another
// widget.
bool is_text(laid_kind kind) {
    return kind == LAID_LABEL || kind == LAID_CHECK_BOX;
}
bool is_control(laid_kind kind) {
    return kind == LAID_BUTTON || kind == LAID_FIELD || kind == LAID_SLIDER;
}

// What keeps a and b apart, whichever of them comes first.
enum apart { FREE, NO_OVERLAP, NO_TOUCH };
// Gives the same answer for (a, b) and (b, a), which lets layout_faults look at each pair once. A
// button beside a field must not touch it, a label may touch but not cover one, and two labels, or
// a field and a slider, are left unchecked.
apart rule(const laid_widget &a, const laid_widget &b) {
    if (a.kind == LAID_BUTTON && is_control(b.kind)) return NO_TOUCH;
    if (b.kind == LAID_BUTTON && is_control(a.kind)) return NO_TOUCH;
    if ((is_text(a.kind) && is_control(b.kind)) || (is_text(b.kind) && is_control(a.kind)))
        return NO_OVERLAP;
    return FREE;
}

} // namespace

std::vector<std::string> layout_faults(const std::vector<laid_widget> &widgets) {
    std::vector<std::string> faults;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const laid_widget &a = widgets[i];
        if (a.kind == LAID_OTHER) continue;
        // For a window this tests the title bar alone, as collect cut its box down to that.
        if (!rectangle_inside(a.box, a.shown)) faults.push_back(describe(a) + " is cut off");
        // With an inset of 1, a box at x 10 that is 50 wide lets ink reach up to 61 instead of 60.
        const gcn::Rectangle with_inset = {a.box.x, a.box.y, a.box.width + GLYPH_INSET,
                                           a.box.height};
        if (a.text.width > 0 && !rectangle_inside(a.text, with_inset))
            faults.push_back(describe(a) + ": its caption's ink takes " +
                             std::to_string(a.text.width) + " x " + std::to_string(a.text.height) +
                             " from (" + std::to_string(a.text.x) + ", " +
                             std::to_string(a.text.y) + ")");
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const laid_widget &b = widgets[j];
            // The framed rectangles are compared, so a frame drawn outside its widget counts
            // towards an overlap or a touch.
            if (rule(a, b) == NO_OVERLAP && rectangles_overlap(a.framed, b.framed))
                faults.push_back(describe(a) + " overlaps " + describe(b));
            else if (rule(a, b) == NO_TOUCH && rectangles_meet(a.framed, b.framed))
                faults.push_back(describe(a) + " touches " + describe(b));
        }
    }
    return faults;
}

// The first match in tree order wins. The pointer leads into the caller's vector, so it holds only
// as long as that vector lives unchanged.
const laid_widget *find_caption(const std::vector<laid_widget> &widgets, const std::string &text) {
    for (const laid_widget &widget : widgets)
        if (widget.kind != LAID_OTHER && plain_text(widget.caption) == text) return &widget;
    return nullptr;
}

// Right and bottom edges are exclusive: a rectangle from 0, 10 wide, and one starting at 10 don't
// overlap, since 10 < 10 is false.
bool rectangles_overlap(const gcn::Rectangle &a, const gcn::Rectangle &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The same test with equality let in, so the pair 0 to 10 and 10 to 20 meets, and so do two
// rectangles that share just a corner.
bool rectangles_meet(const gcn::Rectangle &a, const gcn::Rectangle &b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

// For rectangles apart, the difference goes negative and is held at 0: 0 to 10 against 20 to 30
// gives left 20, right 10 and width 0. Only the size tells that the result is empty; its position
// means nothing.
gcn::Rectangle rectangle_intersection(const gcn::Rectangle &a, const gcn::Rectangle &b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Ink of 20 x 8 at (10, 10) grows to 26 x 14 at (7, 7); if the widget starts at x 9, the area is
// cut back to start there too, so pixels of a neighbour aren't read as this widget's.
gcn::Rectangle ink_area(const laid_widget &widget, const gcn::Rectangle &ink) {
    const gcn::Rectangle around = {ink.x - INK_MARGIN, ink.y - INK_MARGIN,
                                   ink.width + 2 * INK_MARGIN, ink.height + 2 * INK_MARGIN};
    const gcn::Rectangle seen = rectangle_intersection(widget.box, widget.shown);
    return rectangle_intersection(rectangle_intersection(around, seen),
                                  {0, 0, gui_window::WIDTH, gui_window::HEIGHT});
}

// Shared edges count as inside, so a widget that fills its container exactly passes.
bool rectangle_inside(const gcn::Rectangle &inner, const gcn::Rectangle &outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// A rectangle of 50 x 20 at (10, 5) gives "50x20+10+5".
std::string geometry(const gcn::Rectangle &r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

std::string describe(const laid_widget &widget) {
    // Indexed by laid_kind, so the names must stay in the order of the enum, and a new kind needs
    // its name at the same place.
    static const char *const kinds[] = {"label",  "check box", "button", "field",
                                        "slider", "title",     "widget"};
    const gcn::Rectangle &b = widget.box;
    return std::string(kinds[widget.kind]) + " \"" + plain_text(widget.caption) + "\" at (" +
           std::to_string(b.x) + ", " + std::to_string(b.y) + ") " + std::to_string(b.width) +
           " x " + std::to_string(b.height);
}
