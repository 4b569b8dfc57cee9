#include "program/program_seams.h"

#include "platform/seam_table.h"

#include "program/run_loop.h"

namespace {

void do_nothing() {}
void ignore_int(int) {}
int answer_zero() {
    return 0;
}
int answer_one() {
    return 1;
}
int answer_zero_for(int) {
    return 0;
}
void ignore_two_ints(int, int) {}
void ignore_three_ints(int, int, int) {}
template <typename T> T *make_none() {
    return nullptr;
}
template <typename T> void free_none(T *) {}

// Render.
void ignore_perspective(double) {}
void ignore_color_scale(double, double, double) {}

const program_render_seam render_defaults = {
    render_cleared_frame,     // render_frame
    ignore_perspective,       // set_perspective
    do_nothing,               // apply_world_preset
    ignore_color_scale,       // set_color_scale
    ignore_int,               // set_texture_flag
    ignore_int,               // set_shadow_flag
    make_none<texture_slots>, // create_texture_slots
    free_none<texture_slots>, // free_texture_slots
};

// Camera.
void camera_at_origin(double target[3], double eye[3]) {
    for (int i = 0; i < 3; ++i) target[i] = eye[i] = 0;
}
void ignore_camera_key(int, const double *, const double *) {}

const program_camera_seam camera_defaults = {
    ignore_three_ints, // drag_default
    ignore_two_ints,   // drag_free
    ignore_three_ints, // drag_orbital
    ignore_three_ints, // drag_shop
    ignore_int,        // update_default
    ignore_int,        // update_free
    ignore_int,        // update_orbital
    ignore_int,        // update_shop
    answer_zero,       // recording_state
    ignore_int,        // set_recording_state
    camera_at_origin,  // get_camera
    ignore_camera_key, // set_camera_key
};

// Controls.
int key_not_consumed(int, int, int, int) {
    return 0;
}
void ignore_mouse_button(int, int, int, int) {}
void ignore_pick(int, int, const double *, const double *, int, int) {}
void ignore_body_pick(int, int, const double *, const double *) {}

const program_controls_seam controls_defaults = {
    key_not_consumed,    // on_key
    ignore_mouse_button, // on_mouse_button
    ignore_pick,         // on_pick
    ignore_body_pick,    // pick_body_part
    answer_zero,         // held_camera_keys
};

// GUI.
void ignore_input(GuiManager *, const SDL_Event *) {}
void ignore_gui(GuiManager *) {}
void ignore_hud(const game_rules *, const match_result *) {}

const program_gui_seam gui_defaults = {
    make_none<GuiManager>, // create_gui
    free_none<GuiManager>, // delete_gui
    ignore_input,          // push_input
    ignore_gui,            // logic_and_draw
    make_none<menu_list>,  // create_menu_list
    free_none<menu_list>,  // free_menu_list
    answer_zero_for,       // scroll_request
    ignore_int,            // clear_scroll_request
    answer_zero,           // menu_item_count
    answer_zero,           // menu_selected_index
    do_nothing,            // menu_list_up_nowrap
    do_nothing,            // menu_list_down_nowrap
    answer_one,            // menu_shows_scene
    do_nothing,            // draw_menu_backdrop
    ignore_hud,            // draw_hud
    do_nothing,            // init_hud_text
    do_nothing,            // reset_chat_wrap_limits
    ignore_two_ints,       // open_menu_state_return
};

// Sound.
const program_sound_seam sound_defaults = {
    do_nothing,           // sound_enable
    do_nothing,           // free_sounds
    make_none<sound_log>, // create_sound_log
    free_none<sound_log>, // free_sound_log
};

// Online.
void ignore_room_slot_poll(room_slot *, int) {}
void ignore_downloader(text_ring *, mk_fork *) {}
int no_stored_login(char *user, int user_size, char *secret, int secret_size) {
    if (user && user_size > 0) user[0] = 0;
    if (secret && secret_size > 0) secret[0] = 0;
    return 1;
}

const program_online_seam online_defaults = {
    do_nothing,            // load_buddies
    do_nothing,            // clear_buddies
    make_none<room_list>,  // create_room_list
    free_none<room_list>,  // bind_room_list
    free_none<room_list>,  // destroy_room_list
    make_none<net_socket>, // create_net_socket
    free_none<net_socket>, // destroy_net_socket
    free_none<net_socket>, // net_disconnect
    make_none<room_slot>,  // create_room_slots
    ignore_room_slot_poll, // room_slot_poll
    free_none<room_slot>,  // destroy_room_slots
    ignore_downloader,     // start_customs_downloader
    do_nothing,            // stop_customs_downloader
    answer_zero,           // customs_flag
    do_nothing,            // clear_customs_flag
    answer_zero,           // flames_flag
    do_nothing,            // clear_flames_flag
    do_nothing,            // reload_custom_textures
    do_nothing,            // apply_flames
    no_stored_login,       // load_stored_login
    do_nothing,            // load_own_equipment
};

// Ghost.
const program_ghost_seam ghost_defaults = {
    answer_zero, // playback_on
    do_nothing,  // playback_step
    do_nothing,  // ghost_step
};

// POV-Ray.
int animation_not_opened(const char *) {
    return 1;
}

const program_pov_seam pov_defaults = {
    animation_not_opened, // begin_animation
    do_nothing,           // end_animation
    ignore_int,           // write_frame_case
};

// Scripts.
const program_script_seam script_defaults = {
    make_none<script_host>, // create_script_host
    free_none<script_host>, // free_script_host
    ignore_two_ints,        // hook_mouse_move
};

} // namespace

program_render_seam program_render = render_defaults;
program_camera_seam program_camera = camera_defaults;
program_controls_seam program_controls = controls_defaults;
program_gui_seam program_gui = gui_defaults;
program_sound_seam program_sound = sound_defaults;
program_online_seam program_online = online_defaults;
program_ghost_seam program_ghost = ghost_defaults;
program_pov_seam program_pov = pov_defaults;
program_script_seam program_script = script_defaults;

void set_program_render(const program_render_seam *table) {
    install_seam(program_render, render_defaults, table);
}

void set_program_camera(const program_camera_seam *table) {
    install_seam(program_camera, camera_defaults, table);
}

void set_program_controls(const program_controls_seam *table) {
    install_seam(program_controls, controls_defaults, table);
}

void set_program_gui(const program_gui_seam *table) {
    install_seam(program_gui, gui_defaults, table);
}

void set_program_sound(const program_sound_seam *table) {
    install_seam(program_sound, sound_defaults, table);
}

void set_program_online(const program_online_seam *table) {
    install_seam(program_online, online_defaults, table);
}

void set_program_ghost(const program_ghost_seam *table) {
    install_seam(program_ghost, ghost_defaults, table);
}

void set_program_pov(const program_pov_seam *table) {
    install_seam(program_pov, pov_defaults, table);
}

void set_program_script(const program_script_seam *table) {
    install_seam(program_script, script_defaults, table);
}
