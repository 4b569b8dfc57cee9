// The world-shader list: with "Auto load" on every row selected loads, the arrow keys wrap
// around, and a file already loaded is not read again.
#include "gui/base/gui_import.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/screens/file_list_screen.h"

#include <cstring>

namespace {

void load_shader(const char *name, bool) {
    if (std::strcmp(name, current_world_shader_file()) != 0) command_loadworldshader(name);
}

const file_list_row SHADERS = {
    .display = DISPLAY_SHADERS,
    .listing = LISTING_SHADERS,
    .list_id = "shaders",
    .title = "Shaders",
    .base = gcn::Color(255, 255, 255, 250),
    .check_caption = "Auto load",
    .close_right = 240,
    .place = PLACE_CORNER,
    .corner_x = 5,
    .corner_y = 5,
    .double_click = true,
    .loaded_name = current_world_shader_file,
    .auto_load = true,
    .back_to_game_on_hide = false,
    .load = load_shader,
};

} // namespace

std::unique_ptr<gui_screen> make_shaders_screen(gcn::Container *top) {
    return std::make_unique<FileListScreen>(top, SHADERS);
}
