/*
 * Gives the console's four upward tables their fallback answers, so a command can call any slot
 * before a provider is installed. Actions are ignored and queries return a fixed value. Each
 * SEAM_TABLE line at the end ties one table to its defaults, which must be defined above it.
 */
#include "gui/console/console_seams.h"

#include "platform/seam_table.h"

namespace {

// The rows a chat tab shows at first.
constexpr int CHAT_VIEW_LINES_AT_FIRST = 5;

const char *no_name(int) {
    return "";
}

// open_tab answers -1, the same as when all tabs are open, so a caller takes its no-free-tab path.
const console_gui_seam gui_defaults = {
    .print = ignore_slot,
    .set_view_lines = ignore_slot,
    .view_lines = answer_slot<CHAT_VIEW_LINES_AT_FIRST>,
    .close_tab = ignore_slot,
    .open_tab = answer_slot<-1>,
    .select_tab = ignore_slot,
    .set_tab_caption = ignore_slot,
    .tab_name = no_name,
    .quit = ignore_slot,
    .request_resize = ignore_slot,
};

// 1 is the failure answer, so without a renderer these requests never pass for done.
const console_render_seam render_defaults = {
    .video_reset = ignore_slot,
    .set_world_shader = answer_slot<1>,
    .load_world_shader = answer_slot<1>,
    .write_pov_scene = answer_slot<1>,
};

const console_online_seam online_defaults = {
    .store_login = answer_slot<1>,
};

const console_script_seam script_defaults = {
    .remove_hooks = ignore_slot,
};

} // namespace

SEAM_TABLE(console_gui_seam, console_gui, gui_defaults);
SEAM_TABLE(console_render_seam, console_render, render_defaults);
SEAM_TABLE(console_online_seam, console_online, online_defaults);
SEAM_TABLE(console_script_seam, console_script, script_defaults);
