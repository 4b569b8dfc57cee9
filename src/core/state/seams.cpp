#include "core/state/seams.h"

#include "platform/seam_table.h"

#include <cstdio>

namespace {

// The plain text colour set's text colour: the set the HUD starts with.
constexpr int HUD_PLAIN_TEXT_COLOR = 77;

void no_centerprint(int, int, int, const char *, const char *, const char *, int, int) {}

int plain_text_color() {
    return HUD_PLAIN_TEXT_COLOR;
}

} // namespace

namespace {

void no_centerprint_clear() {}
void no_clear_speed_records() {}
void no_print_message(const char *, int) {}

} // namespace

const core_hud_seam hud_defaults = {no_centerprint, plain_text_color, no_centerprint_clear,
                                    no_clear_speed_records, no_print_message};
core_hud_seam core_hud = hud_defaults;

void set_core_hud(const core_hud_seam *table) {
    install_seam(core_hud, hud_defaults, table);
}

namespace {

void no_spawn_blood_at_body(int, int, const double *, const double *, double, double) {}
void no_spawn_blood_at_joint(int, int, double, double, double, const double *) {}
void no_blood_hits_floor(int, double) {}
void no_apply_blood_drag() {}
void no_clear_blood() {}
void no_ghost_restart(int) {}
void no_ghost_stop() {}
void no_ghost_start(int) {}
void no_ghost_start_all() {}
void no_ghost_toggle_one() {}
void no_ghost_toggle_all() {}
void no_ghost_set_mode(int) {}
int one_fighter_ghost_choice() {
    return 1;
}
void no_set_ghost_choice(int) {}
void no_set_ghost_playback(int) {}

} // namespace

const core_blood_seam blood_defaults = {no_spawn_blood_at_body, no_spawn_blood_at_joint,
                                        no_blood_hits_floor, no_apply_blood_drag, no_clear_blood};
core_blood_seam core_blood = blood_defaults;

void set_core_blood(const core_blood_seam *table) {
    install_seam(core_blood, blood_defaults, table);
}

const core_ghost_seam ghost_defaults = {
    no_ghost_restart,    no_ghost_stop,        no_ghost_start,    no_ghost_start_all,
    no_ghost_toggle_one, no_ghost_toggle_all,  no_ghost_set_mode, one_fighter_ghost_choice,
    no_set_ghost_choice, no_set_ghost_playback};
core_ghost_seam core_ghost = ghost_defaults;

void set_core_ghost(const core_ghost_seam *table) {
    install_seam(core_ghost, ghost_defaults, table);
}

namespace {

void no_enter_frame() {}
void no_end_game(int) {}

void no_play_reaction_sounds(game_state *) {}
void no_play_requested_sounds() {}
void no_play_match_end_sound() {}

void no_update_trails() {}

int no_server_connected() {
    return 0;
}

int no_ground_impact_color(int) {
    return 0;
}

} // namespace

namespace {

void no_hook() {}
int no_load_script(const char *) {
    return 1;
}
void no_announce(int, const char *) {}

} // namespace

const core_hooks_seam hooks_defaults = {no_enter_frame, no_end_game, no_hook, no_hook,
                                        no_hook,        no_hook,     no_hook, no_hook,
                                        no_load_script, no_announce};
core_hooks_seam core_hooks = hooks_defaults;

void set_core_hooks(const core_hooks_seam *table) {
    install_seam(core_hooks, hooks_defaults, table);
}

namespace {

void no_clear_sound_log() {}
void no_play_sound(int, int, int, int) {}
void no_play_fight_alert() {}
void no_sound_log_play(int) {}

} // namespace

const core_sound_seam sound_defaults = {
    no_play_reaction_sounds, no_play_requested_sounds, no_play_match_end_sound, no_clear_sound_log,
    no_play_sound,           no_play_fight_alert,      no_sound_log_play};
core_sound_seam core_sound = sound_defaults;

void set_core_sound(const core_sound_seam *table) {
    install_seam(core_sound, sound_defaults, table);
}

namespace {

void no_reset_trails() {}
int no_trail_customised(int, int) {
    return 0;
}
void no_set_trail_colors(int, int, const float *, const float *) {}
int no_trail_lifetime(int, int) {
    return 0;
}
void no_set_trail_lifetime(int, int, int) {}

} // namespace

const core_trails_seam trails_defaults = {no_update_trails,    no_reset_trails,
                                          no_trail_customised, no_set_trail_colors,
                                          no_trail_lifetime,   no_set_trail_lifetime};
core_trails_seam core_trails = trails_defaults;

void set_core_trails(const core_trails_seam *table) {
    install_seam(core_trails, trails_defaults, table);
}

namespace {

// Without a socket nothing is sent, nothing arrives and nothing is open.
int no_send_line(const char *) {
    return -1;
}
int no_recv_line(char *, int, int *, int *) {
    return 1;
}
int no_close_server() {
    return 1;
}
void no_disconnect_server() {}
int no_room_send(int, const char *) {
    return 1;
}
int no_room_connect(int, const char *, const char *, const char *) {
    return 1;
}
void no_room_close(int) {}

} // namespace

const core_net_seam net_defaults = {no_server_connected, no_send_line,         no_recv_line,
                                    no_close_server,     no_disconnect_server, no_room_send,
                                    no_room_connect,     no_room_close};
core_net_seam core_net = net_defaults;

void set_core_net(const core_net_seam *table) {
    install_seam(core_net, net_defaults, table);
}

namespace {

void no_reload_customs_all_players(int) {}
int no_win_reward(int) {
    return 0;
}
void no_clear_all_customs() {}

} // namespace

const core_customs_seam customs_defaults = {no_ground_impact_color, no_reload_customs_all_players,
                                            no_win_reward, no_clear_all_customs};
core_customs_seam core_customs = customs_defaults;

void set_core_customs(const core_customs_seam *table) {
    install_seam(core_customs, customs_defaults, table);
}

namespace {

int automatic_camera_mode() {
    return 0;
}
void no_reset_auto_camera_default(int) {}
void no_apply_rpg_stats(mod_definition *) {}
void no_store_rpg_stats() {}

} // namespace

const core_camera_seam camera_defaults = {automatic_camera_mode, no_reset_auto_camera_default};
core_camera_seam core_camera = camera_defaults;

void set_core_camera(const core_camera_seam *table) {
    install_seam(core_camera, camera_defaults, table);
}

const core_rpg_seam rpg_defaults = {no_apply_rpg_stats, no_store_rpg_stats};
core_rpg_seam core_rpg = rpg_defaults;

void set_core_rpg(const core_rpg_seam *table) {
    install_seam(core_rpg, rpg_defaults, table);
}

namespace {

void no_chat_print(int, const char *, int) {}
int no_chat_tab(int) {
    return -1;
}
int no_chat_tab_for_player(int, const char *) {
    return -1;
}
void no_set_chat_tab_type(int, int) {}
void no_set_spectators(const char (*)[32], int) {}
const char *no_whisper_partner() {
    return "";
}
void no_clear_whisper_partner() {}
void no_chat_update() {}
int plain_chat_tab_type(int) {
    return 0;
}
int first_chat_tab() {
    return 0;
}
void no_set_chat_tab_name(int, const char *) {}

} // namespace

const core_chat_seam chat_defaults = {
    no_chat_print,     no_chat_tab,         no_chat_tab_for_player,   no_set_chat_tab_type,
    no_set_spectators, no_whisper_partner,  no_clear_whisper_partner, no_chat_update,
    no_chat_update,    plain_chat_tab_type, first_chat_tab,           no_set_chat_tab_name};
core_chat_seam core_chat = chat_defaults;

void set_core_chat(const core_chat_seam *table) {
    install_seam(core_chat, chat_defaults, table);
}

namespace {

// Without a console no line from outside runs: each is refused and noted.
int refuse_remote_command(const char *text) {
    std::fprintf(stderr, "RUN refused, no console: %s\n", text ? text : "");
    return 1;
}

void no_exec_command_file(const char *) {}

void no_set_camera_key(int, const double *, const double *) {}
void no_clear_camera_keys() {}
void no_step_recorder() {}
int no_camera_key(int, int *, double *, double *) {
    return 1;
}

} // namespace

const core_console_seam console_defaults = {refuse_remote_command, no_exec_command_file};
core_console_seam core_console = console_defaults;

void set_core_console(const core_console_seam *table) {
    install_seam(core_console, console_defaults, table);
}

const core_keyframes_seam keyframes_defaults = {no_set_camera_key, no_clear_camera_keys,
                                                no_camera_key, no_step_recorder};
core_keyframes_seam core_keyframes = keyframes_defaults;

void set_core_keyframes(const core_keyframes_seam *table) {
    install_seam(core_keyframes, keyframes_defaults, table);
}

namespace {

void no_line(const char *) {}
void no_bout_line(int, const char *) {}
void no_server_address(char *buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
}
int no_connect_server(const char *, int) {
    return 1;
}
void no_custom_line(int, int, const char *) {}
void no_queue_customs_download(int, const char *) {}
const char *no_belt(int) {
    return "";
}
int no_qi_to_next_belt(int) {
    return 0;
}

} // namespace

const core_online_seam online_defaults = {
    no_bout_line,      no_line,        no_line,           no_server_address,
    no_connect_server, no_custom_line, no_line,           no_queue_customs_download,
    no_belt,           no_belt,        no_qi_to_next_belt};
core_online_seam core_online = online_defaults;

void set_core_online(const core_online_seam *table) {
    install_seam(core_online, online_defaults, table);
}

namespace {

int no_room_line(int, const char *) {
    return 0;
}
// Without a room-list service there is nothing to fetch.
int no_room_list_fetch() {
    return 1;
}
int not_fetching() {
    return 0;
}

} // namespace

const core_room_list_seam room_list_defaults = {no_room_line,       no_room_line, no_room_line,
                                                no_room_line,       no_room_line, no_room_line,
                                                no_room_list_fetch, not_fetching};
core_room_list_seam core_room_list = room_list_defaults;

void set_core_room_list(const core_room_list_seam *table) {
    install_seam(core_room_list, room_list_defaults, table);
}

namespace {

// Without a window the player is taken to be looking at the game: no alert flashes.
int focused() {
    return 1;
}
void no_window_alert() {}
void no_hide_display(int) {}

} // namespace

const core_window_seam window_defaults = {focused, no_window_alert, no_window_alert,
                                          no_hide_display};
core_window_seam core_window = window_defaults;

void set_core_window(const core_window_seam *table) {
    install_seam(core_window, window_defaults, table);
}

namespace {

const char *no_account_text() {
    return "";
}
void no_set_nickname(const char *) {}

} // namespace

const core_account_seam account_defaults = {no_account_text, no_set_nickname, no_account_text};
core_account_seam core_account = account_defaults;

void set_core_account(const core_account_seam *table) {
    install_seam(core_account, account_defaults, table);
}
