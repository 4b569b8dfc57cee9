#include "gui/gui_import.h"

#include "platform/seam_table.h"

namespace {

const gui_import_seam import_defaults = {
    .file_list = no_object_slot,
    .logged_in = answer_slot<0>,
    .run_console_line = ignore_slot,
    .refresh_room_view = ignore_slot,
};

} // namespace

gui_import_seam gui_import = import_defaults;

void set_gui_import(const gui_import_seam *table) {
    install_seam(gui_import, import_defaults, table);
}

namespace {

const seam_reset import_reset(gui_import, import_defaults);

} // namespace
