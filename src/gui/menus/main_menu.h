// The five menus of rows (main 15, options 16, free play 19, fight school 20, utils 21): one
// hover-wobble button per row in a transparent container of 350 x 450 pixels centred on the
// window, the first row 200 pixels down and each next one 3 pixels below the one before.
// A row's caption is drawn with a marker in the symbols font and the label in the medium
// font; choosing a row (a click, or Enter or Space on the focused row) opens the row's menu
// state. Behind the markers, and only there, a band is drawn: light behind a marker in the
// rows' black, dark behind one in the hover colour, which reads on no ground light enough for
// the black. Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widget.hpp>
#include <guichan/widgets/container.hpp>

#include <memory>
#include <vector>

class MKButton;

// A row of a menu table: index (-1 ends the table), label, menu state.
struct main_menu_item {
    int index;
    const char *label;
    int state;
};

// The rows of display 15, 16, 19, 20 or 21 (null for any other number).
const main_menu_item *main_menu_table(int display);

// The captions of a row: normal and hovered.
std::string main_menu_caption(const char *label);
std::string main_menu_hover_caption(const char *label);

// The markers' band of a menu: a part behind each row's marker, as tall as the rows' pitch,
// so that the parts of rows one under the other meet, in a light edge of a pixel. A widget of
// its own, shown just under the menu's container, since under a seventh row it reaches below
// the container's foot.
class MarkerBand : public gcn::Widget {
  public:
    explicit MarkerBand(const std::vector<std::unique_ptr<MKButton>> &rows) : rows_(rows) {}
    // Sized around the rows, placed where they stand in a container at (x, y).
    void place(int x, int y);
    void draw(gcn::Graphics *graphics) override;

  private:
    const std::vector<std::unique_ptr<MKButton>> &rows_;
};

class MainMenu : public gui_screen, public gcn::ActionListener {
  public:
    MainMenu(gcn::Container *top, const main_menu_item *table, int rows);
    ~MainMenu() override;
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;
    gcn::Container &container() { return container_; }
    // Row i's button (null outside the rows).
    MKButton *button(int i) const {
        return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[i].get() : nullptr;
    }

  private:
    gcn::Container *top_;
    const main_menu_item *table_;
    int rows_;
    TrueTypeFont font_;
    gcn::Container container_;
    std::vector<std::unique_ptr<MKButton>> buttons_;
    MarkerBand band_{buttons_};
    bool shown_ = false;
};
