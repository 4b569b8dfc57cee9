/*
 * Supplies the fallback behaviour of the core's upward calls, so the core can run with no HUD,
 * sound, network or window behind it. Each constant table fills every slot of one seam with a
 * function that does nothing or gives a fixed answer, and the SEAM_TABLE lines at the end make a
 * live table and its setter from each. A core call goes through the live table and reaches either
 * an installed function or the default given here.
 */
#include "core/state/seams.h"

#include "platform/seam_table.h"
#include "platform/string_util.h"

#include <cstdio>

namespace {

// The plain text colour set's text colour: the set the HUD starts with.
constexpr int HUD_PLAIN_TEXT_COLOR = 77;

// No chat tab.
constexpr int NO_CHAT_TAB = -1;

// Args is deduced from the slot's pointer type, so this one template fits both nickname, which
// takes nothing, and belt_of_qi, which takes an int.
template <typename... Args> const char *no_text(Args...) {
    // The literal lives for the whole run, so a caller may keep the pointer and needs no null
    // test.
    return "";
}

// Designated initialisers must follow the order of the struct's fields, and a slot left out here
// would be null instead of callable.
const core_hud_seam hud_defaults = {
    .centerprint = ignore_slot,
    .text_color = answer_slot<HUD_PLAIN_TEXT_COLOR>,
    .centerprint_clear = ignore_slot,
    .clear_speed_records = ignore_slot,
    .print_message = ignore_slot,
};

const core_gui_seam gui_defaults = {
    .hide_display = ignore_slot,
};

const core_blood_seam blood_defaults = {
    .blood_hits_floor = ignore_slot,
    .clear_blood = ignore_slot,
};

const core_ghost_seam ghost_defaults = {
    .ghost_restart = ignore_slot,
};

// Without a script host no script loads.
const core_script_seam script_defaults = {
    .enter_frame = ignore_slot,
    .end_game = ignore_slot,
    .new_game = ignore_slot,
    .new_mp_game = ignore_slot,
    .leave_game = ignore_slot,
    .enter_freeze = ignore_slot,
    .exit_freeze = ignore_slot,
    .play = ignore_slot,
    .load_script = answer_slot<1>,
    .announce = ignore_slot,
};

const core_sound_seam sound_defaults = {
    .play_reaction_sounds = ignore_slot,
    .play_requested_sounds = ignore_slot,
    .play_match_end_sound = ignore_slot,
    .clear_sound_log = ignore_slot,
    .play_sound = ignore_slot,
    .play_fight_alert = ignore_slot,
    .sound_log_play = ignore_slot,
};

// Nothing is stored: after set_trail_colors, trail_customised still answers 0, and after
// set_trail_lifetime the lifetime still reads 0.
const core_trails_seam trails_defaults = {
    .update_trails = ignore_slot,
    .reset_trails = ignore_slot,
    .trail_customised = answer_slot<0>,
    .set_trail_colors = ignore_slot,
    .trail_lifetime = answer_slot<0>,
    .set_trail_lifetime = ignore_slot,
};

// Without a socket nothing is sent, nothing arrives and nothing is open.
const core_net_seam net_defaults = {
    .server_connected = answer_slot<0>,
    .send_line = answer_slot<-1>,
    .recv_line = answer_slot<1>,
    .close_server = answer_slot<1>,
    .disconnect_server = ignore_slot,
    .room_send = answer_slot<1>,
    .room_connect = answer_slot<1>,
    .room_close = ignore_slot,
};

const core_customs_seam customs_defaults = {
    .ground_impact_color = answer_slot<0>,
    .reload_customs_all_players = ignore_slot,
    .win_reward = answer_slot<0>,
    .clear_all_customs = ignore_slot,
};

// The two 1s differ in meaning: the automatic camera is on, but a keyframe is not in use. Its
// outputs stay unwritten, so test the result before reading them.
const core_camera_seam camera_defaults = {
    .auto_camera_on = answer_slot<1>,
    .reset_auto_camera_default = ignore_slot,
    .set_camera_key = ignore_slot,
    .clear_camera_keys = ignore_slot,
    .get_camera_key = answer_slot<1>,
    .step_recorder = ignore_slot,
};

// Both lookups answer -1, no tab, while current_chat_tab answers 0, so tab 0 counts as the one
// shown.
const core_chat_seam chat_defaults = {
    .chat_print = ignore_slot,
    .find_chat_tab = answer_slot<NO_CHAT_TAB>,
    .get_chat_tab_for_player = answer_slot<NO_CHAT_TAB>,
    .set_chat_tab_type = ignore_slot,
    .set_spectators = ignore_slot,
    .get_whisper_partner = no_text,
    .clear_whisper_partner = ignore_slot,
    .chat_clear_all = ignore_slot,
    .redraw_chat = ignore_slot,
    .chat_tab_type = answer_slot<CHAT_TAB_PLAIN>,
    .current_chat_tab = answer_slot<0>,
    .set_chat_tab_name = ignore_slot,
};

// Without a console no line from outside runs: each is refused and noted.
int refuse_remote_command(const char *text) {
    std::fprintf(stderr, "RUN refused, no console: %s\n", shown(text).text);
    // 1 tells the caller the line was refused; 0 would report it as run.
    return 1;
}

const core_console_seam console_defaults = {
    .run_remote_command = refuse_remote_command,
};

// get_server_address cannot use ignore_slot, because the caller's buffer would then keep whatever
// it held before.
void empty_text(char *buffer, int size) {
    // A size of 1 is enough for the terminator; with size 0 or a null buffer nothing is written.
    if (buffer && size > 0) buffer[0] = 0;
}

// connect_server answers 1, a failed connect, since 0 would claim a connection. The 0 of
// qi_to_next_belt reads the same as standing at the top belt.
const core_online_seam online_defaults = {
    .bout_line = ignore_slot,
    .shout_line = ignore_slot,
    .money_line = ignore_slot,
    .get_server_address = empty_text,
    .connect_server = answer_slot<1>,
    .custom_line = ignore_slot,
    .ghost_line = ignore_slot,
    .queue_customs_download = ignore_slot,
    .belt_of_qi = no_text,
    .belt_name_of_qi = no_text,
    .qi_to_next_belt = answer_slot<0>,
};

// Without a room-list service there is nothing to fetch.
const core_room_list_seam room_list_defaults = {
    .newgame_line = answer_slot<0>,
    .mulkevan_line = answer_slot<0>,
    .server_line = answer_slot<0>,
    .info_line = answer_slot<0>,
    .clients_line = answer_slot<0>,
    .desc_line = answer_slot<0>,
    .fetch = answer_slot<1>,
    .is_fetching = answer_slot<0>,
    .stop_fetch = ignore_slot,
    .allow_fetch = ignore_slot,
};

// Without a window the player is taken to be looking at the game: no alert flashes.
const core_window_seam window_defaults = {
    .has_input_focus = answer_slot<1>,
    .start_turn_alert = ignore_slot,
    .clear_turn_alert = ignore_slot,
};

// set_nickname is dropped, so nickname stays empty even after a call to it.
const core_account_seam account_defaults = {
    .nickname = no_text,
    .set_nickname = ignore_slot,
    .login_password = no_text,
};

} // namespace

// The live tables, each starting at its defaults above, with its set_core_* and its
// registration for reset_all_seams.
SEAM_TABLE(core_hud_seam, core_hud, hud_defaults);
SEAM_TABLE(core_gui_seam, core_gui, gui_defaults);
SEAM_TABLE(core_blood_seam, core_blood, blood_defaults);
SEAM_TABLE(core_ghost_seam, core_ghost, ghost_defaults);
SEAM_TABLE(core_script_seam, core_script, script_defaults);
SEAM_TABLE(core_sound_seam, core_sound, sound_defaults);
SEAM_TABLE(core_trails_seam, core_trails, trails_defaults);
SEAM_TABLE(core_net_seam, core_net, net_defaults);
SEAM_TABLE(core_customs_seam, core_customs, customs_defaults);
SEAM_TABLE(core_camera_seam, core_camera, camera_defaults);
SEAM_TABLE(core_chat_seam, core_chat, chat_defaults);
SEAM_TABLE(core_console_seam, core_console, console_defaults);
SEAM_TABLE(core_online_seam, core_online, online_defaults);
SEAM_TABLE(core_room_list_seam, core_room_list, room_list_defaults);
SEAM_TABLE(core_window_seam, core_window, window_defaults);
// A new seam needs its own line here, or the table and setter its header declares have no
// definition to link to.
SEAM_TABLE(core_account_seam, core_account, account_defaults);
