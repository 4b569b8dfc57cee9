/*
 * Hands the renderer two chat overlay functions and a lambda that reads the menu state at each
 * call, so the text colours follow the menu shown at that moment.
 */
#include "program/render_wiring.h"

#include "gui/chat/chat_render.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "render/render_seam.h"

void install_render_import() {
    const render_import_seam table = {
        .select_text_color_set = [] { use_text_colors_of_state(get_current_menu_state()); },
        .init_chat_overlay = init_chat_overlay,
        .free_chat_overlay = free_chat_overlay,
    };
    set_render_import(&table);
}
