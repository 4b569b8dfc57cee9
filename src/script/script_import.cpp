#include "script/script_import.h"

#include "platform/seam_table.h"

namespace {

constexpr int FRAME_NOT_SAVED = -1;
constexpr int NOT_DONE = 1;
constexpr int NO_TEXTURE_SLOT = -1;

const script_import_seam import_defaults = {
    .run_command = ignore_slot,
    .echo = ignore_slot,
    .open_menu_state = ignore_slot,
    .run_menu_enter = ignore_slot,
    .export_mod = ignore_slot,
    .load_player = ignore_slot,
    .set_pick_disabled_fighter = ignore_slot,
    .set_camera_movement_disabled = ignore_slot,
    .modifier_state = answer_slot<0>,
    .save_frame = answer_slot<FRAME_NOT_SAVED>,
    .set_perspective = ignore_slot,
    .sound_enable = ignore_slot,
    .sound_disable = ignore_slot,
    .spectator_name = no_object_slot<const char>,
    .download_jobs = answer_slot<0>,
    .rebuild_body_textures = ignore_slot,
    .make_part_gradient = answer_slot<NOT_DONE>,
    .tint_part = ignore_slot,
    .load_part_image = answer_slot<NOT_DONE>,
    .load_part_texture = answer_slot<NOT_DONE>,
    .show_trail = ignore_slot,
    .recolour_trail = ignore_slot,
    .trail_colour = answer_slot<0>,
    .add_trail_segment = ignore_slot,
    .set_color = ignore_slot,
    .load_texture = answer_slot<NO_TEXTURE_SLOT>,
    .unload_texture = ignore_slot,
    .draw_rect = ignore_slot,
    .draw_texture_rect = ignore_slot,
    .draw_ring = ignore_slot,
    .draw_text = ignore_slot,
    .draw_boxed_text = ignore_slot,
    .draw_body_preview = ignore_slot,
    .draw_sphere = ignore_slot,
    .draw_box = ignore_slot,
    .draw_capsule = ignore_slot,
    .draw_flat_ring = ignore_slot,
    .project_to_screen = answer_slot<0>,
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

script_import_seam script_import = import_defaults;

void set_script_import(const script_import_seam *table) {
    install_seam(script_import, import_defaults, table);
}

namespace {

const seam_reset import_reset(script_import, import_defaults);

} // namespace
