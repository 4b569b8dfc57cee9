#include "program/chat_wiring.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/chat_log.h"
#include "gui/chat_render.h"
#include "platform/window/window_hooks.h"
#include "render/fonts.h"
#include "render/render_seam.h"

void install_chat() {
    render_import_seam render = render_import;
    render.init_fonts = init_font_ttf;
    render.free_fonts = free_fonts;
    render.init_chat_overlay = init_chat_overlay;
    render.free_chat_overlay = free_chat_overlay;
    set_render_import(&render);

    core_chat_seam chat = core_chat;
    chat.chat_print = chat_print;
    chat.find_chat_tab = find_chat_tab;
    chat.get_chat_tab_for_player = get_chat_tab_for_player;
    chat.set_chat_tab_type = set_chat_tab_type;
    chat.chat_clear_all = chat_clear_all;
    chat.redraw_chat = redraw_chat;
    chat.chat_tab_type = chat_tab_type;
    chat.current_chat_tab = get_chat_tab;
    chat.set_chat_tab_name = set_chat_tab_name;
    set_core_chat(&chat);

    core_hud_seam hud = core_hud;
    hud.print_message = console_print;
    set_core_hud(&hud);

    window_import_seam window = window_import;
    window.chat_relayout = chat_relayout;
    window.chat_message = [](const char *text) { console_print(text, MSG_INGAME); };
    set_window_import(&window);
}
