// The mod list: the mod loads, and with "New game" on a new match follows it.
#include "gui/base/gui_import.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/screens/file_list_screen.h"

namespace {

void load_mod(const char *name, bool new_game) {
    command_loadmod(name);
    if (new_game) command_reset(nullptr);
}

const file_list_row MODS = {
    .display = DISPLAY_MODS,
    .listing = LISTING_MODS,
    .list_id = "mods",
    .title = "Mods",
    .base = gcn::Color(255, 255, 255, 250),
    .check_caption = "New game",
    .close_right = 240,
    .place = PLACE_CORNER,
    .corner_x = 10,
    .corner_y = 10,
    .double_click = true,
    .loaded_name = nullptr,
    .auto_load = false,
    .back_to_game_on_hide = false,
    .load = load_mod,
};

} // namespace

std::unique_ptr<gui_screen> make_mods_screen(gcn::Container *top) {
    return std::make_unique<FileListScreen>(top, MODS);
}
