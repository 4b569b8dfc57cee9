/*
 * Draws the rooms, their sort buttons and the players of the selected room, and turns clicks into
 * sorting, joining, creating or closing. Drawing the room list asks MultiplayerListModel for its
 * count, which also takes the display order into order_ and sets count_; after that getRoom() can
 * turn a row into a room. ServerListModel uses the same getRoom() with the room list's selection,
 * so it finds players only once a count has been taken. Rooms are read anew for each use; between
 * frames the screen relies on the copied order and count.
 */
#include "gui/screens/room_browser.h"

#include "gui/console/console_commands.h"
#include "gui/menus/menu_states.h"
#include "platform/string_util.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>
#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

const int ROOM_COLUMN_X[ROOM_BROWSER_COLUMNS] = {1, 40, 250, 380, 520};

namespace {

// These ids do not follow the order of the drawn columns: Mod is drawn fourth but sorts as 2, and
// Room is drawn third but sorts as 4. A column's index in ROOM_COLUMN_X therefore cannot stand in
// for its sort id.
enum {
    ROOM_NAME_SIZE = 256,
    // The room list's sort columns (roomlist_toggle_sort).
    SORT_BY_NUMBER = 0,
    SORT_BY_DESCRIPTION = 1,
    SORT_BY_MOD = 2,
    SORT_BY_PLAYERS = 3,
    SORT_BY_NAME = 4,
};

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;
constexpr int SCREEN_TOP = 10;
constexpr int ROOM_LIST_WIDTH = SCREEN_WIDTH - 10;
constexpr int PLAYER_LIST_WIDTH = 180;
constexpr int PLAYER_LIST_HEIGHT = 600;
constexpr int AREA_HEIGHT = 380;
constexpr int ROOM_AREA_WIDTH = 600;
constexpr int AREA_Y = 90;
constexpr int PLAYER_AREA_X = 610;
constexpr int LABEL_Y = 20;

const gcn::Color SCREEN_BASE(255, 255, 255, 191);
const gcn::Color PLAYER_LIST_BASE(0, 150, 200, 50);

enum browser_action { BROWSER_SORT, BROWSER_CLOSE, BROWSER_CREATE, BROWSER_CONNECT };

struct browser_button {
    const char *caption; // also its action id; null ends the table
    int x, y;
    int width; // 0: sized to the caption
    browser_action action;
    int column; // the sort column of BROWSER_SORT
};

// Loops over this table stop at the null caption, so that row must stay last. The x of each sort
// button repeats its column's entry in ROOM_COLUMN_X, so moving a column means changing both.
// Captions must differ, because button() returns the first match.
const browser_button BUTTONS[] = {
    {"#+", 1, 60, 0, BROWSER_SORT, SORT_BY_NUMBER},
    {"Desc", 40, 60, 0, BROWSER_SORT, SORT_BY_DESCRIPTION},
    {"Room", 250, 60, 0, BROWSER_SORT, SORT_BY_NAME},
    {"Mod", 380, 60, 0, BROWSER_SORT, SORT_BY_MOD},
    {"Players", 520, 60, 0, BROWSER_SORT, SORT_BY_PLAYERS},
    {"Close", 519, 480, 80, BROWSER_CLOSE, 0},
    {"Create", 619, 480, 80, BROWSER_CREATE, 0},
    {"Connect", 719, 480, 80, BROWSER_CONNECT, 0},
    {nullptr, 0, 0, 0, BROWSER_CLOSE, 0},
};

// buttons_ has no slot for the closing row: 9 rows here against 8 buttons. A row added without
// raising ROOM_BROWSER_BUTTONS would be stored past the end of that array.
static_assert(std::size(BUTTONS) == ROOM_BROWSER_BUTTONS + 1, "one button per row");

// Cuts by bytes, not by characters, and text must end in a NUL because strlen() measures it first.
// A text of 12 bytes with a count of 30 comes back whole.
std::string leading(const char *text, size_t count) {
    return std::string(text, std::min(count, std::strlen(text)));
}

} // namespace

std::string room_column_text(const room_info &room, int column) {
    char text[32];
    switch (column) {
    case 0:
        // Room numbers count from 0 and are shown from 1: number 0 gives "#1".
        std::snprintf(text, sizeof text, "#%i", room.number + 1);
        return text;
    case 1:
        return leading(room.description, ROOM_DESCRIPTION_SHOWN);
    case 2:
        return leading(room.name, sizeof room.name - 1);
    case 3:
        return leading(room.rules.mod, ROOM_MOD_SHOWN);
    case 4:
        // The padding keeps the slash in place for counts below 100: 3 players of 16 give " 3/16".
        std::snprintf(text, sizeof text, "%2i/%2i", room.player_count, room.info_first);
        return text;
    default:
        return "";
    }
}

MultiplayerListModel::MultiplayerListModel() {
    // -1 marks a row without a room, so getRoom() answers ROOM_ROW_EMPTY for it until an order has
    // been copied.
    std::fill(std::begin(order_), std::end(order_), -1);
}

int MultiplayerListModel::getNumberOfElements() {
    const int count = std::clamp(bound_room_count(), 0, static_cast<int>(ROOM_LIST_SIZE));
    if (count > 0) refreshOrder();
    // getRoom() checks rows against this count, not against the live one. Before the first call
    // here it is 0 and every row is outside.
    count_ = count;
    return count;
}

// Only when the order is free at once; otherwise the copy of an earlier frame stays.
void MultiplayerListModel::refreshOrder() {
    room_list *list = bound_room_list();
    // The order must be copied first: when the read fails, the change is not taken and order_ is
    // left for a later frame to refresh.
    if (list && roomlist_read_index(list, order_) == 0) roomlist_take_changed(list);
}

int MultiplayerListModel::getRoom(int row, room_info *out) {
    // This also handles a list without a selection, whose row is -1.
    if (row < 0 || row >= count_) return ROOM_ROW_OUTSIDE;
    if (order_[row] < 0 || read_bound_room(order_[row], out) != 0) return ROOM_ROW_EMPTY;
    return ROOM_ROW_READ;
}

std::string MultiplayerListModel::getRoomName(int row) {
    return getRoom(row, &scratch_) == ROOM_ROW_READ ? leading(scratch_.name, ROOM_TEXT_SIZE)
                                                    : std::string();
}

// Draws only the rows near the visible part, since each one costs a read of its room. Positions
// are relative to the list box, which the scroll area moves up by giving it a negative y.
void MKMultiListBox::draw(gcn::Graphics *graphics) {
    gcn::ListModel *model = getListModel();
    if (!model) return;
    graphics->setFont(getFont());
    const int h = static_cast<int>(getRowHeight());
    if (h <= 0) return;
    // This call must come before any getRoom() below, as it refreshes the order and the count that
    // getRoom() uses.
    const int n = model->getNumberOfElements();
    // The two extra rows cover those cut off at the top and bottom: a clip height of 380 with rows
    // of 20 gives 19 + 2 = 21, or n if that is less.
    const int rows = std::min(graphics->getCurrentClipArea().height / h + 2, n);
    // Rows scrolled wholly out of view are skipped: at y -45 with rows of 20, first is 2 and
    // drawing starts at 40, five pixels above the visible edge.
    const int first = getY() < 0 ? -(getY() / h) : 0;
    const int font_height = getFont()->getHeight();
    int y = first * h;
    room_info room;
    // The end may pass the last room: with 21 rooms, first 2 and 21 rows, i reaches 22. getRoom()
    // answers ROOM_ROW_OUTSIDE for 21 and 22, so they draw no text.
    for (int i = first; i < first + rows; ++i) {
        // The bar is filled before the text so that the text lies on top, and the foreground
        // colour is then put back for drawing it.
        if (i == getSelected()) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(gcn::Rectangle(0, y, getWidth(), h));
            graphics->setColor(getForegroundColor());
        }
        if (!rooms_ || rooms_->getRoom(i, &room) != ROOM_ROW_READ) continue;
        // Centres the text in a row taller than the font: a height of 20 and a font of 14 put it 3
        // pixels down.
        const int text_y = h > font_height ? y + h / 2 - font_height / 2 : y;
        for (int c = 0; c < ROOM_BROWSER_COLUMNS; ++c)
            graphics->drawText(room_column_text(room, c),
                               static_cast<int>(static_cast<float>(ROOM_COLUMN_X[c]) * scale_),
                               text_y, gcn::Graphics::LEFT);
        y += h;
    }
}

int ServerListModel::getNumberOfElements() {
    if (model_->getRoom(rooms_->getSelected(), &scratch_) != ROOM_ROW_READ) return 0;
    // Counting stops at the first empty name, so a name after a gap is not listed.
    int names = 0;
    while (names < ROOM_PLAYERS_SHOWN && scratch_.players[names][0]) ++names;
    return names;
}

// The room is read again for each name, so it may have changed since the count was taken; a room
// that has become unreadable gives an empty text.
std::string ServerListModel::getElementAt(int i) {
    if (i < 0 || i >= ROOM_PLAYERS_SHOWN ||
        model_->getRoom(rooms_->getSelected(), &scratch_) != ROOM_ROW_READ)
        return "";
    return leading(scratch_.players[i], ROOM_PLAYER_SIZE - 1);
}

// The player model is built from the room model's pointer, so room_model_ must stay declared
// before player_model_: members are initialised in the order of their declaration, not of this
// list.
Multiplayer::Multiplayer(gcn::Container *top)
    : top_(top), room_model_(std::make_unique<MultiplayerListModel>()),
      player_model_(std::make_unique<ServerListModel>(&rooms_, room_model_.get())),
      font_(FONT_MEDIUM), label_("Multiplayer") {
    rooms_.setActionEventId("multiplayer");
    rooms_.setBaseColor(color_shade);
    rooms_.setWidth(ROOM_LIST_WIDTH);
    rooms_.addActionListener(this);
    font_.setColor(0, 0, 0, 255);
    container_.setActionEventId("windows");
    container_.setBaseColor(SCREEN_BASE);
    container_.setFont(&font_);
    container_.setDimension(gcn::Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    players_.setSize(PLAYER_LIST_WIDTH, PLAYER_LIST_HEIGHT);
    players_.setWrappingEnabled(false);
    players_.setBaseColor(PLAYER_LIST_BASE);
    players_.setActionEventId("playerlist");
    players_.setListModel(player_model_.get());
    areas_[0].setContent(&rooms_);
    areas_[0].setSize(ROOM_AREA_WIDTH, AREA_HEIGHT);
    areas_[1].setContent(&players_);
    areas_[1].setSize(PLAYER_LIST_WIDTH, AREA_HEIGHT);
    for (MKScrollArea &area : areas_) {
        area.setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
        area.setVerticalScrollPolicy(gcn::ScrollArea::SHOW_ALWAYS);
        area.setFrameSize(1);
        area.setOpaque(true);
    }
    label_.setFont(&font_);
    label_.adjustSize();
    container_.add(&label_, 0, LABEL_Y);
    container_.add(&areas_[0], 0, AREA_Y);
    container_.add(&areas_[1], PLAYER_AREA_X, AREA_Y);
    for (int i = 0; BUTTONS[i].caption; ++i) {
        const browser_button &row = BUTTONS[i];
        buttons_[i] = std::make_unique<gcn::Button>(row.caption);
        // The caption doubles as the action id, by which action() finds the button's row again.
        buttons_[i]->setActionEventId(row.caption);
        buttons_[i]->setBaseColor(color_veil);
        buttons_[i]->addActionListener(this);
        if (row.width > 0) buttons_[i]->setWidth(row.width);
        container_.add(buttons_[i].get(), row.x, row.y);
    }
}

// The widgets leave the top container before they are freed.
Multiplayer::~Multiplayer() {
    hide();
}

gcn::Button *Multiplayer::button(const std::string &caption) {
    for (int i = 0; BUTTONS[i].caption; ++i)
        if (caption == BUTTONS[i].caption) return buttons_[i].get();
    return nullptr;
}

// A second call while shown does nothing, so the container is not added twice. The selection is
// cleared on each showing, which lets refresh() choose a room again. A top container 1280 wide
// puts the screen at x 240.
void Multiplayer::show() {
    if (shown_) return;
    rooms_.setListModel(room_model_.get());
    rooms_.setRooms(room_model_.get());
    rooms_.setSelected(-1);
    rooms_.adjustSize();
    players_.setListModel(player_model_.get());
    top_->add(&container_, top_->getWidth() / 2 - SCREEN_WIDTH / 2, SCREEN_TOP);
    shown_ = true;
}

void Multiplayer::hide() {
    if (!shown_) return;
    top_->remove(&container_);
    shown_ = false;
}

// The toolkit keeps the selection within the rows: with one room the first is selected, with
// none the next frame tries again.
void Multiplayer::refresh() {
    if (shown_ && rooms_.getSelected() < 0) rooms_.setSelected(1);
}

// The room is handed on by name, looked up through the row's place in the copied order.
void Multiplayer::join() {
    const int row = rooms_.getSelected();
    if (row < 0) return;
    char name[ROOM_NAME_SIZE];
    n_strncpyz(name, room_model_->getRoomName(row).c_str(), sizeof name);
    command_join(name);
}

void Multiplayer::close() {
    close_menu_state(MENU_STATE_MULTIPLAYER);
}

// The screen closes even when no room was selected and join() did nothing.
void Multiplayer::activate() {
    join();
    close();
}

void Multiplayer::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (id == "multiplayer") {
        // A single click only moves the selection, which the list box does itself.
        if (rooms_.isDoubleClicked()) activate();
        return;
    }
    for (const browser_button *row = BUTTONS; row->caption; ++row) {
        if (id != row->caption) continue;
        switch (row->action) {
        case BROWSER_SORT:
            roomlist_toggle_sort(bound_room_list(), row->column);
            break;
        case BROWSER_CLOSE:
            close();
            break;
        case BROWSER_CREATE:
            open_menu_state(MENU_STATE_CREATE_ROOM);
            break;
        case BROWSER_CONNECT:
            activate();
            break;
        }
    }
}
