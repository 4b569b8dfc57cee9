// Save Replay: the typed name saves the current replay under "replay/".
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/name_dialog.h"

namespace {

// An empty name neither saves nor closes, so the dialog stays open for another try.
void save_replay(NameDialog &, const char *name) {
    if (!*name) return;
    command_savereplay(name);
    close_overlay_screens(DISPLAY_SAVE_REPLAY);
}

// Cancel closes the same display as a submitted name does, but without saving. The table is static
// because the dialog is built from it on each make_save_replay_screen() call.
const name_dialog_row SAVE_REPLAY = {
    .title = "Save Replay",
    .label = "Filename",
    .row_y = 20,
    .field_x = 120,
    .field_width = 160,
    .button_y = 80,
    .submit = "save",
    .own_title_font = false,
    .submit_as_wide = true,
    .focus_field = true,
    .cancel = [](NameDialog &) { close_overlay_screens(DISPLAY_SAVE_REPLAY); },
    .on_submit = save_replay,
};

} // namespace

std::unique_ptr<gui_screen> make_save_replay_screen(gcn::Container *top) {
    return std::make_unique<NameDialog>(top, SAVE_REPLAY);
}
