/*
 * Keeps the core's links to the subsystems above it as global tables of function pointers, and
 * gives each table a set of defaults and an installer. A call goes from the core through a slot to
 * whichever function the slot holds. An installer rewrites every slot of its table: a non-null
 * pointer is copied, while a null one, or a null table, brings back the default. Installing is
 * thus a full replacement and not a merge, so a second, partial table undoes the first. The replay
 * table stands apart, because its defaults are the core's own working functions.
 */
#include "seams.h"

#include "received_state.h"
#include "replay_file.h"
#include "replay_store.h"
#include "world_snapshots.h"

#include <cstdio>

namespace {

// The plain text colour set's text colour: the set the HUD starts with.
constexpr int HUD_PLAIN_TEXT_COLOR = 77;

// The pause argument is dropped with the rest, so while this default is in place a message does
// not halt the simulation.
void no_centerprint(int, int, int, const char *, const char *, const char *, int, int) {}

// Callers need some colour index to pass on, so this default answers with a real one, 77, and not
// with 0.
int plain_text_color() {
    return HUD_PLAIN_TEXT_COLOR;
}

} // namespace

namespace {

// A default must have exactly the parameter and return types of its slot, since C++ does not
// convert between function pointer types. That is why there are so many small empty functions
// here.
void no_centerprint_clear() {}
void no_clear_speed_records() {}
void no_print_message(const char *, int) {}

} // namespace

// The initialiser is positional: its entries must stand in the order in which core_hud_seam
// declares its slots. Function addresses are constants, so the table is filled before any
// constructor of a global object runs and can be called even from there.
core_hud_seam core_hud = {no_centerprint, plain_text_color, no_centerprint_clear,
                          no_clear_speed_records, no_print_message};

// Only the pointers are copied and table itself is not kept, so it may be a local of the caller.
// The test of table comes first in each line, which keeps a null table from being read. Example: a
// table with just text_color set installs that function and puts the other four slots back to
// their defaults, even if real functions were there before.
void set_core_hud(const core_hud_seam *table) {
    core_hud.centerprint = table && table->centerprint ? table->centerprint : no_centerprint;
    core_hud.text_color = table && table->text_color ? table->text_color : plain_text_color;
    core_hud.centerprint_clear =
        table && table->centerprint_clear ? table->centerprint_clear : no_centerprint_clear;
    core_hud.clear_speed_records =
        table && table->clear_speed_records ? table->clear_speed_records : no_clear_speed_records;
    core_hud.print_message =
        table && table->print_message ? table->print_message : no_print_message;
}

namespace {

// These defaults do not look at their pointer arguments, so a caller may pass anything while no
// blood subsystem is installed.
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
// The answer is fixed at 1. no_set_ghost_choice discards what it is given, so setting a choice of
// 3 and reading it back still gives 1 under the defaults.
int one_fighter_ghost_choice() {
    return 1;
}
void no_set_ghost_choice(int) {}
void no_set_ghost_playback(int) {}

} // namespace

core_blood_seam core_blood = {no_spawn_blood_at_body, no_spawn_blood_at_joint, no_blood_hits_floor,
                              no_apply_blood_drag, no_clear_blood};

// Slots are chosen one by one, so a test can record floor hits alone and leave the throwing of
// drops as a no-op.
void set_core_blood(const core_blood_seam *table) {
    core_blood.spawn_blood_at_body =
        table && table->spawn_blood_at_body ? table->spawn_blood_at_body : no_spawn_blood_at_body;
    core_blood.spawn_blood_at_joint = table && table->spawn_blood_at_joint
                                          ? table->spawn_blood_at_joint
                                          : no_spawn_blood_at_joint;
    core_blood.blood_hits_floor =
        table && table->blood_hits_floor ? table->blood_hits_floor : no_blood_hits_floor;
    core_blood.apply_blood_drag =
        table && table->apply_blood_drag ? table->apply_blood_drag : no_apply_blood_drag;
    core_blood.clear_blood = table && table->clear_blood ? table->clear_blood : no_clear_blood;
}

// Several neighbours share the type void () or void (int), so two entries in the wrong order would
// still compile. Check the order against the struct when a slot is added.
core_ghost_seam core_ghost = {
    no_ghost_restart,    no_ghost_stop,        no_ghost_start,    no_ghost_start_all,
    no_ghost_toggle_one, no_ghost_toggle_all,  no_ghost_set_mode, one_fighter_ghost_choice,
    no_set_ghost_choice, no_set_ghost_playback};

// ghost_choice and set_ghost_choice are separate slots. Install them together: with one real
// function and one default, a choice that is set does not come back when read.
void set_core_ghost(const core_ghost_seam *table) {
    core_ghost.ghost_restart =
        table && table->ghost_restart ? table->ghost_restart : no_ghost_restart;
    core_ghost.ghost_stop = table && table->ghost_stop ? table->ghost_stop : no_ghost_stop;
    core_ghost.ghost_start = table && table->ghost_start ? table->ghost_start : no_ghost_start;
    core_ghost.ghost_start_all =
        table && table->ghost_start_all ? table->ghost_start_all : no_ghost_start_all;
    core_ghost.ghost_toggle_one =
        table && table->ghost_toggle_one ? table->ghost_toggle_one : no_ghost_toggle_one;
    core_ghost.ghost_toggle_all =
        table && table->ghost_toggle_all ? table->ghost_toggle_all : no_ghost_toggle_all;
    core_ghost.ghost_set_mode =
        table && table->ghost_set_mode ? table->ghost_set_mode : no_ghost_set_mode;
    core_ghost.ghost_choice =
        table && table->ghost_choice ? table->ghost_choice : one_fighter_ghost_choice;
    core_ghost.set_ghost_choice =
        table && table->set_ghost_choice ? table->set_ghost_choice : no_set_ghost_choice;
    core_ghost.set_ghost_playback =
        table && table->set_ghost_playback ? table->set_ghost_playback : no_set_ghost_playback;
}

namespace {

// Ending a game through the default has no effect outside the core; the argument is ignored.
void no_enter_frame() {}
void no_end_game(int) {}

// The defaults from here to no_ground_impact_color belong to the sound, trails, net and customs
// tables further down. They have to stay above those tables, which name them in their
// initialisers.
void no_play_reaction_sounds(game_state *) {}
void no_play_requested_sounds() {}
void no_play_match_end_sound() {}

void no_update_trails() {}

// Fits the other net defaults: with no connection reported, a caller that asks first has no reason
// to try a send or a receive.
int no_server_connected() {
    return 0;
}

// Gives 0 for every argument, so the caller gets an answer without any customs being loaded.
int no_ground_impact_color(int) {
    return 0;
}

} // namespace

namespace {

// One empty function serves six hooks, from new_game to play, because they all take and return
// nothing.
void no_hook() {}
// Answers 1 for any argument, null included, since the argument is not read. No script is run.
int no_load_script(const char *) {
    return 1;
}
void no_announce(int, const char *) {}

} // namespace

// The six no_hook entries look alike, so their order cannot be read from this line; it follows the
// struct. When a slot is added in the middle of the struct, its default must go in at the same
// position here.
core_hooks_seam core_hooks = {no_enter_frame, no_end_game, no_hook, no_hook,        no_hook,
                              no_hook,        no_hook,     no_hook, no_load_script, no_announce};

// Slots are assigned by name, so this function does not depend on the order of the struct, unlike
// the initialiser above. A new slot needs a line here too, or an installed function would not
// reach it.
void set_core_hooks(const core_hooks_seam *table) {
    core_hooks.enter_frame = table && table->enter_frame ? table->enter_frame : no_enter_frame;
    core_hooks.end_game = table && table->end_game ? table->end_game : no_end_game;
    core_hooks.new_game = table && table->new_game ? table->new_game : no_hook;
    core_hooks.new_mp_game = table && table->new_mp_game ? table->new_mp_game : no_hook;
    core_hooks.leave_game = table && table->leave_game ? table->leave_game : no_hook;
    core_hooks.enter_freeze = table && table->enter_freeze ? table->enter_freeze : no_hook;
    core_hooks.exit_freeze = table && table->exit_freeze ? table->exit_freeze : no_hook;
    core_hooks.play = table && table->play ? table->play : no_hook;
    core_hooks.load_script = table && table->load_script ? table->load_script : no_load_script;
    core_hooks.announce = table && table->announce ? table->announce : no_announce;
}

namespace {

// The replay store, the snapshots and the received state are the core's own: by default
// the match frame uses them; tests may put recorders in their place.
void play_recorded_frame(int frame) {
    // The wrapper gives the slot a function of type void (int); any result of replay_play_frame is
    // dropped here.
    replay_play_frame(frame);
}

} // namespace

// These entries are working functions, so the core records and plays back without any
// installation. The two record entries are different functions: the second slot holds the one that
// records only if there is room.
core_replay_seam core_replay = {play_recorded_frame,        record_replay_frame_if_room,
                                record_replay_frame,        store_world_snapshot,
                                store_emote_cache,          first_snapshot_used,
                                set_snapshot_playback,      autosave_replay,
                                turn_state_complete,        clear_replay,
                                clear_world_snapshots,      apply_received_state,
                                apply_object_received_state};

// A null slot here means the real function and not silence. A test that wants a step left out must
// install an empty function of its own; passing null restores recording, snapshots and received
// state. In each line the name after the colon is the core's function, while the same name after
// table-> is the slot.
void set_core_replay(const core_replay_seam *table) {
    core_replay.play_frame = table && table->play_frame ? table->play_frame : play_recorded_frame;
    core_replay.record_frame_if_room = table && table->record_frame_if_room
                                           ? table->record_frame_if_room
                                           : record_replay_frame_if_room;
    core_replay.record_frame =
        table && table->record_frame ? table->record_frame : record_replay_frame;
    core_replay.store_world_snapshot =
        table && table->store_world_snapshot ? table->store_world_snapshot : store_world_snapshot;
    core_replay.store_emote_cache =
        table && table->store_emote_cache ? table->store_emote_cache : store_emote_cache;
    core_replay.first_snapshot_used =
        table && table->first_snapshot_used ? table->first_snapshot_used : first_snapshot_used;
    core_replay.set_snapshot_playback = table && table->set_snapshot_playback
                                            ? table->set_snapshot_playback
                                            : set_snapshot_playback;
    core_replay.autosave_replay =
        table && table->autosave_replay ? table->autosave_replay : autosave_replay;
    core_replay.turn_state_complete =
        table && table->turn_state_complete ? table->turn_state_complete : turn_state_complete;
    core_replay.clear_replay = table && table->clear_replay ? table->clear_replay : clear_replay;
    core_replay.clear_world_snapshots = table && table->clear_world_snapshots
                                            ? table->clear_world_snapshots
                                            : clear_world_snapshots;
    core_replay.apply_received_state =
        table && table->apply_received_state ? table->apply_received_state : apply_received_state;
    // The slot and its default have different names here: apply_received_objects falls back to
    // apply_object_received_state. The line before it handles the similarly named
    // apply_received_state, so take care not to mix them up.
    core_replay.apply_received_objects = table && table->apply_received_objects
                                             ? table->apply_received_objects
                                             : apply_object_received_state;
}

namespace {

// The remaining sound defaults; with them the core can run a match with no audio at all.
void no_clear_sound_log() {}
void no_play_sound(int, int, int, int) {}
void no_play_fight_alert() {}
void no_sound_log_play(int) {}

} // namespace

// The first three entries are defined further up, next to the frame hooks.
core_sound_seam core_sound = {
    no_play_reaction_sounds, no_play_requested_sounds, no_play_match_end_sound, no_clear_sound_log,
    no_play_sound,           no_play_fight_alert,      no_sound_log_play};

// The log slots and the playing slots are independent: a test may install sound_log_play and leave
// play_sound empty.
void set_core_sound(const core_sound_seam *table) {
    core_sound.play_reaction_sounds = table && table->play_reaction_sounds
                                          ? table->play_reaction_sounds
                                          : no_play_reaction_sounds;
    core_sound.play_requested_sounds = table && table->play_requested_sounds
                                           ? table->play_requested_sounds
                                           : no_play_requested_sounds;
    core_sound.play_match_end_sound = table && table->play_match_end_sound
                                          ? table->play_match_end_sound
                                          : no_play_match_end_sound;
    core_sound.clear_sound_log =
        table && table->clear_sound_log ? table->clear_sound_log : no_clear_sound_log;
    core_sound.play_sound = table && table->play_sound ? table->play_sound : no_play_sound;
    core_sound.play_fight_alert =
        table && table->play_fight_alert ? table->play_fight_alert : no_play_fight_alert;
    core_sound.sound_log_play =
        table && table->sound_log_play ? table->sound_log_play : no_sound_log_play;
}

namespace {

void no_reset_trails() {}
// Gives 0 for every pair of arguments, and keeps giving it after no_set_trail_colors, which stores
// nothing.
int no_trail_customised(int, int) {
    return 0;
}
void no_set_trail_colors(int, int, const float *, const float *) {}
// A lifetime set through no_set_trail_lifetime is lost, so a set of 30 followed by a read returns
// 0.
int no_trail_lifetime(int, int) {
    return 0;
}
void no_set_trail_lifetime(int, int, int) {}

} // namespace

// The initialiser mixes readers and writers, in the order of the struct; the first entry comes
// from the group above the hooks.
core_trails_seam core_trails = {no_update_trails,    no_reset_trails,   no_trail_customised,
                                no_set_trail_colors, no_trail_lifetime, no_set_trail_lifetime};

// Customisation is read through one slot and written through others, so a subsystem that stores
// trail settings should install all of them in one table.
void set_core_trails(const core_trails_seam *table) {
    core_trails.update_trails =
        table && table->update_trails ? table->update_trails : no_update_trails;
    core_trails.reset_trails = table && table->reset_trails ? table->reset_trails : no_reset_trails;
    core_trails.trail_customised =
        table && table->trail_customised ? table->trail_customised : no_trail_customised;
    core_trails.set_trail_colors =
        table && table->set_trail_colors ? table->set_trail_colors : no_set_trail_colors;
    core_trails.trail_lifetime =
        table && table->trail_lifetime ? table->trail_lifetime : no_trail_lifetime;
    core_trails.set_trail_lifetime =
        table && table->set_trail_lifetime ? table->set_trail_lifetime : no_set_trail_lifetime;
}

namespace {

// Without a socket nothing is sent, nothing arrives and nothing is open.
int no_send_line(const char *) {
    // A negative result, where the other net defaults that fail return 1. A caller that tests only
    // for 1 would miss it.
    return -1;
}
// Returns 1 without touching the buffer or the two int outputs. A caller must look at the result
// before it reads any of them, as they still hold whatever was there before the call.
int no_recv_line(char *, int, int *, int *) {
    return 1;
}
// Nonzero because there was no connection to close.
int no_close_server() {
    return 1;
}
void no_disconnect_server() {}
// Reports 1 for every room, so a line sent to a room is not mistaken for one that went out.
int no_room_send(int, const char *) {
    return 1;
}
// None of the three strings is read, and no room is opened, so no_room_close has nothing to undo.
int no_room_connect(int, const char *, const char *, const char *) {
    return 1;
}
void no_room_close(int) {}

} // namespace

// Starts with the default that reports no connection, so the table is consistent from the first
// call on: not connected, and sends that fail.
core_net_seam core_net = {no_server_connected,  no_send_line, no_recv_line,    no_close_server,
                          no_disconnect_server, no_room_send, no_room_connect, no_room_close};

// A null table takes the core offline again as far as its calls go. It closes nothing: a
// connection that is open must be closed through the old slots before they are replaced.
void set_core_net(const core_net_seam *table) {
    core_net.server_connected =
        table && table->server_connected ? table->server_connected : no_server_connected;
    core_net.send_line = table && table->send_line ? table->send_line : no_send_line;
    core_net.recv_line = table && table->recv_line ? table->recv_line : no_recv_line;
    core_net.close_server = table && table->close_server ? table->close_server : no_close_server;
    core_net.disconnect_server =
        table && table->disconnect_server ? table->disconnect_server : no_disconnect_server;
    core_net.room_send = table && table->room_send ? table->room_send : no_room_send;
    core_net.room_connect = table && table->room_connect ? table->room_connect : no_room_connect;
    core_net.room_close = table && table->room_close ? table->room_close : no_room_close;
}

namespace {

void no_reload_customs_all_players(int) {}
// A win is worth 0 for every argument until a real function is installed.
int no_win_reward(int) {
    return 0;
}

} // namespace

// The first entry is defined near the frame hooks, the other two just above.
core_customs_seam core_customs = {no_ground_impact_color, no_reload_customs_all_players,
                                  no_win_reward};

// Passing null puts back the fixed answers, so ground impacts get colour 0 and wins a reward of 0.
void set_core_customs(const core_customs_seam *table) {
    core_customs.ground_impact_color =
        table && table->ground_impact_color ? table->ground_impact_color : no_ground_impact_color;
    core_customs.reload_customs_all_players = table && table->reload_customs_all_players
                                                  ? table->reload_customs_all_players
                                                  : no_reload_customs_all_players;
    core_customs.win_reward = table && table->win_reward ? table->win_reward : no_win_reward;
}

namespace {

// Stays 0 whatever was passed to no_set_camera_mode, which keeps no state.
int automatic_camera_mode() {
    return 0;
}
void no_reset_auto_camera_default(int) {}
void no_set_camera_mode(int) {}
// The mod definition is left exactly as the caller passed it. This default and the next belong to
// core_rpg, below the camera table.
void no_apply_rpg_stats(mod_definition *) {}
void no_store_rpg_stats() {}

} // namespace

core_camera_seam core_camera = {automatic_camera_mode, no_reset_auto_camera_default,
                                no_set_camera_mode};

// camera_mode reads what set_camera_mode writes, so install both or neither; a lone setter leaves
// the core reading mode 0.
void set_core_camera(const core_camera_seam *table) {
    core_camera.camera_mode =
        table && table->camera_mode ? table->camera_mode : automatic_camera_mode;
    core_camera.reset_auto_camera_default = table && table->reset_auto_camera_default
                                                ? table->reset_auto_camera_default
                                                : no_reset_auto_camera_default;
    core_camera.set_camera_mode =
        table && table->set_camera_mode ? table->set_camera_mode : no_set_camera_mode;
}

// A separate table, so RPG stats can be installed or replaced without disturbing the camera.
core_rpg_seam core_rpg = {no_apply_rpg_stats, no_store_rpg_stats};

// Either slot may be left null: storing stats can be recorded while applying them stays a no-op.
void set_core_rpg(const core_rpg_seam *table) {
    core_rpg.apply_rpg_stats =
        table && table->apply_rpg_stats ? table->apply_rpg_stats : no_apply_rpg_stats;
    core_rpg.store_rpg_stats =
        table && table->store_rpg_stats ? table->store_rpg_stats : no_store_rpg_stats;
}

namespace {

void no_chat_print(int, const char *, int) {}
// The answer is -1 because 0 is a usable tab index, the one first_chat_tab returns. Test for a
// negative value and not for zero.
int no_chat_tab(int) {
    return -1;
}
int no_chat_tab_for_player(int, const char *) {
    return -1;
}
void no_set_chat_tab_type(int, int) {}
// The parentheses make this a pointer to rows of 32 characters. An installed function must use the
// same row width, or its type does not fit the slot.
void no_set_spectators(const char (*)[32], int) {}
// Returns a string literal and not null, so the caller can read the result without a null test and
// must not free or change it.
const char *no_whisper_partner() {
    return "";
}
void no_clear_whisper_partner() {}
// Stands in for two slots, chat_clear_all and redraw_chat.
void no_chat_update() {}
// Takes any tab number, including the -1 from a failed search, and forgets types set through
// no_set_chat_tab_type.
int plain_chat_tab_type(int) {
    return 0;
}
// Under the defaults the current tab is 0 and every search gives -1, so comparing the two never
// yields a match.
int first_chat_tab() {
    return 0;
}
void no_set_chat_tab_name(int, const char *) {}

} // namespace

// no_chat_update appears twice in a row, once for clearing and once for redrawing; both are needed
// to keep the later entries in their places.
core_chat_seam core_chat = {
    no_chat_print,     no_chat_tab,         no_chat_tab_for_player,   no_set_chat_tab_type,
    no_set_spectators, no_whisper_partner,  no_clear_whisper_partner, no_chat_update,
    no_chat_update,    plain_chat_tab_type, first_chat_tab,           no_set_chat_tab_name};

// Tabs are found, typed and named through different slots. A chat window that installs
// find_chat_tab should install the others that take a tab too, or its tab numbers go to functions
// that ignore them.
void set_core_chat(const core_chat_seam *table) {
    core_chat.chat_print = table && table->chat_print ? table->chat_print : no_chat_print;
    core_chat.find_chat_tab = table && table->find_chat_tab ? table->find_chat_tab : no_chat_tab;
    core_chat.get_chat_tab_for_player = table && table->get_chat_tab_for_player
                                            ? table->get_chat_tab_for_player
                                            : no_chat_tab_for_player;
    core_chat.set_chat_tab_type =
        table && table->set_chat_tab_type ? table->set_chat_tab_type : no_set_chat_tab_type;
    core_chat.set_spectators =
        table && table->set_spectators ? table->set_spectators : no_set_spectators;
    core_chat.get_whisper_partner =
        table && table->get_whisper_partner ? table->get_whisper_partner : no_whisper_partner;
    core_chat.clear_whisper_partner = table && table->clear_whisper_partner
                                          ? table->clear_whisper_partner
                                          : no_clear_whisper_partner;
    core_chat.chat_clear_all =
        table && table->chat_clear_all ? table->chat_clear_all : no_chat_update;
    core_chat.redraw_chat = table && table->redraw_chat ? table->redraw_chat : no_chat_update;
    core_chat.chat_tab_type =
        table && table->chat_tab_type ? table->chat_tab_type : plain_chat_tab_type;
    core_chat.current_chat_tab =
        table && table->current_chat_tab ? table->current_chat_tab : first_chat_tab;
    core_chat.set_chat_tab_name =
        table && table->set_chat_tab_name ? table->set_chat_tab_name : no_set_chat_tab_name;
}

namespace {

// Without a console no line from outside runs: each is refused and noted.
int refuse_remote_command(const char *text) {
    // A null text is printed as an empty one, since giving null to %s is undefined. The text is
    // passed as an argument and not as the format, so a percent sign in it is printed literally.
    std::fprintf(stderr, "RUN refused, no console: %s\n", text ? text : "");
    return 1;
}

// Unlike the refusal above, this default leaves no trace: the file is not opened and nothing is
// printed.
void no_exec_command_file(const char *) {}

void no_set_camera_key(int, const double *, const double *) {}
void no_clear_camera_keys() {}
// Remains 0 after no_set_recording_state, so under the defaults a recording never appears to
// start.
int no_recording_state() {
    return 0;
}
void no_set_recording_state(int) {}
// Agrees with no_set_camera_key, which stores no key: after any number of keys set, the answer is
// still 0.
int no_camera_keys() {
    return 0;
}
void no_build_camera_path() {}

} // namespace

// Until a console is installed, remote lines are refused and not silently dropped.
core_console_seam core_console = {refuse_remote_command, no_exec_command_file};

// A null table brings the refusal back, so taking the console away also stops remote lines from
// running.
void set_core_console(const core_console_seam *table) {
    core_console.run_remote_command =
        table && table->run_remote_command ? table->run_remote_command : refuse_remote_command;
    core_console.exec_command_file =
        table && table->exec_command_file ? table->exec_command_file : no_exec_command_file;
}

// Keys and recording state share one table, since the same subsystem has to answer for both.
core_keyframes_seam core_keyframes = {no_set_camera_key,  no_clear_camera_keys,
                                      no_recording_state, no_set_recording_state,
                                      no_camera_keys,     no_build_camera_path};

// has_camera_keys and build_camera_path rely on keys stored through set_camera_key, so these slots
// belong together when real functions go in.
void set_core_keyframes(const core_keyframes_seam *table) {
    core_keyframes.set_camera_key =
        table && table->set_camera_key ? table->set_camera_key : no_set_camera_key;
    core_keyframes.clear_camera_keys =
        table && table->clear_camera_keys ? table->clear_camera_keys : no_clear_camera_keys;
    core_keyframes.recording_state =
        table && table->recording_state ? table->recording_state : no_recording_state;
    core_keyframes.set_recording_state =
        table && table->set_recording_state ? table->set_recording_state : no_set_recording_state;
    core_keyframes.has_camera_keys =
        table && table->has_camera_keys ? table->has_camera_keys : no_camera_keys;
    core_keyframes.build_camera_path =
        table && table->build_camera_path ? table->build_camera_path : no_build_camera_path;
}

namespace {

// Shared by the shout, money and ghost line slots, which take nothing but the text. Bout and
// custom lines also carry numbers and need defaults of their own.
void no_line(const char *) {}
void no_bout_line(int, const char *) {}
// The buffer is an output, so leaving it alone would let the caller read stale bytes. One
// terminator is enough to make it a valid string, and a size of 1 has room for it. With a null
// buffer or a size of 0 or less nothing is written.
void no_server_address(char *buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
}
// Returns 1 for every address and port, as no_room_connect does for rooms.
int no_connect_server(const char *, int) {
    return 1;
}
void no_custom_line(int, int, const char *) {}
void no_queue_customs_download(int, const char *) {}
// Serves both belt_of_qi and belt_name_of_qi. The result is a literal and not null, so it can be
// printed directly.
const char *no_belt(int) {
    return "";
}
int no_qi_to_next_belt(int) {
    return 0;
}

} // namespace

// no_line fills the second, third and seventh places and no_belt the ninth and tenth. The compiler
// cannot tell such entries apart, so count the places when the struct changes.
core_online_seam core_online = {
    no_bout_line,      no_line,        no_line,           no_server_address,
    no_connect_server, no_custom_line, no_line,           no_queue_customs_download,
    no_belt,           no_belt,        no_qi_to_next_belt};

// The three slots that share no_line are still set separately: installing shout_line leaves
// money_line and ghost_line on the default.
void set_core_online(const core_online_seam *table) {
    core_online.bout_line = table && table->bout_line ? table->bout_line : no_bout_line;
    core_online.shout_line = table && table->shout_line ? table->shout_line : no_line;
    core_online.money_line = table && table->money_line ? table->money_line : no_line;
    core_online.get_server_address =
        table && table->get_server_address ? table->get_server_address : no_server_address;
    core_online.connect_server =
        table && table->connect_server ? table->connect_server : no_connect_server;
    core_online.custom_line = table && table->custom_line ? table->custom_line : no_custom_line;
    core_online.ghost_line = table && table->ghost_line ? table->ghost_line : no_line;
    core_online.queue_customs_download = table && table->queue_customs_download
                                             ? table->queue_customs_download
                                             : no_queue_customs_download;
    core_online.belt_of_qi = table && table->belt_of_qi ? table->belt_of_qi : no_belt;
    core_online.belt_name_of_qi =
        table && table->belt_name_of_qi ? table->belt_name_of_qi : no_belt;
    core_online.qi_to_next_belt =
        table && table->qi_to_next_belt ? table->qi_to_next_belt : no_qi_to_next_belt;
}

namespace {

// Six line slots share this function. The result is 0 whatever the line holds, and the line is not
// read.
int no_room_line(int, const char *) {
    return 0;
}
// Without a room-list service there is nothing to fetch.
int no_room_list_fetch() {
    // The result is 1 while not_fetching goes on reporting 0, so a caller that waits for a fetch
    // to finish does not wait for one that never began.
    return 1;
}
int not_fetching() {
    return 0;
}

} // namespace

// Six equal entries for the line slots, then the two for fetching.
core_room_list_seam core_room_list = {no_room_line, no_room_line, no_room_line,       no_room_line,
                                      no_room_line, no_room_line, no_room_list_fetch, not_fetching};

// fetch and is_fetching describe one operation, so install them as a pair; a real fetch with the
// default is_fetching would look finished at once.
void set_core_room_list(const core_room_list_seam *table) {
    core_room_list.newgame_line = table && table->newgame_line ? table->newgame_line : no_room_line;
    core_room_list.mulkevan_line =
        table && table->mulkevan_line ? table->mulkevan_line : no_room_line;
    core_room_list.server_line = table && table->server_line ? table->server_line : no_room_line;
    core_room_list.info_line = table && table->info_line ? table->info_line : no_room_line;
    core_room_list.clients_line = table && table->clients_line ? table->clients_line : no_room_line;
    core_room_list.desc_line = table && table->desc_line ? table->desc_line : no_room_line;
    core_room_list.fetch = table && table->fetch ? table->fetch : no_room_list_fetch;
    core_room_list.is_fetching = table && table->is_fetching ? table->is_fetching : not_fetching;
}

namespace {

// Without a window the player is taken to be looking at the game: no alert flashes.
int focused() {
    return 1;
}
// Used both for starting and for clearing the turn alert.
void no_window_alert() {}
void no_hide_display(int) {}

} // namespace

// The second and third entries are the same function, for the start and the clear of the alert.
core_window_seam core_window = {focused, no_window_alert, no_window_alert, no_hide_display};

// A test of alerts has to install has_input_focus as well, as the default reports 1 on every call.
void set_core_window(const core_window_seam *table) {
    core_window.has_input_focus =
        table && table->has_input_focus ? table->has_input_focus : focused;
    core_window.start_turn_alert =
        table && table->start_turn_alert ? table->start_turn_alert : no_window_alert;
    core_window.clear_turn_alert =
        table && table->clear_turn_alert ? table->clear_turn_alert : no_window_alert;
    core_window.hide_display = table && table->hide_display ? table->hide_display : no_hide_display;
}

namespace {

// Shared by nickname and login_password. The literal outlives every caller and must not be
// modified.
const char *no_account_text() {
    return "";
}
// The name is dropped, so no_account_text gives the same answer before and after.
void no_set_nickname(const char *) {}

} // namespace

core_account_seam core_account = {no_account_text, no_set_nickname, no_account_text};

// nickname and set_nickname should come from the same account code, or a new name is not seen by
// the next read.
void set_core_account(const core_account_seam *table) {
    core_account.nickname = table && table->nickname ? table->nickname : no_account_text;
    core_account.set_nickname =
        table && table->set_nickname ? table->set_nickname : no_set_nickname;
    core_account.login_password =
        table && table->login_password ? table->login_password : no_account_text;
}
