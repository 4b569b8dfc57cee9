#include "core/match/new_game.h"

#include "core/content/game_rules.h"
#include "core/content/mod_reader.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_reset.h"
#include "core/match/match_result.h"
#include "core/match/online_flow.h"
#include "core/match/restart_wait.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/record/world_snapshots.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/damage.h"
#include "core/sim/engage.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"

#include "platform/options.h"
#include "platform/string_util.h"

#include <cstring>
#include <ctime>
#include <strings.h>

enum { BEGINNER_QI_LIMIT = 19 };
enum { CAMERA_ANGLE_FIGHTER_0 = 45, CAMERA_ANGLE_FIGHTER_1 = -45 };

namespace {

// The mod of the rules that last built the world; empty at start, when init_world built the
// default world. A single blank forces the next new_game to rebuild.
char loaded_mod[RULE_TEXT_SIZE];
// 1 after a mod could not be loaded: the next new_game tries again.
int mod_load_failed;

// The names by which rules ask for the built-in world.
bool is_default_mod(const char *mod) {
    static const char *const names[] = {"classic", "default", "classic.mkm", "default.mkm"};
    if (!mod[0] || std::strcmp(mod, "0") == 0) return true;
    for (const char *name : names)
        if (strcasecmp(mod, name) == 0) return true;
    return false;
}

void copy_rules(game_rules *to, const game_rules *from) {
    if (to != from) std::memcpy(to, from, sizeof *to);
}

int clamp_fighters(int players) {
    return players < 1 ? 1 : players > FIGHTER_COUNT ? FIGHTER_COUNT : players;
}

} // namespace

int reload_mod(const char *name) {
    destroy_world();
    if (open_mod(name) != 0) {
        create_world(get_default_mod());
        mod_load_failed = 1;
        return 1;
    }
    create_world(hookup_mod_tables());
    mod_load_failed = 0;
    return 0;
}

namespace {

// The RPG world: each fighter's "custom/<name>/rpg.mkm" over the built-in fighter, the
// fighters' RPG values applied to their rows.
void create_rpg_world() {
    reset_mod_tables();
    int read = 0;
    for (int i = 0; i < get_game_state()->players; ++i)
        if (load_rpg_mod(i, get_player(i)->lower_name) == 0) ++read;
    mod_definition *definition = hookup_mod_tables();
    if (read == 0) copy_default_tables(definition);
    apply_rpg_stats(definition);
    create_world(definition);
    store_rpg_stats();
}

void restore_names(char names[FIGHTER_COUNT][PLAYER_NAME_SIZE]) {
    for (int i = 0; i < FIGHTER_COUNT; ++i) set_player_name_raw(i, names[i]);
}

// The fighters and their teams are the caller's: neither the defaults nor a mod's rules
// decide them, and the world is built for them.
void keep_fighters(game_rules *to, const game_rules *from) {
    to->players = from->players;
    to->teams = from->teams;
    std::memcpy(to->team, from->team, sizeof to->team);
}

// Builds the world for rules (already the live rules and the new-game working copy).
void rebuild_world(const new_game_options &options, game_rules *rules, bool rules_changed,
                   char names[FIGHTER_COUNT][PLAYER_NAME_SIZE]) {
    game_rules *live = get_live_rules();
    bool online = options.online;
    if (is_default_mod(rules->mod)) {
        destroy_world();
        // Leaving a named mod for the built-in world leaves its rules behind too. A kept
        // world (the blank name) was built from rules the caller stated: nothing to leave.
        // Nor does a replay's or the server's match: its NEWGAME line states the whole rule
        // set (what it leaves out already at the defaults), and those rules must hold.
        bool stated = online || get_play_context()->replay_mode != REPLAY_OFF;
        if (!stated && !is_default_mod(loaded_mod) && std::strcmp(loaded_mod, " ") != 0) {
            rules_set_defaults(0, live);
            keep_fighters(live, rules);
        }
        if (rules->rpg) {
            restore_names(names);
            create_rpg_world();
        } else {
            create_world(get_default_mod());
        }
        mod_load_failed = 0;
        copy_rules(rules, live);
        if (!online && !options.keep_freeplay_rules) copy_rules(get_freeplay_rules(), live);
        return;
    }

    // The world stands for the mod only as built: for the same number of fighters.
    bool kept = !online && !mod_load_failed && std::strcmp(rules->mod, loaded_mod) == 0 &&
                get_slots_built() == 2 * get_game_state()->players;
    if (!kept && reload_mod(rules->mod) != 0) {
        if (rules_changed)
            core_hud.print_message(format_message("Unable to load mod %s", rules->mod), MSG_INGAME);
        if (!online) {
            n_strncpyz(rules->mod, "classic", sizeof rules->mod);
            n_strncpyz(get_newgame_rules()->mod, "classic", sizeof rules->mod);
        }
    }
    if (!online && !options.keep_freeplay_rules) {
        keep_fighters(get_newgame_rules(), rules);
        copy_rules(live, get_newgame_rules());
        copy_rules(get_freeplay_rules(), get_newgame_rules());
    }
    const int32_t *marks = get_play_context()->rule_set_marks;
    const game_rules *freeplay = get_freeplay_rules();
    if (marks[RULE_GRAVITY]) std::memcpy(live->gravity, freeplay->gravity, sizeof live->gravity);
    if (marks[RULE_DQFLAG]) live->dqflag = freeplay->dqflag;
}

// Online, the fighters take the names of the queue and the match title shows; then the
// selection and the batch state for the own fighter.
void start_online_match() {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    bool replay = context->replay_mode != REPLAY_OFF;
    bool all_in = true;
    for (int i = 0; i < state->players; ++i)
        if (get_bout(i)->client_id == 0) all_in = false;
    for (int i = 0; i < state->players && !replay; ++i) {
        const bout_entry *entry = get_bout(i);
        if (all_in || entry->client_id != 0)
            set_player_name_raw(i, entry->name);
        else
            set_player_name_raw(i, default_fighter_name(i));
        if (all_in && entry->client_id == context->own_client_id &&
            option_table[OPT_BEGINNER].value && entry->record.qi >= BEGINNER_QI_LIMIT)
            option_table[OPT_BEGINNER].value = 0;
    }
    if (all_in) show_match_title();
    *get_match_result() = match_result{};
    int batch = get_live_rules()->batchframes != 0;
    if (context->own_slot >= 0) {
        choose_fighter(context->own_slot);
        if (batch) context->batch_state = BATCH_EDITING;
    } else if (batch) {
        context->batch_state = BATCH_PENDING;
    }
    if (all_in) ghost_toggle_all();
}

// The steps of new_game, in their order.

// Online play or not, the frame counter, and no ghost, snapshot or sound of the last match.
void start_match_state(bool online) {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    context->multiplayer = online ? 1 : 0;
    state->frame_counter = 0;
    set_ghost_playback(0);
    set_snapshot_playback(0);
    clear_world_snapshots();
    clear_emote_cache();
    core_sound.clear_sound_log();
    ghost_set_mode(0);
}

// The rules' fighters and teams, no winners and no losers yet.
void set_fighter_count(const game_rules *rules) {
    game_state *state = get_game_state();
    // The ghost slots follow the fighters in the four slots: one or two fighters only.
    state->players = clamp_fighters(rules->players);
    state->team_count = rules->teams;
    for (int i = 0; i < FIGHTER_COUNT; ++i) state->winners[i] = state->losers[i] = -1;
}

// No grip joint, contact joint or blood drop of the last match stays.
void clear_world_leftovers() {
    destroy_grip_joints();
    if (get_contact_group()) dJointGroupEmpty(get_contact_group());
    reset_blood();
}

// The game's flags, turn and batch state from the start.
void reset_match_flags() {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    state->game_over = 0;
    state->restart_due = RESTART_NONE;
    state->game_flags = 0;
    state->turn_counter = 0;
    context->batch_state = BATCH_OFF;
    if (context->replay_mode == REPLAY_OFF) context->title_shown_flag = 0;
    state->batch_start_frame = 0;
    core_hud.clear_speed_records();
    if (option_table[OPT_BENCHMARK].value) state->start_time = int32_t(std::time(nullptr));
}

// The world built again when the rules, the mod or online play ask for it; the fighters
// keep their names.
void rebuild_world_when_due(game_rules *rules, const new_game_options &options) {
    game_rules *live = get_live_rules();
    bool online = options.online;
    bool rules_changed = std::memcmp(rules, live, sizeof *rules) != 0;
    // A blank loaded-mod name names no mod: the world counts as changed.
    bool mod_unknown = std::strcmp(loaded_mod, " ") == 0;
    if (rules_changed || mod_unknown || mod_load_failed || rules->rpg || online) {
        char names[FIGHTER_COUNT][PLAYER_NAME_SIZE];
        for (int i = 0; i < FIGHTER_COUNT; ++i)
            std::memcpy(names[i], get_player(i)->name, PLAYER_NAME_SIZE);
        copy_rules(live, rules);
        copy_rules(get_newgame_rules(), rules);
        rebuild_world(options, rules, rules_changed, names);
        n_strncpyz(loaded_mod, options.keep_replay ? " " : rules->mod, sizeof loaded_mod);
        restore_names(names);
    }
}

// Building a world clears the slots, so the teams are set once it stands.
void set_fighter_teams(const game_rules *rules) {
    game_state *state = get_game_state();
    for (int i = 0; i < state->players; ++i) get_player(i)->team = rules->team[i];
}

// The objects, the turn's frames, the result and the wait for a restart from the start;
// online, the own fighter.
void reset_turn_state(bool online) {
    game_state *state = get_game_state();
    reset_env_objects();
    state->frames_left = 0;
    state->result_note = NOTE_NONE;
    clear_restart_wait();
    if (online) select_own_fighter();
}

// No centre message, READY, ground impact, emote or trail of the last match.
void clear_match_effects() {
    core_hud.centerprint_clear();
    forget_ready_sent();
    clear_ground_impacts();
    clear_emotes();
    core_trails.reset_trails();
}

// The fighters placed, reset, without motors and enabled, waiting for input with no fighter
// selected, and the world's forces set.
void place_fighters() {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    context->selected_fighter = -1;
    state->waiting_for_input = 1;

    engage_players();
    reset_players();
    clear_contact_records();
    for (int i = 0; i < state->players; ++i) motors_off(i);
    for (int i = 0; i < state->players; ++i) enable_player(i);
    set_world_forces();
}

// Unless the caller keeps its own: an empty replay without author or fight name, and the
// automatic camera behind the own fighter.
void clear_match_record(const new_game_options &options) {
    play_context *context = get_play_context();
    if (!options.keep_replay) {
        clear_replay();
        set_author("");
        set_fight_name("");
        if (core_camera.auto_camera_on()) {
            if (context->own_slot == 1) {
                core_camera.reset_auto_camera_default(CAMERA_ANGLE_FIGHTER_1);
                turn_alert_start();
            } else {
                core_camera.reset_auto_camera_default(CAMERA_ANGLE_FIGHTER_0);
            }
        }
    }
}

// The ghost preview stopped and, offline, due again; the turn's deadline.
void due_ghost_and_deadline(bool online) {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    if (state->ghost_mode != GHOST_OFF) ghost_stop();
    if (!online) set_ghost_choice(GHOST_ONE);
    context->turn_deadline = turn_deadline_from_now();
}

// Unless the caller keeps its own: online the queue's names and the own selection, offline
// fighter 0 selected and the game server left.
void start_play(const new_game_options &options) {
    bool online = options.online;
    if (!options.keep_replay) {
        if (online) {
            start_online_match();
        } else {
            choose_fighter(0);
            if (core_net.server_connected()) net_disconnect_reset();
        }
    }
}

// The fighters' customisations loaded; outside a replay the rules' set marks cleared.
void finish_new_game() {
    play_context *context = get_play_context();
    core_customs.reload_customs_all_players(context->multiplayer);
    if (context->replay_mode == REPLAY_OFF)
        std::memset(context->rule_set_marks, 0, sizeof context->rule_set_marks);
}

} // namespace

void new_game(game_rules *rules, new_game_options options) {
    start_match_state(options.online);
    set_fighter_count(rules);
    clear_world_leftovers();
    reset_match_flags();
    rebuild_world_when_due(rules, options);
    set_fighter_teams(rules);
    reset_turn_state(options.online);
    clear_match_effects();
    place_fighters();
    clear_match_record(options);
    due_ghost_and_deadline(options.online);
    start_play(options);
    finish_new_game();
}

void select_own_fighter() {
    play_context *context = get_play_context();
    int players = get_game_state()->players;
    for (int i = 0; i < players; ++i) {
        if (get_bout(i)->client_id == 0) {
            context->own_slot = -1;
            return;
        }
    }
    context->own_slot = get_local_player();
    if (context->own_slot >= 0) choose_fighter(context->own_slot);
}

int console_load_script(const char *text) {
    core_script.leave_game();
    return core_script.load_script(text);
}
