#include "platform/window/window_hooks.h"

#include "platform/seam_table.h"

namespace {

void do_nothing() {}

int answer_zero() {
    return 0;
}

void open_no_menu_state(int) {}

int same_size(int window_size) {
    return window_size;
}

int no_pov_export(const char *) {
    return 1;
}

void no_chat_message(const char *) {}

const window_seam default_hooks = {
    do_nothing,         // load_sounds
    do_nothing,         // init_gl_state
    do_nothing,         // free_graphics
    answer_zero,        // init_graphics
    do_nothing,         // recreate_gui
    do_nothing,         // reload_all_customs
    answer_zero,        // menu_state
    do_nothing,         // close_overlay_screens
    open_no_menu_state, // open_menu_state
    do_nothing,         // show_hud
    do_nothing,         // chat_relayout
    same_size,          // render_size
    no_pov_export,      // pov_write_scene
    no_chat_message,    // chat_message
};

} // namespace

window_seam window_hooks = default_hooks;

void set_window_hooks(const window_seam *table) {
    install_seam(window_hooks, default_hooks, table);
}
