// The script list: only Load (or Enter) runs the script; closing it goes back to the game.
#include "gui/base/gui_import.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/screens/file_list_screen.h"

namespace {

const file_list_row SCRIPTS = {
    .display = DISPLAY_SCRIPTS,
    .listing = LISTING_SCRIPTS,
    .list_id = "scripts",
    .title = "Scripts",
    .base = gcn::Color(255, 255, 255, 255),
    .check_caption = nullptr,
    .close_right = 230,
    .place = PLACE_CENTRED_AT_TOP,
    .corner_x = 0,
    .corner_y = 0,
    .double_click = false,
    .loaded_name = nullptr,
    .auto_load = false,
    .back_to_game_on_hide = true,
    .load = [](const char *name, bool) { command_loadscript(name); },
};

} // namespace

std::unique_ptr<gui_screen> make_scripts_screen(gcn::Container *top) {
    return std::make_unique<FileListScreen>(top, SCRIPTS);
}
