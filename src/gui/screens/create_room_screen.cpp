// Create Room: the typed name is the room joined through the lobby.
#include "gui/console/console_commands.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/name_dialog.h"

namespace {

// The name is handed to the join command before the dialog is hidden. Closing state 1 then hides
// the multiplayer screen and toggles the HUD; closing state 15 hides the main menu and leaves
// state 0 with world picking on.
void create_room(NameDialog &dialog, const char *name) {
    command_join(name);
    dialog.hide();
    close_menu_state(MENU_STATE_MULTIPLAYER);
    close_menu_state(MENU_STATE_MAIN);
}

const name_dialog_row CREATE_ROOM = {
    .title = "Create Room",
    .label = "Room Name:",
    .row_y = 10,
    .field_x = 150,
    .field_width = 120,
    .button_y = 50,
    .submit = "create",
    .own_title_font = true,
    .submit_as_wide = false,
    .focus_field = false,
    .cancel = [](NameDialog &dialog) { dialog.hide(); },
    .on_submit = create_room,
};

} // namespace

std::unique_ptr<gui_screen> make_create_room_screen(gcn::Container *top) {
    return std::make_unique<NameDialog>(top, CREATE_ROOM);
}
