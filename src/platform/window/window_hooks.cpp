#include "platform/window/window_hooks.h"

#include "platform/seam_table.h"

namespace {

int same_size(int window_size) {
    return window_size;
}

// With nothing installed, init_graphics answers 0, as 1 would mean missing fonts, while
// pov_write_scene answers 1 so no export counts as written.
const window_import_seam defaults = {
    .init_gl_state = ignore_slot,
    .free_graphics = ignore_slot,
    .init_graphics = answer_slot<0>,
    .recreate_gui = ignore_slot,
    .reload_all_customs = ignore_slot,
    .menu_state = answer_slot<0>, // the game screen
    .close_overlay_screens = ignore_slot,
    .open_menu_state = ignore_slot,
    .show_hud = ignore_slot,
    .chat_relayout = ignore_slot,
    .render_size = same_size,
    .pov_write_scene = answer_slot<1>, // nothing written
    .chat_message = ignore_slot,
};

} // namespace

SEAM_TABLE(window_import_seam, window_import, defaults);
