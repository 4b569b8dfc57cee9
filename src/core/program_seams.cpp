/*
 * Holds the tables of function pointers through which the program calls its rendering, camera,
 * controls, GUI, sound, online, ghost, POV-Ray and script parts. Each live table starts as a copy
 * of a constant default table, whose functions mostly do nothing or give a neutral answer. A
 * set_program_ function rewrites one live table slot by slot: a null table brings back the
 * defaults, and a null slot in a given table gets its own default, so callers can call a slot
 * without a null test. An install replaces the previous one as a whole and does not merge with it.
 */
#include "program_seams.h"

#include "run_loop.h"

namespace {

// A slot of an installed table takes the given function, or the default when none is given.
template <typename F> void fill(F &slot, F given, F fallback) {
    // The three arguments must agree on F, so mixing slots of different signatures does not
    // compile. Swapping two slots of the same signature does compile, so the names in the fill
    // lists below have to match by hand.
    slot = given ? given : fallback;
}

// Shared by slots in several tables, as are the other plain defaults here: a change of behaviour
// in one of them reaches all the slots that name it.
void do_nothing() {}
void ignore_int(int) {}
// Stands behind counts, flags and states alike, where 0 reads as none or off.
int answer_zero() {
    return 0;
}
// Kept apart from answer_zero for menu_shows_scene, whose default answer is yes.
int answer_one() {
    return 1;
}
int answer_zero_for(int) {
    return 0;
}
void ignore_two_ints(int, int) {}
void ignore_three_ints(int, int, int) {}
// A create slot left on this default returns null, so its callers have to cope with a null object.
template <typename T> T *make_none() {
    return nullptr;
}
// Accepts the null that make_none returns, and releases nothing whatever it is given. A table that
// supplies a create function therefore needs to supply the matching free function too, or its
// objects are never released.
template <typename T> void free_none(T *) {}

// Render.
void ignore_perspective(double) {}
void ignore_color_scale(double, double, double) {}

// The entries are matched to the struct's members by position, not by the names beside them. A new
// member needs an entry at the same place here and a fill line in set_program_render; without the
// entry its default would be null, and so could be the live slot.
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
    // Both outputs are written, so the caller does not read unset values. Target and eye coincide,
    // so their difference gives no viewing direction.
    for (int i = 0; i < 3; ++i) target[i] = eye[i] = 0;
}
void ignore_camera_key(int, const double *, const double *) {}

// drag_free takes two ints where the other drags take three, hence its different default.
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
    // 0 for each key, which reports it as not used here.
    return 0;
}
void ignore_mouse_button(int, int, int, int) {}
void ignore_pick(int, int, const double *, const double *, int, int) {}
void ignore_body_pick(int, int, const double *, const double *) {}

// With these in place input has no effect: keys come back unused, clicks and picks are dropped,
// and no camera key counts as held.
const program_controls_seam controls_defaults = {
    key_not_consumed,    // on_key
    ignore_mouse_button, // on_mouse_button
    ignore_pick,         // on_pick
    ignore_body_pick,    // pick_body_part
    answer_zero,         // held_camera_keys
};

// GUI.
void ignore_input(GuiManager *, const SDL_Event *) {}
// The null manager from the default create_gui ends up here and in ignore_input, so neither may
// look at its pointer.
void ignore_gui(GuiManager *) {}
void ignore_hud(const game_rules *, const match_result *) {}

// menu_item_count and menu_selected_index both answer 0, so a selected index of 0 does not by
// itself mean that an item exists.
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
    // Each buffer is terminated when it has room for at least one character, so the caller can
    // read both even though the load failed. A null or zero-sized buffer is left alone.
    if (user && user_size > 0) user[0] = 0;
    if (secret && secret_size > 0) secret[0] = 0;
    // Non-zero reports that no login was loaded.
    return 1;
}

// free_none also serves bind_room_list and net_disconnect, simply because it fits their signature:
// there it means that the pointer is ignored, not that something is released.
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
    // Non-zero reports a failed open, so the caller can tell that no frames will be written.
    return 1;
}

// end_animation and write_frame_case stay callable after a refused begin_animation and do nothing.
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

// Copies of the defaults, not references to them: the set_program_ functions write here and leave
// the constant tables intact, which is what lets a null table restore them later. The defaults are
// defined further up in the same source, so they are ready when these copies are made.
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
    // With a null table t and d are the same defaults, so the fills below reset the slots. With a
    // table that sets render_frame alone, that slot takes the given function and the rest go back
    // to their defaults, even if an earlier install had set them.
    const program_render_seam &t = table ? *table : render_defaults;
    const program_render_seam &d = render_defaults;
    program_render_seam &s = program_render;
    fill(s.render_frame, t.render_frame, d.render_frame);
    fill(s.set_perspective, t.set_perspective, d.set_perspective);
    fill(s.apply_world_preset, t.apply_world_preset, d.apply_world_preset);
    fill(s.set_color_scale, t.set_color_scale, d.set_color_scale);
    fill(s.set_texture_flag, t.set_texture_flag, d.set_texture_flag);
    fill(s.set_shadow_flag, t.set_shadow_flag, d.set_shadow_flag);
    fill(s.create_texture_slots, t.create_texture_slots, d.create_texture_slots);
    fill(s.free_texture_slots, t.free_texture_slots, d.free_texture_slots);
}

// A camera mode's slots are filled independently: a table that gives drag_free but not update_free
// leaves a mode whose drags arrive and whose updates are ignored.
void set_program_camera(const program_camera_seam *table) {
    const program_camera_seam &t = table ? *table : camera_defaults;
    const program_camera_seam &d = camera_defaults;
    program_camera_seam &s = program_camera;
    fill(s.drag_default, t.drag_default, d.drag_default);
    fill(s.drag_free, t.drag_free, d.drag_free);
    fill(s.drag_orbital, t.drag_orbital, d.drag_orbital);
    fill(s.drag_shop, t.drag_shop, d.drag_shop);
    fill(s.update_default, t.update_default, d.update_default);
    fill(s.update_free, t.update_free, d.update_free);
    fill(s.update_orbital, t.update_orbital, d.update_orbital);
    fill(s.update_shop, t.update_shop, d.update_shop);
    fill(s.recording_state, t.recording_state, d.recording_state);
    fill(s.set_recording_state, t.set_recording_state, d.set_recording_state);
    // The fallback still writes both vectors, as zeros.
    fill(s.get_camera, t.get_camera, d.get_camera);
    fill(s.set_camera_key, t.set_camera_key, d.set_camera_key);
}

// Slots are settled one at a time, so a table may handle keys alone; mouse buttons and picks are
// then ignored.
void set_program_controls(const program_controls_seam *table) {
    const program_controls_seam &t = table ? *table : controls_defaults;
    const program_controls_seam &d = controls_defaults;
    program_controls_seam &s = program_controls;
    fill(s.on_key, t.on_key, d.on_key);
    fill(s.on_mouse_button, t.on_mouse_button, d.on_mouse_button);
    fill(s.on_pick, t.on_pick, d.on_pick);
    fill(s.pick_body_part, t.pick_body_part, d.pick_body_part);
    fill(s.held_camera_keys, t.held_camera_keys, d.held_camera_keys);
}

// Nothing made through the previous table is released here. A GUI or menu list that is still alive
// would later go to the new table's delete_gui or free_menu_list, so release such objects before
// switching tables.
void set_program_gui(const program_gui_seam *table) {
    const program_gui_seam &t = table ? *table : gui_defaults;
    const program_gui_seam &d = gui_defaults;
    program_gui_seam &s = program_gui;
    fill(s.create_gui, t.create_gui, d.create_gui);
    fill(s.delete_gui, t.delete_gui, d.delete_gui);
    fill(s.push_input, t.push_input, d.push_input);
    fill(s.logic_and_draw, t.logic_and_draw, d.logic_and_draw);
    fill(s.create_menu_list, t.create_menu_list, d.create_menu_list);
    fill(s.free_menu_list, t.free_menu_list, d.free_menu_list);
    fill(s.scroll_request, t.scroll_request, d.scroll_request);
    fill(s.clear_scroll_request, t.clear_scroll_request, d.clear_scroll_request);
    fill(s.menu_item_count, t.menu_item_count, d.menu_item_count);
    fill(s.menu_selected_index, t.menu_selected_index, d.menu_selected_index);
    fill(s.menu_list_up_nowrap, t.menu_list_up_nowrap, d.menu_list_up_nowrap);
    fill(s.menu_list_down_nowrap, t.menu_list_down_nowrap, d.menu_list_down_nowrap);
    // The fallback here is 1, not 0, so a table that leaves this slot null reports that the menu
    // shows the scene.
    fill(s.menu_shows_scene, t.menu_shows_scene, d.menu_shows_scene);
    fill(s.draw_menu_backdrop, t.draw_menu_backdrop, d.draw_menu_backdrop);
    fill(s.draw_hud, t.draw_hud, d.draw_hud);
    fill(s.init_hud_text, t.init_hud_text, d.init_hud_text);
    fill(s.reset_chat_wrap_limits, t.reset_chat_wrap_limits, d.reset_chat_wrap_limits);
    fill(s.open_menu_state_return, t.open_menu_state_return, d.open_menu_state_return);
}

// Changes pointers and calls none of them: an install by itself neither runs sound_enable nor
// frees sounds loaded through the previous table.
void set_program_sound(const program_sound_seam *table) {
    const program_sound_seam &t = table ? *table : sound_defaults;
    const program_sound_seam &d = sound_defaults;
    program_sound_seam &s = program_sound;
    fill(s.sound_enable, t.sound_enable, d.sound_enable);
    fill(s.free_sounds, t.free_sounds, d.free_sounds);
    fill(s.create_sound_log, t.create_sound_log, d.create_sound_log);
    fill(s.free_sound_log, t.free_sound_log, d.free_sound_log);
}

// The room list, the socket and the room slots each have a create and a destroy slot that must
// come from the same table, since the fallback for destroying releases nothing. Many slots here
// share the signature of do_nothing, so the compiler will not notice two of them being swapped.
void set_program_online(const program_online_seam *table) {
    const program_online_seam &t = table ? *table : online_defaults;
    const program_online_seam &d = online_defaults;
    program_online_seam &s = program_online;
    fill(s.load_buddies, t.load_buddies, d.load_buddies);
    fill(s.clear_buddies, t.clear_buddies, d.clear_buddies);
    fill(s.create_room_list, t.create_room_list, d.create_room_list);
    fill(s.bind_room_list, t.bind_room_list, d.bind_room_list);
    fill(s.destroy_room_list, t.destroy_room_list, d.destroy_room_list);
    fill(s.create_net_socket, t.create_net_socket, d.create_net_socket);
    fill(s.destroy_net_socket, t.destroy_net_socket, d.destroy_net_socket);
    fill(s.net_disconnect, t.net_disconnect, d.net_disconnect);
    fill(s.create_room_slots, t.create_room_slots, d.create_room_slots);
    fill(s.room_slot_poll, t.room_slot_poll, d.room_slot_poll);
    fill(s.destroy_room_slots, t.destroy_room_slots, d.destroy_room_slots);
    fill(s.start_customs_downloader, t.start_customs_downloader, d.start_customs_downloader);
    fill(s.stop_customs_downloader, t.stop_customs_downloader, d.stop_customs_downloader);
    fill(s.customs_flag, t.customs_flag, d.customs_flag);
    fill(s.clear_customs_flag, t.clear_customs_flag, d.clear_customs_flag);
    fill(s.flames_flag, t.flames_flag, d.flames_flag);
    fill(s.clear_flames_flag, t.clear_flames_flag, d.clear_flames_flag);
    fill(s.reload_custom_textures, t.reload_custom_textures, d.reload_custom_textures);
    fill(s.apply_flames, t.apply_flames, d.apply_flames);
    // Left null, this slot answers 1 and terminates both buffers, the same result as having no
    // login stored.
    fill(s.load_stored_login, t.load_stored_login, d.load_stored_login);
    fill(s.load_own_equipment, t.load_own_equipment, d.load_own_equipment);
}

// After a reset with null, playback_on answers 0 and both step slots do nothing.
void set_program_ghost(const program_ghost_seam *table) {
    const program_ghost_seam &t = table ? *table : ghost_defaults;
    const program_ghost_seam &d = ghost_defaults;
    program_ghost_seam &s = program_ghost;
    fill(s.playback_on, t.playback_on, d.playback_on);
    fill(s.playback_step, t.playback_step, d.playback_step);
    fill(s.ghost_step, t.ghost_step, d.ghost_step);
}

// A table that gives write_frame_case but no begin_animation still reports each animation as not
// opened, because the fallback answers 1.
void set_program_pov(const program_pov_seam *table) {
    const program_pov_seam &t = table ? *table : pov_defaults;
    const program_pov_seam &d = pov_defaults;
    program_pov_seam &s = program_pov;
    fill(s.begin_animation, t.begin_animation, d.begin_animation);
    fill(s.end_animation, t.end_animation, d.end_animation);
    fill(s.write_frame_case, t.write_frame_case, d.write_frame_case);
}

// hook_mouse_move takes two ints and no host, so it can be called even when create_script_host has
// returned null.
void set_program_script(const program_script_seam *table) {
    const program_script_seam &t = table ? *table : script_defaults;
    const program_script_seam &d = script_defaults;
    program_script_seam &s = program_script;
    fill(s.create_script_host, t.create_script_host, d.create_script_host);
    fill(s.free_script_host, t.free_script_host, d.free_script_host);
    fill(s.hook_mouse_move, t.hook_mouse_move, d.hook_mouse_move);
}
