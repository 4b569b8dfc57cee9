/*
 * Decides what showing, hiding or activating one display does to the others. toggle_display
 * handles the HUD and the chat line itself and looks up every other display in a table, whose row
 * tells what to do in either state. hide_display checks a separate list of known displays, and
 * activate_display passes on just two. The shown state lives in the caller's display_set; the
 * tables are constant.
 */
#include "gui/menus/display_table.h"

#include "platform/window/window.h"

#include <cstdio>

namespace {

// What a toggle does to a shown display.
enum shown_action {
    HIDE,                   // hide it
    HIDE_PICKING,           // hide it and turn world picking on
    HIDE_PICKING_SHOW_CHAT, // the same, then show the chat line
    HIDE_TABBING_OFF,       // turn tabbing off and hide it
};

// Closes both tables and every hides list, so no display may have this value.
constexpr int END = -1;
// Counts the closing END as well, so a row can hide five displays at most; the main menu's row
// uses all six places.
constexpr int MAX_HIDES = 6;

// A row of the toggle table: the display, what a toggle does while it is shown, and while it
// is not: the displays hidden first, tabbing turned on, and one display hidden after the show.
struct toggle_row {
    int display;
    shown_action when_shown;
    int hides[MAX_HIDES];
    bool tabbing_on;
    int hide_after;
};

// The HUD and the chat line have no row, as toggle_display deals with them first. Each hides list
// needs its END: the places left out are zero, and without END they would be taken as display 0.
// The replays row works as a pair: opening hides the chat line, closing brings it back.
constexpr toggle_row TOGGLES[] = {
    {DISPLAY_MULTIPLAYER, HIDE_PICKING, {DISPLAY_MAIN_MENU, DISPLAY_CREATE_ROOM, END}, false, END},
    {DISPLAY_REPLAYS,
     HIDE_PICKING_SHOW_CHAT,
     {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU, END},
     false,
     DISPLAY_CHAT_INPUT},
    {DISPLAY_MODS,
     HIDE_PICKING,
     {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU, END},
     false,
     END},
    {DISPLAY_SHADERS,
     HIDE_PICKING,
     {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU, END},
     false,
     END},
    {DISPLAY_FLAME_BROWSER,
     HIDE_PICKING,
     {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU, END},
     false,
     END},
    {DISPLAY_SAVE_REPLAY, HIDE_PICKING, {END}, false, END},
    {DISPLAY_SCRIPTS,
     HIDE_PICKING,
     {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU, END},
     false,
     END},
    {DISPLAY_SETUP, HIDE_PICKING, {DISPLAY_OPTIONS_MENU, END}, false, END},
    {DISPLAY_GAME_RULES, HIDE_PICKING, {DISPLAY_OPTIONS_MENU, END}, false, END},
    {DISPLAY_MAIN_MENU,
     HIDE_TABBING_OFF,
     {DISPLAY_FREE_PLAY_MENU, DISPLAY_FIGHT_SCHOOL_MENU, DISPLAY_UTILS_MENU, DISPLAY_OPTIONS_MENU,
      DISPLAY_CHAT_INPUT, END},
     true,
     END},
    {DISPLAY_OPTIONS_MENU, HIDE, {DISPLAY_MAIN_MENU, DISPLAY_UTILS_MENU, END}, false, END},
    {DISPLAY_FREE_PLAY_MENU, HIDE, {DISPLAY_FIGHT_SCHOOL_MENU, DISPLAY_MAIN_MENU, END}, false, END},
    {DISPLAY_FIGHT_SCHOOL_MENU, HIDE, {DISPLAY_FREE_PLAY_MENU, END}, false, END},
    {DISPLAY_UTILS_MENU, HIDE, {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, END}, false, END},
    {DISPLAY_LOGIN, HIDE_PICKING, {DISPLAY_MAIN_MENU, DISPLAY_OPTIONS_MENU, END}, false, END},
    {DISPLAY_REGISTER, HIDE, {END}, false, END},
    {DISPLAY_CREATE_ROOM, HIDE, {END}, false, END},
    {DISPLAY_FLAME_FORGE, HIDE, {DISPLAY_UTILS_MENU, END}, false, END},
    {END, HIDE, {END}, false, END},
};

// Every display of TOGGLES plus the chat line and the HUD. A display added there must be added
// here too, or hide_display refuses it.
constexpr int KNOWN_DISPLAYS[] = {
    DISPLAY_MULTIPLAYER,
    DISPLAY_REPLAYS,
    DISPLAY_MODS,
    DISPLAY_SHADERS,
    DISPLAY_FLAME_BROWSER,
    DISPLAY_SAVE_REPLAY,
    DISPLAY_SCRIPTS,
    DISPLAY_SETUP,
    DISPLAY_GAME_RULES,
    DISPLAY_MAIN_MENU,
    DISPLAY_OPTIONS_MENU,
    DISPLAY_FREE_PLAY_MENU,
    DISPLAY_FIGHT_SCHOOL_MENU,
    DISPLAY_UTILS_MENU,
    DISPLAY_CHAT_INPUT,
    DISPLAY_LOGIN,
    DISPLAY_REGISTER,
    DISPLAY_CREATE_ROOM,
    DISPLAY_FLAME_FORGE,
    DISPLAY_HUD,
    END,
};

// Null for a display without a row; the end row itself is not returned.
const toggle_row *find_toggle(int display) {
    for (const toggle_row *row = TOGGLES; row->display != END; ++row)
        if (row->display == display) return row;
    return nullptr;
}

// The displays hidden when this one opened are not shown again; only the replays' row brings
// something back, the chat line.
void toggle_shown(display_set &displays, const toggle_row &row) {
    if (row.when_shown == HIDE_TABBING_OFF) displays.setTabbing(false);
    displays.hide(row.display);
    if (row.when_shown == HIDE_PICKING || row.when_shown == HIDE_PICKING_SHOW_CHAT)
        enable_world_picking();
    if (row.when_shown == HIDE_PICKING_SHOW_CHAT) displays.show(DISPLAY_CHAT_INPUT);
}

// The rivals go first, then the display appears, and hide_after comes last. Toggling the hidden
// options menu hides the main and utils menus, then shows the options.
void toggle_hidden(display_set &displays, const toggle_row &row) {
    if (row.tabbing_on) displays.setTabbing(true);
    for (const int *hide = row.hides; *hide != END; ++hide) displays.hide(*hide);
    displays.show(row.display);
    if (row.hide_after != END) displays.hide(row.hide_after);
}

} // namespace

bool is_known_display(int display) {
    for (const int *known = KNOWN_DISPLAYS; *known != END; ++known)
        if (*known == display) return true;
    return false;
}

void toggle_display(display_set &displays, int display) {
    // The HUD is only ever shown by a toggle, not hidden, and tabbing ends with it.
    if (display == DISPLAY_HUD) {
        displays.setTabbing(false);
        displays.show(DISPLAY_HUD);
        return;
    }
    if (display == DISPLAY_CHAT_INPUT) {
        // The room browser keeps the keys while it is shown.
        if (displays.isShown(DISPLAY_MULTIPLAYER)) return;
        // A toggle does not close the chat line either: when it is already shown, it gets the
        // focus instead.
        if (displays.isShown(DISPLAY_CHAT_INPUT))
            displays.focusChatInput();
        else
            displays.show(DISPLAY_CHAT_INPUT);
        return;
    }
    const toggle_row *row = find_toggle(display);
    // A display without a row is ignored silently, while hide_display reports an unknown one on
    // stderr.
    if (!row) return;
    if (displays.isShown(display))
        toggle_shown(displays, *row);
    else
        toggle_hidden(displays, *row);
}

void hide_display(display_set &displays, int display) {
    if (!is_known_display(display)) {
        std::fprintf(stderr, "no such display %i\n", display);
        return;
    }
    displays.hide(display);
}

// Requests for displays other than these two do nothing.
void activate_display(display_set &displays, int display) {
    if (display == DISPLAY_MULTIPLAYER || display == DISPLAY_CHAT_INPUT) displays.activate(display);
}
