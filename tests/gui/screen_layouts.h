// The screens a player walks to, built by the GUI manager in a real 960 x 540 window with the
// bundled fonts, the program's wiring and the screens' own coordinates, and where their
// widgets and texts lie in the window: the rectangles the layout table checks and the road
// walk reads the game's screenshots by. Each screen is opened from the game by its menu state,
// as the player's click opens it, and looked at after the player pressed its button (the
// login and the create of the account screens, whose status then shows). The window is
// closed again when the layouts are taken, so the display is free for the real program.
#pragma once

#include <guichan/color.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/widget.hpp>

#include <map>
#include <string>
#include <vector>

enum laid_kind {
    LAID_LABEL,     // a label, or a text box that only shows text
    LAID_CHECK_BOX, // its box and caption
    LAID_BUTTON,    // a toolkit button or a menu row
    LAID_FIELD,     // a text field
    LAID_SLIDER,
    LAID_TITLE, // a window's title bar with its caption
    LAID_OTHER, // containers, lists, scroll areas, tabs' frames
};

struct laid_widget {
    laid_kind kind;
    std::string caption;   // what is drawn, codes and all; empty when nothing is
    gcn::Rectangle text;   // where its caption's ink lies (a menu row's with its hover swing);
                           // empty for a field, whose text scrolls
    gcn::Rectangle box;    // the widget, in window pixels
    gcn::Rectangle framed; // with the frame the toolkit draws around it
    gcn::Rectangle shown;  // the part of the window its containers let it draw in
    gcn::Rectangle marker; // a menu row's marker (its caption's first glyph) and its label (the
    gcn::Rectangle label;  // glyphs after it): their ink with the hover swing; else empty
    gcn::Color color;      // of its caption: its font's, or the last colour code's
};

struct walked_screen {
    const char *name;
    int display;       // the menu state that opens it, which shows the display of that number
    const char *press; // the caption of the button the player presses before looking, or null
};

extern const walked_screen WALKED_SCREENS[];
extern const int WALKED_SCREEN_COUNT;

using screen_layouts = std::map<std::string, std::vector<laid_widget>>;

// Every walked screen's widgets by the screen's name; empty when the window did not open.
screen_layouts lay_out_walked_screens();

// Every visible widget of the tree from root, root first, laid as the walked screens' are (in
// a window of 960 x 540).
std::vector<laid_widget> lay_out_tree(gcn::Widget &root);

// What a screen's widgets break of the layout rules, one line each: a widget cut off by what
// its containers show, a caption's ink outside its widget (the rich text draws each glyph one
// pixel into its texture, so the ink of a widget sized to its caption's width may reach one
// pixel past its right and bottom edges), a label or check box overlapping a button, field or
// slider, a button touching another button, a field or a slider (two frames side by side read
// as one).
std::vector<std::string> layout_faults(const std::vector<laid_widget> &widgets);

// The widget of a screen whose caption reads text (colour and font codes skipped), or null.
const laid_widget *find_caption(const std::vector<laid_widget> &widgets, const std::string &text);

// a and b share a pixel.
bool rectangles_overlap(const gcn::Rectangle &a, const gcn::Rectangle &b);
// a and b share a pixel or lie side by side with no pixel between them.
bool rectangles_meet(const gcn::Rectangle &a, const gcn::Rectangle &b);
// The pixels a and b share (an empty rectangle when none).
gcn::Rectangle rectangle_intersection(const gcn::Rectangle &a, const gcn::Rectangle &b);
// Where ink of a widget (its text, marker or label) is read: with INK_MARGIN pixels of ground
// around it, inside the widget, what its containers show and the window.
constexpr int INK_MARGIN = 3;
gcn::Rectangle ink_area(const laid_widget &widget, const gcn::Rectangle &ink);
// inner lies wholly inside outer.
bool rectangle_inside(const gcn::Rectangle &inner, const gcn::Rectangle &outer);
// r as ImageMagick's geometry, "WxH+X+Y": a region of a screenshot for the road's tools.
std::string geometry(const gcn::Rectangle &r);
std::string describe(const laid_widget &widget);
