// The HUD screen (display 32), shown over the fight whenever no menu is open: the players of
// the current online room at the right edge of the window, first the fighters of the queue
// (each with its one-character flag), then the spectators of chat tab 0, and a popup menu of
// 13 moderation and chat commands for the selected player.
//
// A right press on the list (or any press while the left Ctrl key is held) opens the popup at
// the mouse; the popup then follows a press-drag-release: a release on a row after a drag
// from the list runs that row, a click on a name leaves the popup open, and a later click
// on a row runs it. A click anywhere else closes the popup without running anything. The
// command always applies to the row selected in the list (the opening press selects none);
// with no selected row the popup does not open. A command echoes its line into the chat
// (kind USER) and calls the console command's implementation, which sends the line to the
// game server only in multiplayer play; the two operator rows send whatever the mode.
//
// The toolkit hands each mouse event first to the listeners of the widget under the mouse
// (or the one a drag started on) in its own coordinates, then to each parent in the
// parent's; the screen listens on the list, the popup and the top container, so its
// handlers run twice for one event, the last time in window coordinates, and the event's
// source tells the widgets apart. Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/widgets.h"

#include <guichan/keylistener.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/mouselistener.hpp>
#include <guichan/widgets/container.hpp>

#include <string>

// The rows of the player list: the queue's fighters (committed fighter count), then the
// spectators (spectator count); any other row reads "---".
class BoutListModel : public gcn::ListModel {
  public:
    int getNumberOfElements() override;
    std::string getElementAt(int i) override;
};

// A row of the popup table: the label, the echo line ("%s" the player's name) and the
// console command's implementation it calls with the name.
struct popup_command {
    const char *label;
    const char *echo;
    void (*run)(const char *name);
    bool any_mode; // sent whatever the multiplayer flag (the operator rows)
};

enum { POPUP_ROWS = 13 };

// Row i of the popup table (null outside 0..12).
const popup_command *popup_command_row(int i);
// Echoes row's line for name into the chat and, online or for the operator rows, runs it.
// A row outside the table does nothing.
void run_popup_command(int row, const char *name);

class PopUpMenuModel : public gcn::ListModel {
  public:
    int getNumberOfElements() override { return POPUP_ROWS; }
    std::string getElementAt(int i) override; // the row's label, "-" outside the table
};

// How a row of the player list is drawn: the named colour and its alpha, and the text.
struct bout_row_look {
    int color;
    float alpha;
    std::string text;
};
// Row i: a fighter in green when it is the local client, else dark red (row 0), dark blue
// (row 1) or the text colour, its flag character before its name; a spectator or a row past
// the end in grey at 0.8 of the alpha. The selected row is opaque, the others at 0.7.
bout_row_look look_of_bout_row(BoutListModel &model, int i, bool selected);

// The player list: the rows in the row font by look_of_bout_row, right-aligned 10 pixels
// from the window's right edge; no selection band.
class BoutClickListBox : public MKClickListBox {
  public:
    void draw(gcn::Graphics *graphics) override;
    void setRowFont(TrueTypeFont *font) { row_font_ = font; }

  private:
    TrueTypeFont *row_font_ = nullptr;
};

// The popup menu and its state machine (see the top of this file). Places are floats as the
// mouse events give them; "stored left/top" is the popup's place in window coordinates.
class MKPopListBox : public gcn::ListBox {
  public:
    // The player list's rectangle (window coordinates), the scale factors and its width.
    void setPlacement(int area_x, int area_y, int area_height, float scale_x, float scale_y,
                      float area_width);
    // What show hands over: the player list, the Hud's container and the popup's scroll area.
    void attach(gcn::ListBox *list, gcn::Container *container, gcn::Widget *area);

    void open(gcn::MouseEvent &event);
    void hover(gcn::MouseEvent &event);
    void drag(gcn::MouseEvent &event);
    void release(gcn::MouseEvent &event, bool ctrl, bool dragged);
    // The selected popup row for the list's selected player.
    void runCommand();
    // Takes the popup away when it is open (a new show).
    void close();
    bool isOpen() const { return open_; }
    float storedLeft() const { return left_; }
    float storedTop() const { return top_; }

  private:
    float menuHeight() const { return static_cast<float>(POPUP_ROWS * getRowHeight()); }
    bool insideStored(float x, float y) const;
    void place(float x, float y);
    void removeArea();
    void selectAt(float y);

    bool suppress_ = false;
    float anchor_x_ = 0, anchor_y_ = 0;
    float left_ = 0, top_ = 0;
    bool open_ = false;
    gcn::ListBox *list_ = nullptr;
    gcn::Container *container_ = nullptr;
    gcn::Widget *area_ = nullptr;
    int area_x_ = 0, area_y_ = 0, area_height_ = 0;
    float scale_x_ = 1, scale_y_ = 1, area_width_ = 220;
};

class Hud : public gui_screen, public gcn::KeyListener, public gcn::MouseListener {
  public:
    explicit Hud(gcn::Container *top);
    ~Hud() override;
    Hud(const Hud &) = delete;
    Hud &operator=(const Hud &) = delete;

    // Nothing while the "hud" option is 0.
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }

    void keyPressed(gcn::KeyEvent &event) override;
    void keyReleased(gcn::KeyEvent &event) override;
    void mousePressed(gcn::MouseEvent &event) override;
    void mouseReleased(gcn::MouseEvent &event) override;
    void mouseMoved(gcn::MouseEvent &event) override;
    void mouseDragged(gcn::MouseEvent &event) override;

    gcn::Container &container() { return container_; }
    BoutClickListBox &playerList() { return list_; }
    MKScrollArea &playerArea() { return list_area_; }
    MKPopListBox &popup() { return popup_; }
    bool ctrlHeld() const { return ctrl_; }

  private:
    gcn::Container *top_;
    BoutListModel bouts_;
    PopUpMenuModel menu_;
    TrueTypeFont row_font_;
    BoutClickListBox list_;
    MKScrollArea list_area_;
    MKPopListBox popup_;
    MKScrollArea popup_area_;
    gcn::Container container_;
    bool shown_ = false;
    bool ctrl_ = false;
    bool dragged_ = false;
};
