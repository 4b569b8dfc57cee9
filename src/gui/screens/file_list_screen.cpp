/*
 * Runs a file picker whose behaviour comes from a file_list_row: which listing it shows, whether
 * it is a titled window or a bare container, and what loading a name does. The constructor builds
 * the widgets and one of the two layouts, and show and hide add that layout to the top container
 * and remove it. Button clicks, double clicks and Enter lead to load and then close, while a
 * changed selection may load with the screen left open. Closing goes through the menu states, not
 * straight to hide.
 */
#include "gui/screens/file_list_screen.h"

#include "gui/base/gui_import.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/screen_parts.h"
#include "gui/widgets/widgets.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "platform/window/window.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>

#include <cstring>

namespace {

constexpr int TITLE_BAR_HEIGHT = 30;
constexpr int LIST_WIDTH = 250;
constexpr int LIST_HEIGHT = 400;
constexpr int LIST_Y = 10;
constexpr int CHECK_Y = 425;
constexpr int BUTTON_Y = 420;
constexpr int TOP_Y = 10;

// The replay list's container: its margin to the window's width, the label's and the list's
// places, and the buttons' distance from its bottom.
constexpr int CONTAINER_MARGIN = 100;
constexpr int LABEL_Y = 20;
constexpr int CONTAINER_LIST_Y = 60;
constexpr int CONTAINER_LIST_MARGIN = 150;
constexpr int CONTAINER_BUTTON_MARGIN = 70;
constexpr int CONTAINER_BUTTON_GAP = 20;

const gcn::Color button_base(255, 255, 255, 255);
const gcn::Color container_base(255, 255, 255, 0);

void set_up_scroll_area(MKScrollArea &scroll, int width, int height) {
    scroll.setSize(width, height);
    scroll.setFrameSize(1);
    scroll.setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    scroll.setVerticalScrollPolicy(gcn::ScrollArea::SHOW_ALWAYS);
}

} // namespace

FileListScreen::FileListScreen(gcn::Container *top, const file_list_row &row)
    : top_(top), row_(row), font_(FONT_MEDIUM), model_(row.listing) {
    font_.setColor(0, 0, 0, 255);
    if (row.double_click) {
        auto click_list = std::make_unique<MKClickListBox>();
        // list_ owns the box; this typed pointer is kept so that action can ask about double
        // clicks, and it stays null for the plain list.
        click_list_ = click_list.get();
        list_ = std::move(click_list);
    } else {
        list_ = std::make_unique<MKListBox>();
    }
    list_->setListModel(&model_);
    list_->setActionEventId(row.list_id);
    list_->addActionListener(this);
    list_->addKeyListener(this);
    if (row.auto_load) {
        list_->setWrappingEnabled(true);
        // Brings selection changes to valueChanged, so stepping through the rows can load each
        // one.
        list_->addSelectionListener(this);
    }
    scroll_ = std::make_unique<MKScrollArea>(list_.get());
    set_up_button(close_, "Close", "close", &font_, button_base);
    set_up_button(load_, "Load", "load", &font_, button_base);
    // Both layouts place the two buttons by the width of Close alone, so Load has to match it.
    load_.setWidth(close_.getWidth());
    close_.addActionListener(this);
    load_.addActionListener(this);
    if (row.check_caption) {
        check_ = std::make_unique<gcn::CheckBox>(row.check_caption, true);
        set_up_check_box(*check_);
    }
    if (row.title)
        layOutWindow();
    else
        layOutContainer(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}

void FileListScreen::layOutWindow() {
    window_ = std::make_unique<gcn::Window>(row_.title);
    window_->setFont(&font_);
    window_->setTitleBarHeight(TITLE_BAR_HEIGHT);
    window_->setBaseColor(row_.base);
    list_->setWidth(LIST_WIDTH);
    set_up_scroll_area(*scroll_, LIST_WIDTH, LIST_HEIGHT);
    window_->add(scroll_.get(), 0, LIST_Y);
    if (check_) window_->add(check_.get(), 0, CHECK_Y);
    const int c = close_.getWidth();
    window_->add(&close_, row_.close_right - 2 * c, BUTTON_Y);
    // Load ends flush with the list's right edge: with buttons 50 wide it spans 200 to 250.
    window_->add(&load_, LIST_WIDTH - c, BUTTON_Y);
    window_->resizeToContent();
    visible_ = window_.get();
}

// For a window 1280 wide and buttons of 60, the container is 1180 wide, Close spans 1040 to 1100
// and Load 1120 to 1180. The list ends 90 pixels above the bottom, 20 above the buttons.
void FileListScreen::layOutContainer(int width, int height) {
    container_ = std::make_unique<gcn::Container>();
    container_->setBaseColor(container_base);
    container_->setSize(width - CONTAINER_MARGIN, height);
    label_ = std::make_unique<gcn::Label>("replays");
    label_->setFont(&font_);
    label_->adjustSize();
    container_->add(label_.get(), 0, LABEL_Y);
    list_->setWidth(width - CONTAINER_MARGIN);
    set_up_scroll_area(*scroll_, width - CONTAINER_MARGIN, height - CONTAINER_LIST_MARGIN);
    container_->add(scroll_.get(), 0, CONTAINER_LIST_Y);
    const int c = close_.getWidth();
    const int y = height - CONTAINER_BUTTON_MARGIN;
    container_->add(&close_, width - 2 * c - CONTAINER_MARGIN - CONTAINER_BUTTON_GAP, y);
    container_->add(&load_, width - c - CONTAINER_MARGIN, y);
    visible_ = container_.get();
}

// The children are members of this screen, so they are taken out of the window or container before
// either side is destroyed.
FileListScreen::~FileListScreen() {
    hide();
    if (window_) window_->clear();
    if (container_) container_->clear();
}

// On a screen already shown this only selects the loaded file's row again. The listing is
// refreshed before any row is chosen; if no row matches the loaded name, the selection stays as it
// was.
void FileListScreen::show() {
    if (!shown_) {
        gui_import.refresh_file_list(row_.listing);
        if (!row_.loaded_name) list_->setSelected(0);
        const int width = option_table[OPT_WIDTH].value;
        int x = row_.corner_x, y = row_.corner_y;
        if (row_.place == PLACE_CENTRED_AT_TOP) {
            x = width / 2 - visible_->getWidth() / 2;
            y = TOP_Y;
        }
        top_->add(visible_, x, y);
        list_->requestFocus();
        shown_ = true;
    }
    if (!row_.loaded_name) return;
    const int rows = model_.getNumberOfElements();
    for (int i = 0; i < rows; ++i)
        if (model_.getElementAt(i) == row_.loaded_name()) {
            list_->setSelected(i);
            break;
        }
}

void FileListScreen::hide() {
    if (!shown_) return;
    top_->remove(visible_);
    shown_ = false;
    // Done only after an actual removal, since a hide of a hidden screen returns above and leaves
    // the menu state alone.
    if (row_.back_to_game_on_hide) {
        set_current_menu_state(MENU_STATE_GAME);
        enable_world_picking();
    }
}

void FileListScreen::close() {
    close_overlay_screens(row_.display);
}

void FileListScreen::load() {
    const int selected = list_->getSelected();
    // The listing is read afresh, so the selected row may no longer exist.
    if (selected < 0 || selected >= model_.getNumberOfElements()) return;
    char name[SCREEN_TEXT_SIZE];
    n_strncpyz(name, model_.getElementAt(selected).c_str(), sizeof name);
    // A name that fails the check never reaches the row's load function; without a check box that
    // function gets false as its second argument.
    if (!check_plain_name(name, MK_FILE_NAME_MAX, "file name")) return;
    row_.load(name, check_ && check_->isSelected());
}

void FileListScreen::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (id == "close") {
        close();
        return;
    }
    // On an empty list only Close has an effect.
    if (model_.getNumberOfElements() < 1) return;
    // The list also reports actions that are not double clicks, and those must not load.
    const bool double_clicked = id == row_.list_id && click_list_ && click_list_->isDoubleClicked();
    if (double_clicked || id == "load") {
        load();
        // Closes even when load has refused the name or found no valid row.
        close();
    }
}

void FileListScreen::keyPressed(gcn::KeyEvent &event) {
    if (!shown_) return; // the list's own action has closed the screen already
    const int key = event.getKey().getValue();
    if (key == gcn::Key::ENTER) {
        // On an empty list load does nothing and Enter just closes the screen.
        load();
        close();
        return;
    }
    const int row = model_.findByFirstLetter(key, list_->getSelected());
    if (row != -1) list_->setSelected(row);
}

// Loads without closing, and only while the box is ticked; a screen without a check box ignores
// the change.
void FileListScreen::valueChanged(const gcn::SelectionEvent &) {
    if (check_ && check_->isSelected()) load();
}
