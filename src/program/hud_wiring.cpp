#include "program/hud_wiring.h"

#include "core/state/seams.h"
#include "gui/chat_log.h"
#include "gui/hud_text.h"
#include "gui/menu_states.h"
#include "render/fighter_passes.h"
#include "render/render_seam.h"

void install_hud() {
    core_hud_seam hud = {};
    hud.centerprint = centerprint;
    hud.text_color = text_color;
    hud.centerprint_clear = centerprint_clear;
    hud.clear_speed_records = clear_best_top_records;
    hud.print_message = console_print;
    set_core_hud(&hud);

    render_import_seam render = render_import;
    render.select_text_color_set = [] { use_text_colors_of_state(get_current_menu_state()); };
    set_render_import(&render);
}
