/*
 * Gives the GUI's import table its defaults, so screens can call any slot before the program
 * installs real functions.
 */
#include "gui/base/gui_import.h"

#include "platform/seam_table.h"

namespace {

// refresh_file_list answers -1, an unreadable folder, because 0 would mean an empty one.
const gui_import_seam import_defaults = {
    .file_list = no_object_slot,
    .refresh_file_list = answer_slot<-1>,
    .hook_console = answer_slot<0>, // every line goes into the log
    .run_draw2d_hooks = ignore_slot,
    .run_draw3d_hooks = ignore_slot,
    .end_program = ignore_slot,
    .set_login_password = ignore_slot,
    .editable_pick = answer_slot<0>,
    .spectator_name = no_object_slot,
    .end_camera_drag = ignore_slot,
};

} // namespace

SEAM_TABLE(gui_import_seam, gui_import, import_defaults);
