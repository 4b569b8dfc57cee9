// The file-list screens: the replays (display 2), scripts (7), mods (3) and world-shader files
// (4), each a list of one directory listing with a Close and a Load button, made by its own
// maker from its row (file_list_row), every difference between them a column of the row.
//
// - show: the listing is read afresh from its folder, row 0 selected (the world-shader list
//   instead selects the file loaded last when the list holds it, also when it is shown
//   already), the visible part added to the top container at its place and the list given
//   the keyboard focus. Sizes take the window size of the time the screen is made, places
//   that of the show.
// - Load, Enter, and a double click where the row allows one: the selected row's name (cut
//   to 255 bytes) goes to the row's loader, then the screen closes (Enter closes it also when
//   nothing loads). A name loads only when a row inside the list is selected and it is a
//   plain file name (platform/paths.h), so nothing outside the listing's folder is read; a
//   name that is not is refused on the standard error stream.
// - Any other key jumps to the next name starting with it (FileListModel::findByFirstLetter).
// - The world-shader list loads every newly selected row while its check box is on; a name
//   equal to the file loaded last is not loaded again.
// - Closing runs close_overlay_screens with the display; hiding the scripts list also goes
//   back to the game (menu state 0, world picking on).
// Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/screens/file_list_model.h"
#include "gui/widgets/truetypefont.h"

#include <guichan/actionlistener.hpp>
#include <guichan/color.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/selectionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include <memory>

class MKClickListBox;
class MKListBox;
class MKScrollArea;

// Where a screen's visible part goes when it is shown.
enum file_list_place {
    PLACE_CENTRED_AT_TOP, // (W / 2 - width / 2, 10)
    PLACE_CORNER,         // the row's corner
};

struct file_list_row {
    int display;
    file_listing listing;
    const char *list_id; // the list box's action id
    // The window's title; null: an invisible container of (W - 100) x H with the label
    // "replays" instead of a window.
    const char *title;
    gcn::Color base;
    const char *check_caption; // the check box's caption, on at first; null: none
    int close_right;           // the Close button's x plus twice its width (windows)
    file_list_place place;
    int corner_x, corner_y;
    bool double_click; // a double click on a row loads it
    // The name of the file loaded last, which show selects instead of row 0; null: row 0.
    const char *(*loaded_name)();
    bool auto_load; // every newly selected row loads while the check box is on
    bool back_to_game_on_hide;
    // Loads the plain name; checked is the check box's state (false without one).
    void (*load)(const char *name, bool checked);
};

class FileListScreen : public gui_screen,
                       public gcn::ActionListener,
                       public gcn::KeyListener,
                       public gcn::SelectionListener {
  public:
    FileListScreen(gcn::Container *top, const file_list_row &row);
    ~FileListScreen() override;
    FileListScreen(const FileListScreen &) = delete;
    FileListScreen &operator=(const FileListScreen &) = delete;

    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;
    void keyPressed(gcn::KeyEvent &event) override;
    void valueChanged(const gcn::SelectionEvent &event) override;
    // The selected row's name to the row's loader (nothing without a row inside the list).
    void load();

    // The screen's parts, for the tests.
    gcn::Widget &visible() { return *visible_; }
    MKListBox &list() { return *list_; }
    MKScrollArea &scrollArea() { return *scroll_; }
    gcn::Button &closeButton() { return close_; }
    gcn::Button &loadButton() { return load_; }
    gcn::CheckBox *checkBox() { return check_.get(); }
    gcn::Label *label() { return label_.get(); }

  private:
    void layOutWindow();
    void layOutContainer(int width, int height);
    void close();

    gcn::Container *top_;
    const file_list_row &row_;
    TrueTypeFont font_;
    FileListModel model_;
    std::unique_ptr<MKListBox> list_;
    MKClickListBox *click_list_ = nullptr; // the list box when it tells double clicks
    std::unique_ptr<MKScrollArea> scroll_;
    gcn::Button close_;
    gcn::Button load_;
    std::unique_ptr<gcn::CheckBox> check_;
    std::unique_ptr<gcn::Label> label_;
    std::unique_ptr<gcn::Window> window_;
    std::unique_ptr<gcn::Container> container_;
    gcn::Widget *visible_ = nullptr;
    bool shown_ = false;
};

// The four screens, each made from its own row.
std::unique_ptr<gui_screen> make_replays_screen(gcn::Container *top);
std::unique_ptr<gui_screen> make_scripts_screen(gcn::Container *top);
std::unique_ptr<gui_screen> make_mods_screen(gcn::Container *top);
std::unique_ptr<gui_screen> make_shaders_screen(gcn::Container *top);
