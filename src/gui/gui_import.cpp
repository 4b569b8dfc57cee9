/*
 * Holds the one table through which the GUI calls the program above it. The table starts as a copy
 * of the defaults, and installing another replaces it slot by slot, with defaults filling the
 * gaps. Callers can therefore call through gui_import without testing a slot for null.
 */
#include "gui/gui_import.h"

#include "platform/seam_table.h"

namespace {

constexpr int NO_QUEUE_PLACE = -1;

void empty_text(char *buffer, int size) {
    // A capacity of 0 leaves no room even for the terminator, so nothing is written.
    if (size > 0) buffer[0] = '\0';
}

// Both buffers are emptied before the 1 is returned, so a caller that ignores the result still
// reads terminated text.
int no_stored_login(char *user, int user_size, char *secret, int secret_size) {
    empty_text(user, user_size);
    empty_text(secret, secret_size);
    return 1;
}

// Slots that return text without a null case answer "", while live_shout and spectator_name answer
// null for no entry.
const gui_import_seam import_defaults = {
    .file_list = no_object_slot,
    .refresh_file_list = answer_slot<-1>,
    .logged_in = answer_slot<0>,
    .set_logged_in = ignore_slot,
    .hook_console = answer_slot<0>, // every line goes into the log
    .run_draw2d_hooks = ignore_slot,
    .run_draw3d_hooks = ignore_slot,
    .end_program = ignore_slot,
    .http_login = answer_slot<1>,
    .login_reply = [] { return ""; },
    .register_account = answer_slot<1>,
    .register_status = [](int) { return ""; },
    .store_login = answer_slot<1>,
    .load_stored_login = no_stored_login,
    .set_login_password = ignore_slot,
    .reload_custom_textures = ignore_slot,
    .forum_address = empty_text,
    .room_count = answer_slot<0>,
    .room_order = answer_slot<1>,
    .room_order_changed = answer_slot<0>,
    .room_record = answer_slot<1>,
    .toggle_room_sort = ignore_slot,
    .flame_cache_count = answer_slot<0>,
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
