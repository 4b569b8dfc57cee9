#include "gui/gui_import.h"

#include "platform/seam_table.h"

namespace {

constexpr int NO_QUEUE_PLACE = -1;

const gui_import_seam import_defaults = {
    .file_list = no_object_slot,
    .refresh_file_list = answer_slot<-1>,
    .logged_in = answer_slot<0>,
    .run_console_line = ignore_slot,
    .end_program = ignore_slot,
    .refresh_room_view = ignore_slot,
    .in_fighter_queue = answer_slot<0>,
    .queue_place = answer_slot<NO_QUEUE_PLACE>,
    .money_shown = answer_slot<0>,
    .live_shout = no_object_slot,
    .editable_pick = answer_slot<0>,
    .belt_min_qi = answer_slot<int32_t{0}>,
    .spectator_name = no_object_slot,
    .end_camera_drag = ignore_slot,
};

} // namespace

gui_import_seam gui_import = import_defaults;

void set_gui_import(const gui_import_seam *table) {
    install_seam(gui_import, import_defaults, table);
}

namespace {

const seam_reset import_reset(gui_import, import_defaults);

} // namespace
