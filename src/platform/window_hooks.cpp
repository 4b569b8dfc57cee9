/*
 * Holds the global table of functions that window code calls through, and keeps its slots callable
 * without null checks. The table starts as a copy of the defaults; set_window_hooks then replaces
 * the slots one by one, falling back to the default where the given table has none.
 */
#include "window_hooks.h"

namespace {

void do_nothing() {}

int no_menu_state() {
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

// Entries are matched by position, so their order must follow window_seam's fields. Many share one
// type, and swapping two of those would still compile.
const window_seam default_hooks = {
    do_nothing,         // load_sounds
    do_nothing,         // init_gl_state
    do_nothing,         // free_graphics
    do_nothing,         // init_graphics
    do_nothing,         // recreate_gui
    do_nothing,         // reload_all_customs
    no_menu_state,      // menu_state
    do_nothing,         // close_overlay_screens
    open_no_menu_state, // open_menu_state
    do_nothing,         // show_hud
    do_nothing,         // chat_relayout
    same_size,          // render_size
    no_pov_export,      // pov_write_scene
    no_chat_message,    // chat_message
};

template <typename F> F pick(F given, F fallback) {
    return given ? given : fallback;
}

} // namespace

window_seam window_hooks = default_hooks;

void set_window_hooks(const window_seam *table) {
    // A null table makes t and d the same object, which resets every slot below. An omitted slot
    // also returns to its default instead of keeping its earlier function: a table with only
    // show_hud set puts render_size back to same_size. A slot added to the seam needs its own line
    // here.
    const window_seam &t = table ? *table : default_hooks;
    const window_seam &d = default_hooks;
    window_hooks.load_sounds = pick(t.load_sounds, d.load_sounds);
    window_hooks.init_gl_state = pick(t.init_gl_state, d.init_gl_state);
    window_hooks.free_graphics = pick(t.free_graphics, d.free_graphics);
    window_hooks.init_graphics = pick(t.init_graphics, d.init_graphics);
    window_hooks.recreate_gui = pick(t.recreate_gui, d.recreate_gui);
    window_hooks.reload_all_customs = pick(t.reload_all_customs, d.reload_all_customs);
    window_hooks.menu_state = pick(t.menu_state, d.menu_state);
    window_hooks.close_overlay_screens = pick(t.close_overlay_screens, d.close_overlay_screens);
    window_hooks.open_menu_state = pick(t.open_menu_state, d.open_menu_state);
    window_hooks.show_hud = pick(t.show_hud, d.show_hud);
    window_hooks.chat_relayout = pick(t.chat_relayout, d.chat_relayout);
    window_hooks.render_size = pick(t.render_size, d.render_size);
    window_hooks.pov_write_scene = pick(t.pov_write_scene, d.pov_write_scene);
    window_hooks.chat_message = pick(t.chat_message, d.chat_message);
}
