#include "program/render_wiring.h"

#include "gui/chat_render.h"
#include "gui/hud_text.h"
#include "gui/menu_states.h"
#include "program/program_objects.h"
#include "render/render_seam.h"
#include "script/script_hooks.h"

namespace {

// The program's record: its script host (install_render_import's).
const program_objects *objects = nullptr;

} // namespace

void install_render_import(const program_objects &record) {
    objects = &record;
    const render_import_seam table = {
        .select_text_color_set = [] { use_text_colors_of_state(get_current_menu_state()); },
        .init_chat_overlay = init_chat_overlay,
        .free_chat_overlay = free_chat_overlay,
        .run_draw2d_hooks = [] { hook_draw2d(objects->scripting); },
        .run_draw3d_hooks = [] { hook_draw3d(objects->scripting); },
    };
    set_render_import(&table);
}
