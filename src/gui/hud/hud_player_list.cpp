/*
 * Turns the model's fighters and spectators into a coloured list, and turns mouse and key events
 * into console commands on the selected player. Hud owns the widgets and forwards its events to
 * MKPopListBox, which holds the open flag and the popup's stored place; run_popup_command is the
 * last step, reached through the row table. Because a handler runs again for the same event in the
 * parent's coordinates, the popup code compares some points with list or popup coordinates and
 * others with window ones. show must attach the list, container and scroll area before the popup
 * can open.
 */
#include "gui/hud/hud_player_list.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_log.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_util.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "render/fonts.h"

#include <guichan/graphics.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>

#include <algorithm>

namespace {

// The list and its scroll area share this width, and the popup's clamp uses it too. In a 1280
// pixel wide window the area starts at 1280 - 220 - 8 = 1052.
constexpr int LIST_WIDTH = 220;
constexpr int LIST_HEIGHT = 600;
constexpr int LIST_RIGHT_GAP = 8;    // between the list and the window's right edge
constexpr int LIST_TOP = 130;        // the list's top in the window
// A 720 pixel high window gives an area of 480, which from top 130 ends at 610.
constexpr int LIST_BOTTOM_GAP = 240; // the list area is this much less high than the window
constexpr int CONTAINER_TOP = 10;
constexpr int ROW_RIGHT_MARGIN = 10; // a row's right end from the window's right edge
// Counts the terminating zero, so a name or a drawn row keeps at most 255 characters.
constexpr int NAME_SIZE = 256;

// The popup's hit rectangle is as wide as the popup itself, so that a release beside the
// visible popup never runs a row.
constexpr int POPUP_WIDTH = 150;
constexpr float POPUP_ABOVE = 10; // the popup's top above the pointer, before its clamp
// A release at or right of this x (in the coordinates of the listener that runs) keeps the
// popup where it is.
constexpr float KEEP_OPEN_X = 200;

constexpr float SELECTED_ALPHA = 1.0f;
constexpr float OTHER_ALPHA = 0.7f;
// Multiplied with the row's alpha: an unselected spectator gets 0.7 * 0.8 = 0.56, a selected one
// 0.8.
constexpr float SPECTATOR_FADE = 0.8f;

const char *const NO_ROW = "---";
const char *const NO_LABEL = "-";

// The table's functions take one string, so the name and the message are joined here: for the name
// Ann the command gets "Ann hi".
void send_whisper_hi(const char *name) {
    command_whisper(format_message("%s hi", name));
}

// Names for the table's last column, so that a row does not end in a bare true or false.
constexpr bool ONLINE_ONLY = false, ANY_MODE = true;

// The position in this table is the popup's row number, so moving an entry moves it in the menu as
// well. An echo without %s, as in the scramble row, leaves the name out of the line, but the
// function still gets it.
const popup_command POPUP_TABLE[] = {
    {"Whisper", "whisper %s hi", send_whisper_hi, ONLINE_ONLY},
    {"Kick", "kick %s", command_kick, ONLINE_ONLY},
    {"Mute", "mute %s", command_mute, ONLINE_ONLY},
    {"Un Mute", "unmute %s", command_unmute, ONLINE_ONLY},
    {"Force Spec", "fspec %s", command_fspec, ONLINE_ONLY},
    {"Force Enter", "fenter %s", command_fenter, ONLINE_ONLY},
    {"Nudge Up", "nudge up %s", command_nudgeup, ONLINE_ONLY},
    {"Nudge Down", "nudge down %s", command_nudgedown, ONLINE_ONLY},
    {"Scramble", "scramble", command_scramble, ONLINE_ONLY},
    {"Operator", "op %s", command_operator, ANY_MODE},
    {"De Operator", "de op %s", command_deoperator, ANY_MODE},
    {"Force Spec All", "spec all %s", command_specall, ONLINE_ONLY},
    {"Fknock", "fknock %s", command_fknock, ONLINE_ONLY},
    {nullptr, nullptr, nullptr, false},
};
// The extra one is the closing null row. Adding a command without raising POPUP_ROWS stops the
// build here instead of hiding the last row.
static_assert(sizeof POPUP_TABLE / sizeof POPUP_TABLE[0] == POPUP_ROWS + 1);

// The count is held to 0..BOUT_LIST_SIZE, so that every index queued_fighter lets through stays
// within the bout list.
int queue_count() {
    return std::clamp(static_cast<int>(get_play_context()->committed_fighter_count), 0,
                      static_cast<int>(BOUT_LIST_SIZE));
}

// A negative count reads as 0; otherwise it would take rows away from the fighters in the model's
// total.
int spectator_count() {
    return std::max(static_cast<int>(get_play_context()->spectator_count), 0);
}

// Null means that row i is not a fighter's. Callers then treat it as a spectator's row or one past
// the end.
const bout_entry *queued_fighter(int i) {
    return i >= 0 && i < queue_count() ? get_bout(i) : nullptr;
}

// The list's selected row when it holds a player: a row the list has now.
bool has_selected_player(gcn::ListBox *list) {
    if (!list || !list->getListModel()) return false;
    // The selection can outlive its row when players leave: row 5 of a list that now has 4 rows
    // counts as no player, and so does the toolkit's -1.
    const int row = list->getSelected();
    return row >= 0 && row < list->getListModel()->getNumberOfElements();
}

// With Ctrl held any button counts as the right one.
bool is_right_or_ctrl(const gcn::MouseEvent &event, bool ctrl) {
    return event.getButton() == gcn::MouseEvent::RIGHT || ctrl;
}

bool is_left_ctrl(gcn::KeyEvent &event) {
    // The toolkit's special-key numbers are also characters: the key types nothing.
    return event.getKey().getValue() == gcn::Key::LEFT_CONTROL && gui_key_character() == 0;
}

} // namespace

int BoutListModel::getNumberOfElements() {
    return queue_count() + spectator_count();
}

std::string BoutListModel::getElementAt(int i) {
    if (const bout_entry *entry = queued_fighter(i)) return entry->name;
    // Spectators are numbered from 0 after the queue. With 3 fighters and 2 spectators, row 4 is
    // spectator 1 and row 5 falls through to the placeholder.
    const int j = i - queue_count();
    if (j >= 0 && j < spectator_count()) {
        const char *name = gui_import.spectator_name(j);
        // A std::string must not be built from a null pointer, so a missing name becomes an empty
        // one.
        return name ? name : "";
    }
    return NO_ROW;
}

const popup_command *popup_command_row(int i) {
    return i >= 0 && i < POPUP_ROWS ? &POPUP_TABLE[i] : nullptr;
}

void run_popup_command(int row, const char *name) {
    const popup_command *command = popup_command_row(row);
    if (!command) return;
    // The echo comes before the mode check, so the line shows in the chat even when the command is
    // then not run.
    console_print(format_message(command->echo, name), MSG_USER);
    if (command->any_mode || is_online()) command->run(name);
}

std::string PopUpMenuModel::getElementAt(int i) {
    const popup_command *command = popup_command_row(i);
    return command ? command->label : NO_LABEL;
}

bout_row_look look_of_bout_row(BoutListModel &model, int i, bool selected) {
    const float alpha = selected ? SELECTED_ALPHA : OTHER_ALPHA;
    const bout_entry *entry = queued_fighter(i);
    if (!entry) return {COLOR_GREY, alpha * SPECTATOR_FADE, model.getElementAt(i)};
    int color = COLOR_TEXT;
    // The own-client test comes first, so the local player is green even in rows 0 and 1.
    if (entry->client_id == get_play_context()->own_client_id)
        color = COLOR_GREEN;
    else if (i == 0)
        color = COLOR_DARK_RED;
    else if (i == 1)
        color = COLOR_DARK_BLUE;
    std::string text = std::string(entry->record.flag_char) + entry->name;
    // The flag characters count towards the limit, so a very long name loses its end, not its
    // flag.
    text.resize(std::min(text.size(), size_t{NAME_SIZE - 1}));
    return {color, alpha, text};
}

void BoutClickListBox::draw(gcn::Graphics *graphics) {
    auto *model = dynamic_cast<BoutListModel *>(getListModel());
    if (!model || !row_font_) return;
    graphics->setColor(getForegroundColor());
    graphics->setFont(getFont());
    const int h = static_cast<int>(getRowHeight());
    // The row height divides twice below, so a zero height has to leave first.
    if (h <= 0) return;
    // The two extra rows cover those cut by the top and bottom edges: a clip height of 480 with
    // rows of 20 gives 24 + 2 = 26, or fewer when the model is shorter.
    const int rows =
        std::min(graphics->getCurrentClipArea().height / h + 2, model->getNumberOfElements());
    // A scrolled list has a negative y. At y = -50 with rows of 20 drawing starts at row 2, the
    // one the top edge cuts.
    const int first = getY() < 0 ? -(getY() / h) : 0;
    for (int i = first; i < first + rows; ++i) {
        const bout_row_look look = look_of_bout_row(*model, i, i == getSelected());
        row_font_->setColorIndex(look.color, look.alpha);
        row_font_->drawString(graphics, look.text, ROW_RIGHT_MARGIN, i * h, TEXT_ALIGN_RIGHT);
    }
}

void MKPopListBox::setPlacement(int area_x, int area_y, int area_height, float scale_x,
                                float scale_y, float area_width) {
    area_x_ = area_x;
    area_y_ = area_y;
    area_height_ = area_height;
    scale_x_ = scale_x;
    scale_y_ = scale_y;
    area_width_ = area_width;
}

// The popup keeps plain pointers and owns none of them, so the three widgets must live as long as
// it may get events. Until this is called open and release return at once.
void MKPopListBox::attach(gcn::ListBox *list, gcn::Container *container, gcn::Widget *area) {
    list_ = list;
    container_ = container;
    area_ = area;
}

// The edges themselves are outside: with left_ at 100, x from 101 to 249 is inside. The point must
// be in window coordinates, as left_ and top_ are.
bool MKPopListBox::insideStored(float x, float y) const {
    return x > left_ && x < left_ + POPUP_WIDTH && y > top_ && y < top_ + menuHeight();
}

void MKPopListBox::removeArea() {
    // The toolkit's container throws when asked to remove a widget it does not hold, so the parent
    // is checked first. This makes a repeated removal harmless.
    if (area_ && area_->getParent() == container_) container_->remove(area_);
}

// Takes container coordinates. Removing first keeps the area from being added twice when one event
// places it again.
void MKPopListBox::place(float x, float y) {
    removeArea();
    container_->add(area_, static_cast<int>(x), static_cast<int>(y));
}

// Expects y in window coordinates: with top_ at 100 and rows of 20, y = 145 gives 45 / 20 = 2.25,
// row 2. The event's last run is in those coordinates, so its choice is the one that stays.
void MKPopListBox::selectAt(float y) {
    const float h = static_cast<float>(getRowHeight());
    if (h > 0) setSelected(static_cast<int>((y - top_) / h));
}

// hide leaves an open popup in the container, so show calls this to begin with none.
void MKPopListBox::close() {
    if (!open_) return;
    removeArea();
    open_ = false;
}

void MKPopListBox::open(gcn::MouseEvent &event) {
    if (!container_ || !has_selected_player(list_)) return;
    const float x = static_cast<float>(event.getX()), y = static_cast<float>(event.getY());
    // The right limit keeps the popup's right end within the list: with the area at 1052 and 220
    // wide, the left edge stops at 1052 + 220 - 150 = 1122.
    const float p = std::min(x - static_cast<float>(container_->getX()),
                             static_cast<float>(area_x_) + area_width_ - POPUP_WIDTH);
    // The lower limit keeps all rows above the list's bottom: an area from 130 with height 480
    // ends at 610, and rows of 15 make a menu of 195, so the top stops at 415.
    const float t = std::min(y - POPUP_ABOVE,
                             static_cast<float>(area_height_ + area_y_) * scale_y_ - menuHeight());
    // Both runs of a list press come through here; the second, in window coordinates, replaces the
    // place set by the first.
    if (event.getSource() == list_) {
        place(p, t);
        // The right press also started the camera's drag; the popup keeps the pointer.
        gui_import.end_camera_drag();
        open_ = true;
        // p and t are container coordinates, the stored place is in window ones. With the
        // container at (0, 10), t = 290 is stored as 300.
        left_ = static_cast<float>(container_->getX()) + p;
        top_ = static_cast<float>(container_->getY()) + t;
    }
    // This normally passes in the run with list coordinates, where x is below 220. The anchor is
    // thus the press in the list's own coordinates, clamped like the popup: x = 150 becomes 70.
    if (x < area_width_) {
        anchor_x_ = std::min(x, area_width_ - POPUP_WIDTH);
        anchor_y_ = std::min(y, static_cast<float>(area_height_) * scale_y_ - menuHeight());
    }
    // A fresh press drops a leftover request to keep the popup away.
    suppress_ = false;
}

void MKPopListBox::hover(gcn::MouseEvent &event) {
    if (!open_) return;
    const float x = static_cast<float>(event.getX()), y = static_cast<float>(event.getY());
    if (event.getSource() == this)
        selectAt(y);
    else if (x < left_ || x > left_ + POPUP_WIDTH || y < top_ || y > top_ + menuHeight())
        setSelected(-1);
}

void MKPopListBox::drag(gcn::MouseEvent &event) {
    const float x = static_cast<float>(event.getX()), y = static_cast<float>(event.getY());
    // While the popup is closed the lower edge is not tested.
    const bool over =
        x >= left_ && x <= left_ + POPUP_WIDTH && y >= top_ && (y <= top_ + menuHeight() || !open_);
    // Without a selected row runCommand does nothing, so a release out here runs no command.
    if (!over) {
        setSelected(-1);
        return;
    }
    // A drag that began on the list keeps the list as its source even above the popup, so it must
    // be able to choose popup rows too.
    if ((open_ && event.getSource() == this) || event.getSource() == list_) selectAt(y);
}

void MKPopListBox::release(gcn::MouseEvent &event, bool ctrl, bool dragged) {
    if (!container_) return;
    const float x = static_cast<float>(event.getX()), y = static_cast<float>(event.getY());
    gcn::Widget *source = event.getSource();
    // An open popup is taken down first in each run. For a release that came from the list the
    // code further down puts it back, so a plain click on a name leaves it open.
    if (open_) {
        // Tested in the popup's own coordinates, which the first run has. By the window run the
        // popup is already closed, so one release cannot run the row twice.
        const bool on_row =
            source == this && x >= 1 && x <= POPUP_WIDTH && y >= 1 && y < menuHeight();
        if (on_row) runCommand();
        removeArea();
        if (on_row) list_->requestFocus();
        open_ = false;
    }
    if (!has_selected_player(list_) || !is_right_or_ctrl(event, ctrl)) return;
    if (source == list_) {
        // The run before this one decided to close the popup; the flag is used up here instead of
        // placing it again.
        if (suppress_) {
            suppress_ = false;
        } else {
            place(left_ - static_cast<float>(container_->getX()),
                  top_ - static_cast<float>(container_->getY()));
            open_ = true;
        }
    }
    // True in practice in the window run. After a drag the row that drag selected is run; without
    // one the popup stays for a later click.
    if (insideStored(x, y)) {
        if (open_ && dragged) {
            runCommand();
            removeArea();
            open_ = false;
        }
        return;
    }
    if (x >= KEEP_OPEN_X || !open_) return;
    // The anchor is in list coordinates, so this asks whether the release is still near the press
    // that opened the popup.
    const bool on_anchor = x >= anchor_x_ && x <= anchor_x_ + POPUP_WIDTH && y >= anchor_y_ &&
                           y <= anchor_y_ + menuHeight();
    if (on_anchor) return;
    removeArea();
    // Tells the event's next run, in the parent's coordinates, not to put the popup back.
    suppress_ = true;
    open_ = false;
}

void MKPopListBox::runCommand() {
    const int row = getSelected();
    if (!popup_command_row(row) || !has_selected_player(list_)) return;
    char name[NAME_SIZE];
    // getElementAt returns a temporary string, so its text is copied before it goes. It is the
    // bare name, without the flag that the drawn row shows before it.
    n_strncpyz(name, list_->getListModel()->getElementAt(list_->getSelected()).c_str(),
               sizeof name);
    run_popup_command(row, name);
}

Hud::Hud(gcn::Container *top)
    : top_(top), row_font_(FONT_SMALL), list_area_(&list_), popup_area_(&popup_) {
    // The sizes are read once here, so the container and both areas keep the window size of this
    // moment.
    const int w = option_table[OPT_WIDTH].value, h = option_table[OPT_HEIGHT].value;
    container_.setSize(w, h);
    container_.setBaseColor(gcn::Color(255, 255, 255, 0));
    container_.setOpaque(false);

    row_font_.setColor(255, 0, 0, 255);
    list_.setRowFont(&row_font_);
    list_.setListModel(&bouts_);
    list_.setSize(LIST_WIDTH, LIST_HEIGHT);
    list_.setSelectionColor(gcn::Color(255, 100, 0, 20));
    list_.setActionEventId("playerlist");
    list_.setFocusable(true);
    list_.addMouseListener(this);

    list_area_.setScrollPolicy(gcn::ScrollArea::SHOW_NEVER, gcn::ScrollArea::SHOW_NEVER);
    list_area_.setSize(LIST_WIDTH, h - LIST_BOTTOM_GAP);
    list_area_.setFrameSize(0);
    list_area_.setBackgroundColor(gcn::Color(255, 255, 255, 0));
    list_area_.setForegroundColor(gcn::Color(0, 0, 0, 255));
    list_area_.setMarkerColor(0, 0, 0, 255);
    list_area_.setBaseColor(gcn::Color(0, 0, 100, 191));
    list_area_.setOpaque(true);
    container_.add(&list_area_, w - LIST_WIDTH - LIST_RIGHT_GAP, LIST_TOP);

    popup_.setListModel(&menu_);
    popup_.setWidth(POPUP_WIDTH);
    popup_.setActionEventId("popup");
    popup_.setFocusable(true);
    popup_.addMouseListener(this);
    // Repeats the list area's place and size from above. If the two drift apart, the popup is
    // clamped to a rectangle that is no longer the list's.
    popup_.setPlacement(w - LIST_WIDTH - LIST_RIGHT_GAP, LIST_TOP, h - LIST_BOTTOM_GAP, 1.0f, 1.0f,
                        static_cast<float>(LIST_WIDTH));

    popup_area_.setScrollPolicy(gcn::ScrollArea::SHOW_NEVER, gcn::ScrollArea::SHOW_NEVER);
    popup_area_.setFrameSize(1);
    popup_area_.setForegroundColor(gcn::Color(255, 255, 255, 191));
    popup_area_.setBackgroundColor(gcn::Color(255, 255, 255, 0));
    popup_area_.setBaseColor(gcn::Color(255, 100, 100, 191));
    popup_area_.setOpaque(false);
}

Hud::~Hud() = default;

void Hud::show() {
    // A second show while shown would add the container and the listeners again.
    if (!option_table[OPT_HUD].value || shown_) return;
    // Row 0 is chosen at the start, so the popup has a player as soon as the list has one.
    list_.setSelected(0);
    shown_ = true;
    popup_.attach(&list_, &container_, &popup_area_);
    popup_area_.setSize(popup_.getWidth(), popup_.getHeight());
    const int w = option_table[OPT_WIDTH].value;
    top_->add(&container_, w / 2 - container_.getWidth() / 2, CONTAINER_TOP);
    // The top container is the screen's only while it is shown: the GUI manager frees the
    // top container before its screens.
    top_->addMouseListener(this);
    // Key events travel from the focused widget up through its parents, so the top container hears
    // Ctrl while the list has the focus.
    top_->addKeyListener(this);
    // Focus can be asked for only once the list hangs in the GUI; before that the toolkit throws.
    list_.requestFocus();
    popup_.close();
}

void Hud::hide() {
    // Without this a second hide would remove a container that is no longer there.
    if (!shown_) return;
    top_->removeKeyListener(this);
    top_->removeMouseListener(this);
    top_->remove(&container_);
    // The key's release may come while the screen no longer hears it.
    ctrl_ = false;
    shown_ = false;
}

void Hud::keyPressed(gcn::KeyEvent &event) {
    if (is_left_ctrl(event)) ctrl_ = true;
}

void Hud::keyReleased(gcn::KeyEvent &event) {
    if (is_left_ctrl(event)) ctrl_ = false;
}

void Hud::mousePressed(gcn::MouseEvent &event) {
    if (!shown_ || !is_right_or_ctrl(event, ctrl_)) return;
    // Cleared by an opening press alone, so at its release the flag tells a press-drag-release
    // from a plain click.
    dragged_ = false;
    popup_.open(event);
}

void Hud::mouseMoved(gcn::MouseEvent &event) {
    if (shown_) popup_.hover(event);
}

void Hud::mouseDragged(gcn::MouseEvent &event) {
    dragged_ = true;
    if (shown_) popup_.drag(event);
}

void Hud::mouseReleased(gcn::MouseEvent &event) {
    // Ctrl counts as it is at the release, not as it was at the press.
    if (shown_) popup_.release(event, ctrl_, dragged_);
}
