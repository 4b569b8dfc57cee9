// The room browser (display 1): the rooms of the room-list service in columns (number,
// description, name, mod, players), sortable by a button above each column, the players of
// the selected room beside them, and Close, Create and Connect below. Connect (or a double
// click on a room, or the Enter key) joins the selected room through the lobby and closes
// the screen.
//
// The rooms are fetched on the room list's worker; the screen reads them on the main thread
// and never waits for it. Each draw of the room list takes the list's display order into the
// screen's own copy of at most ROOM_LIST_SIZE entries when the order is free at once (a
// busy order leaves the copy of an earlier frame), and reads only the rooms of the rows it
// draws. With no room selected, the second room (or the only one) is selected on the next
// frame. A room that cannot be read draws no row and lists no players. Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/widgets.h"
#include "online/room_list.h"

#include <guichan/actionlistener.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>

#include <memory>
#include <string>

enum {
    ROOM_BROWSER_COLUMNS = 5,
    ROOM_DESCRIPTION_SHOWN = 30, // characters of a description the list shows
    ROOM_MOD_SHOWN = 18,         // characters of a mod name
    ROOM_BROWSER_BUTTONS = 8,
    ROOM_PLAYERS_SHOWN = 16, // the players a room shows
};

// The x position of each column of the room list, in the order they are drawn.
extern const int ROOM_COLUMN_X[ROOM_BROWSER_COLUMNS];

// The text of column c (0 to 4, in the order drawn) of a room's row: "#%i" with its number
// + 1, the description (30 characters at most), the name, the mod of its rules (18 at most),
// and the players and capacity (the first number of its INFO line) each right-aligned in two
// characters ("%2i/%2i").
std::string room_column_text(const room_info &room, int column);

// Reading a room by its row.
enum room_row_read { ROOM_ROW_READ = 0, ROOM_ROW_EMPTY = 1, ROOM_ROW_OUTSIDE = 2 };

class MultiplayerListModel : public gcn::ListModel {
  public:
    MultiplayerListModel();
    // The room count (at most ROOM_LIST_SIZE); the order copy is refreshed first when there
    // are rooms.
    int getNumberOfElements() override;
    // The rows are drawn from the rooms themselves.
    std::string getElementAt(int) override { return ""; }
    // Row's room into out: ROOM_ROW_READ, ROOM_ROW_EMPTY (no room at that row, or it cannot
    // be read), ROOM_ROW_OUTSIDE (row outside 0 .. count - 1).
    int getRoom(int row, room_info *out);
    // The room's name, or "" when it cannot be read.
    std::string getRoomName(int row);

  private:
    void refreshOrder();
    room_info scratch_{};
    int32_t order_[ROOM_LIST_SIZE];
    int count_ = 0;
};

class MKMultiListBox : public MKClickListBox {
  public:
    void draw(gcn::Graphics *graphics) override;
    void setRooms(MultiplayerListModel *rooms) { rooms_ = rooms; }

  private:
    float scale_ = 1.0f;
    MultiplayerListModel *rooms_ = nullptr;
};

// The players of the room list's selected room: the leading non-empty names among its first
// ROOM_PLAYERS_SHOWN.
class ServerListModel : public gcn::ListModel {
  public:
    ServerListModel(gcn::ListBox *rooms, MultiplayerListModel *model)
        : rooms_(rooms), model_(model) {}
    int getNumberOfElements() override;
    std::string getElementAt(int i) override;

  private:
    gcn::ListBox *rooms_;
    MultiplayerListModel *model_;
    room_info scratch_{};
};

class Multiplayer : public gui_screen, public gcn::ActionListener {
  public:
    explicit Multiplayer(gcn::Container *top);
    ~Multiplayer() override;
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void refresh() override;
    void activate() override;
    void action(const gcn::ActionEvent &event) override;
    // Joins the selected room through the lobby (nothing without a selection).
    void join();

    gcn::Container &container() { return container_; }
    MKMultiListBox &roomList() { return rooms_; }
    gcn::ListBox &playerList() { return players_; }
    MultiplayerListModel &rooms() { return *room_model_; }
    // The button of a caption (null for none).
    gcn::Button *button(const std::string &caption);

  private:
    void close();
    gcn::Container *top_;
    MKMultiListBox rooms_;
    gcn::Container container_;
    std::unique_ptr<MultiplayerListModel> room_model_;
    std::unique_ptr<ServerListModel> player_model_;
    TrueTypeFont font_;
    gcn::ListBox players_;
    MKScrollArea areas_[2];
    std::unique_ptr<gcn::Button> buttons_[ROOM_BROWSER_BUTTONS];
    gcn::Label label_;
    bool shown_ = false;
};
