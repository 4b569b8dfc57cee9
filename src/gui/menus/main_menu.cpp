#include "gui/menus/main_menu.h"

#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/widgets.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>
#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>

#include <cstdio>
#include <cstring>

namespace {

constexpr int MENU_WIDTH = 350;
constexpr int MENU_HEIGHT = 450;
constexpr int ROW_X = 70;
constexpr int FIRST_ROW_Y = 200;
constexpr int ROW_GAP = 3;
constexpr int ROW_WIDTH = 260;
// Between a row's edge and its caption: one pixel more than the toolkit's 4, since the
// marker in the symbols font reaches 33 pixels below the row's top, 2 below a row of the
// medium font's height and twice 4.
constexpr unsigned ROW_SPACING = 5;
constexpr int CAPTION_SIZE = 128;

// Marker font and colour, label font and colour: "> " in the symbols font, the label in
// the medium font.
constexpr int MARKER_COLOR = 7, LABEL_COLOR = 1, HOVER_COLOR = 67;

// The markers' band, each row's part of it from a row's left edge and top: the markers' ink
// lies from 0 to 20 pixels right of the edge, a hovered one's up to 24 as its caption swings
// out, and from 15 to 30 pixels below the top; each part is as tall as the rows' pitch, from
// 10 pixels above the marker's ink, so the parts of the rows one under the other meet and
// the band ends 10 pixels past the first and last markers. A light edge of a pixel runs
// round it.
constexpr int BAND_LEFT = -9, BAND_WIDTH = 44, BAND_TOP = 5, BAND_EDGE = 1;
// The black marker (colour 7) reads at a contrast of 3 on a ground of a relative luminance of
// 0.10 or more, the hovered one (colour 67, 0.28) only on one of 0.06 or less: the symbols
// font fades its glyphs toward the ground (to 0.88 of full at the marker's top), so that on
// white colour 67 reads at 2.75 at most. Light (0.19) behind a row at rest, where the black
// reads at about 4.2; the dark slate of the panel's edge (0.01) behind the hovered row's
// marker, where colour 67 reads at about 4.4.
const gcn::Color BAND_COLOR(112, 120, 138), BAND_EDGE_COLOR(138, 146, 164);
const gcn::Color HOVERED_BAND_COLOR(24, 26, 33);

const main_menu_item MAIN_ROWS[] = {
    {0, "Free Play", 0}, {1, "Multi Player", 1}, {2, "Fight School", 20},
    {3, "VamuShop", 9},  {4, "Setup", 16},       {5, "Quit", 14},
    {-1, "", 0},
};
const main_menu_item OPTION_ROWS[] = {
    {0, "Options", 11},    {1, "Mods", 3},   {2, "Utils", 21}, {3, "Replays", 2},
    {4, "Game Rules", 13}, {5, "Login", 28}, {6, "Back", 15},  {-1, "", 0},
};
const main_menu_item FREE_PLAY_ROWS[] = {{0, "Free Play", 0}, {1, "Back", 15}, {-1, "", 0}};
const main_menu_item FIGHT_SCHOOL_ROWS[] = {
    {0, "Mulkevan Tutorial", 22}, {1, "Basic Training", 23}, {2, "Advanced Moves", 24},
    {3, "Challenge Uke", 25},     {4, "Back", 15},           {-1, "", 0},
};
const main_menu_item UTILS_ROWS[] = {
    {0, "Shaders", 4}, {1, "Flame Forge", 31}, {2, "Flame Browser", 5},
    {3, "Scripts", 7}, {4, "Back", 16},        {-1, "", 0},
};

std::string caption(int marker_color, int label_color, const char *label) {
    char text[CAPTION_SIZE];
    std::snprintf(text, sizeof text, "~%i^%02i> ~%i^%02i%s", FONT_SYMBOLS, marker_color,
                  FONT_MEDIUM, label_color, label);
    return text;
}

} // namespace

const main_menu_item *main_menu_table(int display) {
    switch (display) {
    case DISPLAY_MAIN_MENU:
        return MAIN_ROWS;
    case DISPLAY_OPTIONS_MENU:
        return OPTION_ROWS;
    case DISPLAY_FREE_PLAY_MENU:
        return FREE_PLAY_ROWS;
    case DISPLAY_FIGHT_SCHOOL_MENU:
        return FIGHT_SCHOOL_ROWS;
    case DISPLAY_UTILS_MENU:
        return UTILS_ROWS;
    default:
        return nullptr;
    }
}

std::string main_menu_caption(const char *label) {
    return caption(MARKER_COLOR, LABEL_COLOR, label);
}

std::string main_menu_hover_caption(const char *label) {
    return caption(HOVER_COLOR, HOVER_COLOR, label);
}

void MarkerBand::place(int x, int y) {
    if (rows_.empty()) return;
    const MKButton &first = *rows_.front(), &last = *rows_.back();
    setPosition(x + first.getX() + BAND_LEFT - BAND_EDGE, y + first.getY() + BAND_TOP - BAND_EDGE);
    setSize(BAND_WIDTH + 2 * BAND_EDGE,
            last.getY() + last.getHeight() + ROW_GAP - first.getY() + 2 * BAND_EDGE);
}

void MarkerBand::draw(gcn::Graphics *graphics) {
    if (rows_.empty()) return;
    graphics->setColor(BAND_EDGE_COLOR);
    graphics->fillRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));
    const int first = rows_.front()->getY();
    for (const auto &row : rows_) {
        graphics->setColor(row->showsHoverCaption() ? HOVERED_BAND_COLOR : BAND_COLOR);
        graphics->fillRectangle(gcn::Rectangle(BAND_EDGE, BAND_EDGE + row->getY() - first,
                                               BAND_WIDTH, row->getHeight() + ROW_GAP));
    }
}

MainMenu::MainMenu(gcn::Container *top, const main_menu_item *table, int rows)
    : top_(top), table_(table), rows_(rows), font_(FONT_MEDIUM) {
    font_.setColor(255, 255, 255, 255);
    container_.setId("mainmenu");
    container_.setBaseColor(gcn::Color(255, 255, 0, 0));
    container_.setOpaque(true);
    container_.setSize(MENU_WIDTH, MENU_HEIGHT);
    int y = FIRST_ROW_Y;
    for (int i = 0; i < rows; ++i) {
        auto button = std::make_unique<MKButton>();
        button->setAlignment(gcn::Graphics::LEFT);
        button->setActionEventId(table[i].label);
        button->addActionListener(this);
        button->setFont(&font_);
        button->setCaptionFont(&font_);
        button->setCaption(main_menu_caption(table[i].label));
        button->setHoverCaption(main_menu_hover_caption(table[i].label));
        button->setSpacing(ROW_SPACING);
        button->adjustSize();
        button->setWidth(ROW_WIDTH);
        container_.add(button.get(), ROW_X, y);
        y += button->getHeight() + ROW_GAP;
        buttons_.push_back(std::move(button));
    }
}

// Each button leaves the menu's container as it is freed.
MainMenu::~MainMenu() {
    hide();
}

void MainMenu::show() {
    if (shown_) return;
    const int x = top_->getWidth() / 2 - MENU_WIDTH / 2;
    const int y = top_->getHeight() / 2 - MENU_HEIGHT / 2;
    band_.place(x, y);
    top_->add(&band_);
    top_->add(&container_, x, y);
    shown_ = true;
}

void MainMenu::hide() {
    if (!shown_) return;
    top_->remove(&container_);
    top_->remove(&band_);
    shown_ = false;
}

void MainMenu::action(const gcn::ActionEvent &event) {
    for (int i = 0; i < rows_ && table_[i].index != -1; ++i)
        if (event.getId() == table_[i].label) open_menu_state(table_[i].state);
}
