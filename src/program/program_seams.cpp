/*
 * Holds three tables of function pointers through which the program calls its subsystems. Each
 * table starts as a copy of its constant defaults, is changed through its setter by install_seam,
 * and is registered at static initialisation so that reset_all_seams can restore it. Callers can
 * use a slot at once, with no test for null.
 */
#include "program/program_seams.h"

#include "platform/seam_table.h"

namespace {

const program_controls_seam controls_defaults = {
    .on_key = answer_slot<0>, // not consumed
    .on_mouse_button = ignore_slot,
    .on_pick = ignore_slot,
    .pick_body_part = ignore_slot,
    .held_camera_keys = answer_slot<0>,
};

// The create slots give null and the counts give 0, so without a GUI there is no object to free
// and no menu item to select.
const program_gui_seam gui_defaults = {
    .create_gui = no_object_slot,
    .delete_gui = ignore_slot,
    .push_input = ignore_slot,
    .logic_and_draw = ignore_slot,
    .create_menu_list = no_object_slot,
    .free_menu_list = ignore_slot,
    .scroll_request = answer_slot<0>,
    .clear_scroll_request = ignore_slot,
    .menu_item_count = answer_slot<0>,
    .menu_selected_index = answer_slot<0>,
    .menu_list_up_nowrap = ignore_slot,
    .menu_list_down_nowrap = ignore_slot,
    .menu_shows_scene = answer_slot<1>,
    .draw_menu_backdrop = ignore_slot,
    .draw_hud = ignore_slot,
    .init_hud_text = ignore_slot,
    .reset_chat_wrap_limits = ignore_slot,
    .open_menu_state_return = ignore_slot,
    .set_menu_state = ignore_slot,
    .menu_back = ignore_slot,
    .submit_chat_input = ignore_slot,
    .set_chat_input_text = ignore_slot,
    .text_field_focused = answer_slot<0>,
};

// Success is 0 for the first two slots, so their default of 1 keeps a caller from taking an absent
// stream for an open or finished file.
const program_pov_seam pov_defaults = {
    .begin_animation = answer_slot<1>, // not opened
    .end_animation = answer_slot<1>,   // nothing written
    .write_frame_case = ignore_slot,
};

} // namespace

program_controls_seam program_controls = controls_defaults;
program_gui_seam program_gui = gui_defaults;
program_pov_seam program_pov = pov_defaults;

// Slots are not merged with an earlier installation: a table that sets only on_key puts the other
// four slots back to their defaults.
void set_program_controls(const program_controls_seam *table) {
    install_seam(program_controls, controls_defaults, table);
}

void set_program_gui(const program_gui_seam *table) {
    install_seam(program_gui, gui_defaults, table);
}

void set_program_pov(const program_pov_seam *table) {
    install_seam(program_pov, pov_defaults, table);
}

namespace {

// Each table above, registered for reset_all_seams.
const seam_reset controls_reset(program_controls, controls_defaults);
const seam_reset gui_reset(program_gui, gui_defaults);
const seam_reset pov_reset(program_pov, pov_defaults);

} // namespace
