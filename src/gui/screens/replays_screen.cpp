// The replay list: a double click or Load plays the replay from "replay/".
#include "gui/base/gui_import.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/screens/file_list_screen.h"

namespace {

// With no caption for a check box, load has no use for its second argument and passes only the
// name to the console's replay command.
const file_list_row REPLAYS = {
    .display = DISPLAY_REPLAYS,
    .listing = LISTING_REPLAYS,
    .list_id = "replays",
    .title = nullptr,
    .base = gcn::Color(255, 255, 255, 0),
    .check_caption = nullptr,
    .close_right = 0,
    .place = PLACE_CENTRED_AT_TOP,
    .corner_x = 0,
    .corner_y = 0,
    .double_click = true,
    .loaded_name = nullptr,
    .auto_load = false,
    .back_to_game_on_hide = false,
    .load = [](const char *name, bool) { command_loadreplay(name); },
};

} // namespace

// Each call makes a new screen, which the caller owns; REPLAYS has static storage and outlasts it.
std::unique_ptr<gui_screen> make_replays_screen(gcn::Container *top) {
    return std::make_unique<FileListScreen>(top, REPLAYS);
}
