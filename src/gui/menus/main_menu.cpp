#include "gui/menus/main_menu.h"

#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/widgets.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>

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
    top_->add(&container_, top_->getWidth() / 2 - MENU_WIDTH / 2,
              top_->getHeight() / 2 - MENU_HEIGHT / 2);
    shown_ = true;
}

void MainMenu::hide() {
    if (!shown_) return;
    top_->remove(&container_);
    shown_ = false;
}

void MainMenu::action(const gcn::ActionEvent &event) {
    for (int i = 0; i < rows_ && table_[i].index != -1; ++i)
        if (event.getId() == table_[i].label) open_menu_state(table_[i].state);
}
