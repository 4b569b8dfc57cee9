// The HUD's player list and its moderation popup with the real fonts and no window: the list's
// rows and their looks, the popup's table of commands online and offline, and the popup's
// press-drag-release gestures driven through the toolkit's own event distribution (a real
// gcn::Gui over the program's SDL input), the lines they send recorded in the console's seams.
#include "console_test_support.h"
#include "gui_events.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_log.h"
#include "gui/hud/hud_player_list.h"
#include "gui/widgets/truetypefont.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "render/fonts.h"
#include "render/text_draw.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>

#include <SDL.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int W = 960, H = 540;
// The window x of the list's left edge is 960 - 228 = 732, and row 0 starts at y = 140. Every
// mouse position on the list is worked out from these two.
constexpr int LIST_X = W - 228, LIST_TOP = 130 + 10; // in the window: the container sits 10 down

// Takes the place of OpenGL behind the text code, so the real fonts can load and be measured
// without a window. Each upload reports texture 1 and the drawing callbacks discard their glyphs.
const text_sink no_gl = {
    .upload_glyph = [](int, SDL_Surface *) { return 1u; },
    .delete_glyph = [](unsigned) {},
    .draw_quad = [](int, const glyph_entry *, float, float) {},
    .end_quads = nullptr,
    .draw_billboard = [](int, const glyph_entry *, const float *, float) {},
};

// The names behind the spectator_name hook. The hook hands out c_str() of these strings, so a
// pointer from it holds only until set_room replaces the vector.
std::vector<std::string> spectators;
// Counts the calls of the end_camera_drag hook. It has to be a global because the hook's lambda
// captures nothing, and SetUp puts it back to 0 for each test.
int drags_ended = 0;

// Rewrites one row in place and leaves the fighter count alone, so a test can change a name, id or
// flag after set_room without rebuilding the room.
void set_fighter(int i, const char *name, int client_id, const char *flag) {
    bout_entry *entry = get_bout(i);
    n_strncpyz(entry->name, name, sizeof entry->name);
    entry->client_id = client_id;
    n_strncpyz(entry->record.flag_char, flag, sizeof entry->record.flag_char);
}

// The room: fighters and spectators by name; the local client is id 7.
void set_room(const std::vector<std::string> &fighters, const std::vector<std::string> &specs) {
    // Cleared first, so that a smaller room keeps no fighter from a larger one set before it.
    clear_bout_list();
    play_context *context = get_play_context();
    context->own_client_id = 7;
    context->committed_fighter_count = static_cast<int>(fighters.size());
    // Ids count up from 20, so {"alice", "peerbot"} become clients 20 and 21 and nobody here is
    // the local client 7. A test that needs its own player on the list gives a row id 7 through
    // set_fighter.
    for (size_t i = 0; i < fighters.size(); ++i)
        set_fighter(static_cast<int>(i), fighters[i].c_str(), 20 + static_cast<int>(i), " ");
    // The names and the count are kept in two places, the vector read by the hook and the context,
    // and must change together.
    spectators = specs;
    context->spectator_count = static_cast<int>(specs.size());
}

// Narrows each 16-bit unit to a char up to the terminating zero. This is exact for the plain ASCII
// lines of these tests; a unit above 255 would lose its high bits.
std::string ascii(const wchar16 *text) {
    std::string out;
    for (; *text; text++) out += static_cast<char>(*text);
    return out;
}

// The lines of the game tab with their kinds, oldest first.
std::vector<std::string> game_tab_lines() {
    const chat_tab &t = get_chat_tab_record(0);
    std::vector<std::string> out;
    for (int i = 0; i < t.count; i++) {
        // The lines sit in a ring whose oldest entry is at start, so the index wraps: with start
        // on the last slot, i = 1 reads slot 0.
        const chat_line &line = t.lines[(t.start + i) % CHAT_RING_LINES];
        // The kind is a set of bits, so MSG_USER is tested with a mask and other bits may be set
        // beside it.
        out.push_back(ascii(line.text) + (line.kind & MSG_USER ? " (user)" : ""));
    }
    return out;
}

// Gives each test loaded fonts, a 960 x 540 screen in the options, an empty chat, reset game state
// and a room of four. The options, the sink and the chat are global to the process, which is why
// SetUp and TearDown put them into a known state.
class hud_player_list_test : public testing::Test {
  protected:
    void SetUp() override {
        // symlink fails when the name exists, so each test needs a working directory that has no
        // "data" yet.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        // Installed ahead of the fonts, so that any glyph uploaded while they load already goes to
        // no_gl.
        set_text_sink(&no_gl);
        ASSERT_EQ(init_font_ttf(), 0);
        option_table[OPT_WIDTH].value = W;
        option_table[OPT_HEIGHT].value = H;
        chat_create_views();
        chat_clear_all();
        reset_game_state();
        drags_ended = 0;
        gui_import_seam table = {};
        table.spectator_name = [](int j) {
            // An index outside the vector gives null instead of reading past its end.
            return j >= 0 && j < static_cast<int>(spectators.size()) ? spectators[j].c_str()
                                                                     : nullptr;
        };
        table.end_camera_drag = [] { ++drags_ended; };
        set_gui_import(&table);
        // The default rows are 0 alice, 1 peerbot, 2 bob and 3 carol. The gesture tests address
        // players by these numbers.
        set_room({"alice", "peerbot"}, {"bob", "carol"});
    }
    void TearDown() override {
        // The test of showing the HUD turns this option off, and the option table outlives the
        // test, so it is put back here even when an assertion ended the test early.
        option_table[OPT_HUD].value = 1;
        // The fonts are freed while the sink is still installed, so that deleting a glyph has a
        // callback to reach.
        free_fonts();
        set_text_sink(nullptr);
    }
};

// Two fighters and two spectators make four rows: spectator 0 is row 2, since the fighters' count
// is the offset of the spectators. Rows on either side of the range, 4 and -1, read as dashes.
TEST_F(hud_player_list_test, TheListReadsFightersThenSpectatorsAndDashesOutsideThem) {
    BoutListModel model;
    EXPECT_EQ(model.getNumberOfElements(), 4);
    const struct {
        int row;
        const char *text;
    } rows[] = {{0, "alice"}, {1, "peerbot"}, {2, "bob"}, {3, "carol"}, {4, "---"}, {-1, "---"}};
    for (const auto &row : rows) EXPECT_EQ(model.getElementAt(row.row), row.text) << row.row;
    // In an empty room even row 0 is outside the list.
    set_room({}, {});
    EXPECT_EQ(model.getNumberOfElements(), 0);
    EXPECT_EQ(model.getElementAt(0), "---");

    PopUpMenuModel menu;
    // A label's position is the row number run_popup_command takes: "Kick" is at 1, and command 1
    // sends "kick bob". Reordering the labels alone would make the menu run the wrong command.
    const std::vector<std::string> labels = {
        "Whisper",     "Kick",           "Mute",       "Un Mute",  "Force Spec",
        "Force Enter", "Nudge Up",       "Nudge Down", "Scramble", "Operator",
        "De Operator", "Force Spec All", "Fknock"};
    ASSERT_EQ(menu.getNumberOfElements(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(menu.getElementAt(i), labels[i]);
    EXPECT_EQ(menu.getElementAt(13), "-");
    EXPECT_EQ(menu.getElementAt(-1), "-");
}

TEST_F(hud_player_list_test, EachRowHasItsColourAlphaAndText) {
    // set_room gives "me" id 20, so the next line rewrites the row with the local id 7 and a flag
    // that differs from the blank one of the others.
    set_room({"me", "alice", "peerbot"}, {"bob"});
    set_fighter(0, "me", 7, "@");
    BoutListModel model;
    // Alpha is 1.0 for a selected row and 0.7 for the rest, and grey rows take a further factor of
    // 0.8: 0.56 unselected, 0.8 selected. A fighter's text starts with its flag character, here
    // "@" or a space, while a spectator's is the bare name.
    const struct {
        int row;
        bool selected;
        int color;
        float alpha;
        const char *text;
    } looks[] = {
        {0, false, COLOR_GREEN, 0.7f, "@me"}, // own name at row 0: green, not dark red
        {1, true, COLOR_DARK_BLUE, 1.0f, " alice"}, {2, false, COLOR_TEXT, 0.7f, " peerbot"},
        {3, false, COLOR_GREY, 0.7f * 0.8f, "bob"}, {3, true, COLOR_GREY, 0.8f, "bob"},
        {4, false, COLOR_GREY, 0.7f * 0.8f, "---"}, // past the last player (scrolled down)
    };
    for (const auto &look : looks) {
        bout_row_look got = look_of_bout_row(model, look.row, look.selected);
        EXPECT_EQ(got.color, look.color) << look.row;
        EXPECT_FLOAT_EQ(got.alpha, look.alpha) << look.row;
        EXPECT_EQ(got.text, look.text) << look.row;
    }
    // The same row with client 30 instead of 7 turns dark red, which shows that the green came
    // from the id and not from the position.
    set_fighter(0, "uke", 30, " ");
    EXPECT_EQ(look_of_bout_row(model, 0, false).color, COLOR_DARK_RED);
}

TEST_F(hud_player_list_test, EachCommandEchoesItsLineAndSendsOnlyOnlineButTheOperatorRows) {
    // The echo and the sent line are separate texts and can differ: row 6 shows "nudge up bob" but
    // sends "nudgeup bob", and row 11 shows a name that "specall" does not send.
    const struct {
        int row;
        const char *echo;
        const char *sent;
        bool offline_too;
    } commands[] = {
        {0, "whisper bob hi", "whisper bob hi\n", false},
        {1, "kick bob", "kick bob\n", false},
        {2, "mute bob", "mute bob\n", false},
        {3, "unmute bob", "unmute bob\n", false},
        {4, "fspec bob", "fspec bob\n", false},
        {5, "fenter bob", "fenter bob\n", false},
        {6, "nudge up bob", "nudgeup bob\n", false},
        {7, "nudge down bob", "nudgedown bob\n", false},
        {8, "scramble", "scramble\n", false},
        {9, "op bob", "op bob\n", true},
        {10, "de op bob", "deop bob\n", true},
        {11, "spec all bob", "specall\n", false},
        {12, "fknock bob", "fknock bob\n", false},
    };
    for (int multiplayer : {1, 0}) {
        for (const auto &command : commands) {
            // A new recorder and a cleared tab for each command, so each comparison sees the lines
            // of that command alone.
            console_recorder rec(multiplayer);
            chat_clear_all();
            run_popup_command(command.row, "bob");
            EXPECT_EQ(game_tab_lines(),
                      std::vector<std::string>{command.echo + std::string(" (user)")});
            std::vector<std::string> sent;
            // Offline the expected list stays empty except for rows 9 and 10; the echo above is
            // expected in both modes.
            if (multiplayer || command.offline_too) sent.push_back(command.sent);
            EXPECT_EQ(rec.sent(), sent) << command.row << " multiplayer " << multiplayer;
        }
    }
    // Rows 13 and -1 lie just outside the table. They run online, so the empty result cannot come
    // from being offline.
    console_recorder rec(1);
    chat_clear_all();
    run_popup_command(13, "bob");
    run_popup_command(-1, "bob");
    EXPECT_TRUE(rec.sent().empty());
    EXPECT_TRUE(game_tab_lines().empty());
}

// The Hud over a top container in a real toolkit, the program's SDL input feeding it.
class hud_gesture_test : public hud_player_list_test {
  protected:
    void SetUp() override {
        hud_player_list_test::SetUp();
        gui.setInput(&input);
        top.setDimension(gcn::Rectangle(0, 0, W, H));
        top.setOpaque(false);
        gui.setTop(&top);
        // Widgets without a font of their own use the global one, so it is set before the Hud is
        // built and before a row height is read.
        gcn::Widget::setGlobalFont(&font);
        hud = std::make_unique<Hud>(&top);
        hud->show();
        // The one row height serves for the list and the popup alike. At 0 all rows would share
        // one y and the gestures would prove nothing, hence the assertion.
        h = static_cast<int>(hud->popup().getRowHeight());
        ASSERT_GT(h, 0);
    }
    void TearDown() override {
        hud->hide();
        hud.reset();
        gui.setTop(nullptr);
        // The font is a member of the fixture, so the toolkit's global pointer to it must be
        // cleared before the fixture is destroyed.
        gcn::Widget::setGlobalFont(nullptr);
        hud_player_list_test::TearDown();
    }
    // The toolkit handles each event before the next is queued, so a test can check selection and
    // popup between any two steps of a gesture.
    void push(Uint8 type, Uint8 button, int x, int y) {
        input.pushInput(mouse_event(type, button, x, y));
        gui.logic();
    }
    // The key symbol and the character are set independently, so a test can send a character that
    // belongs to no key.
    void key(Uint8 type, SDLKey symbol, Uint16 unicode = 0) {
        SDL_Event event = {};
        event.type = type;
        event.key.type = type;
        event.key.keysym.sym = symbol;
        event.key.keysym.unicode = unicode;
        input.pushInput(event);
        gui.logic();
    }
    // The pointer is moved to the spot before the press, so the widget under it is entered first,
    // as with a real mouse.
    void click(Uint8 button, int x, int y) {
        push(SDL_MOUSEMOTION, 0, x, y);
        push(SDL_MOUSEBUTTONDOWN, button, x, y);
        push(SDL_MOUSEBUTTONUP, button, x, y);
    }
    // The middle of row i of the player list, and a point on popup row r.
    int row_y(int i) const { return LIST_TOP + i * h + h / 2; }
    // Read from the popup at each call, so the point follows the popup to wherever it was last
    // placed.
    int popup_x() { return static_cast<int>(hud->popup().storedLeft()) + 40; }
    int popup_y(int r) { return static_cast<int>(hud->popup().storedTop()) + r * h + h / 2; }

    GuiInput input;
    gcn::Gui gui;
    gcn::Container top;
    TrueTypeFont font{FONT_SMALL};
    // Declared after the container and the font, so it would be destroyed before them even without
    // the reset in TearDown.
    std::unique_ptr<Hud> hud;
    int h = 0;
};

TEST_F(hud_gesture_test, ShowingPlacesTheListAndSelectsTheFirstPlayer) {
    EXPECT_TRUE(hud->isShown());
    // Widget positions are relative to the parent: 10 for the container and 130 for the area
    // inside it add up to LIST_TOP.
    EXPECT_EQ(hud->container().getY(), 10);
    EXPECT_EQ(hud->playerArea().getX(), W - 228);
    EXPECT_EQ(hud->playerArea().getY(), 130);
    EXPECT_EQ(hud->playerArea().getHeight(), H - 240);
    EXPECT_EQ(hud->playerList().getSelected(), 0);
    EXPECT_TRUE(hud->playerList().isFocused());
    hud->hide();
    EXPECT_FALSE(hud->isShown());
    // Hiding takes the container out of the top widget altogether, so it has no parent left.
    EXPECT_EQ(hud->container().getParent(), nullptr);
    option_table[OPT_HUD].value = 0;
    hud->show();
    EXPECT_FALSE(hud->isShown());
}

TEST_F(hud_gesture_test, ARightPressDraggedOntoKickAndReleasedThereKicksOnce) {
    console_recorder rec(1);
    chat_clear_all();
    // Bob is selected on row 2 while the right press below lands on row 0, so the name in the sent
    // line shows that the selection decides, not the pressed row.
    click(SDL_BUTTON_LEFT, LIST_X + 100, row_y(2)); // bob
    ASSERT_EQ(hud->playerList().getSelected(), 2);
    push(SDL_MOUSEMOTION, 0, LIST_X + 60, row_y(0));
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, LIST_X + 60, row_y(0));
    ASSERT_TRUE(hud->popup().isOpen());
    EXPECT_GT(drags_ended, 0);
    EXPECT_EQ(hud->playerList().getSelected(), 2); // the opening press selects no row
    // Moves down one row in quarters, from the middle of popup row 0 to the middle of row 1. With
    // h = 18 the offsets are 4, 9, 13 and 18.
    for (int step = 1; step <= 4; ++step)
        push(SDL_MOUSEMOTION, 0, popup_x(), popup_y(0) + step * h / 4);
    EXPECT_EQ(hud->popup().getSelected(), 1);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, popup_x(), popup_y(1));
    EXPECT_EQ(rec.sent(), std::vector<std::string>{"kick bob\n"});
    EXPECT_EQ(game_tab_lines(), std::vector<std::string>{"kick bob (user)"});
    EXPECT_FALSE(hud->popup().isOpen());
}

TEST_F(hud_gesture_test, ARightClickLeavesThePopupOpenForALeftClickOnARow) {
    console_recorder rec(1);
    click(SDL_BUTTON_LEFT, LIST_X + 100, row_y(3)); // carol
    // Press and release fall on the same point, with no drag onto a row, so the release runs
    // nothing and the popup waits for a second click.
    click(SDL_BUTTON_RIGHT, LIST_X + 60, row_y(3));
    ASSERT_TRUE(hud->popup().isOpen());
    push(SDL_MOUSEMOTION, 0, popup_x(), popup_y(2));
    EXPECT_EQ(hud->popup().getSelected(), 2);
    click(SDL_BUTTON_LEFT, popup_x(), popup_y(2));
    EXPECT_EQ(rec.sent(), std::vector<std::string>{"mute carol\n"});
    EXPECT_FALSE(hud->popup().isOpen());
    EXPECT_TRUE(hud->playerList().isFocused());
}

TEST_F(hud_gesture_test, AClickElsewhereClosesThePopupAndRunsNothing) {
    console_recorder rec(1);
    const struct {
        Uint8 button;
        int x, y;
        const char *where;
    } elsewhere[] = {
        {SDL_BUTTON_LEFT, 300, 300, "the game"},
        {SDL_BUTTON_RIGHT, 300, 300, "the game, right"},
        {SDL_BUTTON_LEFT, LIST_X + 100, LIST_TOP + h / 2, "another name"},
    };
    // The popup is opened again for each place, and the recorder is read once after the loop, so a
    // line sent in any round fails the test.
    for (const auto &place : elsewhere) {
        click(SDL_BUTTON_RIGHT, LIST_X + 20, row_y(2));
        ASSERT_TRUE(hud->popup().isOpen()) << place.where;
        // With row 1 hovered, a close that ran the hovered row would send a kick and be noticed.
        push(SDL_MOUSEMOTION, 0, popup_x(), popup_y(1)); // a row is hovered
        click(place.button, place.x, place.y);
        EXPECT_FALSE(hud->popup().isOpen()) << place.where;
        // The popup stays in its own holder; it is the holder that must have left the widget tree.
        EXPECT_EQ(hud->popup().getParent()->getParent(), nullptr) << place.where;
    }
    EXPECT_TRUE(rec.sent().empty());
}

TEST_F(hud_gesture_test, ThePopupIsAsWideAsWhereAReleaseRunsARow) {
    // A release after a drag runs the row under it up to 150 pixels right of the popup's
    // left edge: the popup reaches that far, and every label fits in it.
    EXPECT_EQ(hud->popup().getWidth(), 150);
    PopUpMenuModel menu;
    for (int i = 0; i < menu.getNumberOfElements(); ++i)
        EXPECT_LE(font.getWidth(menu.getElementAt(i)), 150) << menu.getElementAt(i);
    console_recorder rec(1);
    // Nobody was clicked before this press, so the selection is still row 0 from showing the list.
    // That is why alice is kicked although the press is on bob's row.
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, LIST_X + 20, row_y(2));
    const int beside = static_cast<int>(hud->popup().storedLeft()) + 120;
    push(SDL_MOUSEMOTION, 0, beside, popup_y(1));
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, beside, popup_y(1));
    EXPECT_EQ(rec.sent(), std::vector<std::string>{"kick alice\n"});
}

TEST_F(hud_gesture_test, AnEmptyRoomOpensNothing) {
    // SetUp has already shown the list with four players, so it is hidden and shown again to start
    // from the empty room.
    set_room({}, {});
    hud->hide();
    hud->show();
    click(SDL_BUTTON_RIGHT, LIST_X + 60, row_y(0));
    EXPECT_FALSE(hud->popup().isOpen());
    // A press that opens no popup must not end a camera drag either.
    EXPECT_EQ(drags_ended, 0);
}

TEST_F(hud_gesture_test, TheLeftCtrlKeyMakesALeftClickOpenThePopup) {
    console_recorder rec(1);
    // A character whose value is the toolkit's number for the key is not the key.
    key(SDL_KEYDOWN, SDLK_UNKNOWN, gcn::Key::LEFT_CONTROL);
    EXPECT_FALSE(hud->ctrlHeld());
    key(SDL_KEYDOWN, SDLK_LCTRL);
    ASSERT_TRUE(hud->ctrlHeld());
    click(SDL_BUTTON_LEFT, LIST_X + 60, row_y(1)); // peerbot, selected by the same click
    ASSERT_TRUE(hud->popup().isOpen());
    // Ctrl is let go before the choice, so the next left click is a plain one and runs row 4,
    // "Force Spec", instead of asking for the popup again.
    key(SDL_KEYUP, SDLK_LCTRL);
    EXPECT_FALSE(hud->ctrlHeld());
    push(SDL_MOUSEMOTION, 0, popup_x(), popup_y(4));
    click(SDL_BUTTON_LEFT, popup_x(), popup_y(4));
    EXPECT_EQ(rec.sent(), std::vector<std::string>{"fspec peerbot\n"});
}

TEST_F(hud_gesture_test, ShowingAgainClosesAnOpenPopup) {
    click(SDL_BUTTON_RIGHT, LIST_X + 60, row_y(0));
    ASSERT_TRUE(hud->popup().isOpen());
    // Hidden with the popup still open, so showing again has a leftover popup to deal with.
    hud->hide();
    hud->show();
    EXPECT_FALSE(hud->popup().isOpen());
    EXPECT_EQ(hud->popup().getParent()->getParent(), nullptr);
}

} // namespace
