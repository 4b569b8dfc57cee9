/*
 * Supplies the script import with a callable default for each slot, so script code can call
 * through the table before the real functions are installed.
 */
#include "script/script_import.h"

#include "platform/seam_table.h"

namespace {

// Designated initialisers must keep the struct's declaration order, and a slot left out here would
// be null. The 0 from download_jobs matters: it tells the caller that no line of its buffer was
// filled.
const script_import_seam import_defaults = {
    .run_command = ignore_slot,
    .echo = ignore_slot,
    .open_menu_state = ignore_slot,
    .run_menu_enter = ignore_slot,
    .export_mod = ignore_slot,
    .set_pick_disabled_fighter = ignore_slot,
    .set_camera_movement_disabled = ignore_slot,
    .spectator_name = no_object_slot<const char>,
    .download_jobs = answer_slot<0>,
    .draw_boxed_text = ignore_slot,
    .chat_line_count = answer_slot<0>,
    .chat_view_lines = answer_slot<0>,
    .chat_lines_compact = answer_slot<0>,
    .chat_lines_full = answer_slot<0>,
    .chat_line_kind = answer_slot<0>,
    .draw_chat_line = ignore_slot,
    .set_chat_geometry = ignore_slot,
    .draw_chat_lines = ignore_slot,
    .chat_input_activate = ignore_slot,
    .chat_input_deactivate = ignore_slot,
    .chat_input_is_active = answer_slot<0>,
    .chat_input_clear = ignore_slot,
};

} // namespace

SEAM_TABLE(script_import_seam, script_import, import_defaults);
