// The state of the match and of what surrounds it: two static records that every subsystem
// reads through the accessors below. Main-thread data.
#pragma once

#include "core/state/stance.h"

#include <cstdint>

enum { RULE_MARK_COUNT = 32 };

// The ghost preview: what the game state's ghost_mode holds.
enum ghost_mode_id : int32_t {
    GHOST_OFF = 0, // no preview: the match itself steps
    GHOST_ONE = 1, // the selected fighter's ghost previews its moves
    GHOST_ALL = 2, // every fighter's ghost previews the turn
};

// How a match ended: what the game state's result_kind holds. Online it is the number the
// server's WIN line gave, so other values can arrive; they show no result.
enum result_kind_id : int32_t {
    RESULT_POINTS = 0,          // the time ran out and the points decided
    RESULT_DRAW = 1,            // the time ran out with the points level
    RESULT_DISQUALIFICATION = 2 // disqualification: the disqualified fighters lost
};

// Where the frames come from: what the play context's replay_mode holds.
enum replay_mode_id : int32_t {
    REPLAY_OFF = 0,     // live play: the frames are simulated and recorded
    REPLAY_PLAYING = 1, // a replay plays, and starts again when it ends
    REPLAY_CYCLING = 2, // the replay list plays: each replay gives way to the next
};

// An online batch turn: what the play context's batch_state holds.
enum batch_state_id : int32_t {
    BATCH_OFF = 0,     // no batch: every frame is recorded as it comes
    BATCH_EDITING = 1, // the own fighter edits a batch from its start frame
    BATCH_PENDING = 2, // the batch was sent, or the next turn starts one
};

// What the match step (or the shop's start) marks as due: the frame update acts on the mark
// right after its step and clears it. The match cannot start the next one itself, since the
// replay list and the shop's replay are read in a layer above it.
enum restart_kind : int32_t {
    RESTART_NONE = 0,    // nothing due
    RESTART_MATCH,       // the match restarts (live play is then shown again as a replay)
    RESTART_NEXT_REPLAY, // the replay list moves on to its next entry
    RESTART_SHOP_SCENE,  // the shop's replay loads and the shop scene opens on it
};

// The game-over time limit that keeps the Space key from restarting a finished match.
enum { GAMEOVER_NO_RESTART = -1 };

// What the server's WIN line notes about the result.
enum result_note_id : int32_t {
    NOTE_NONE = 0,
    NOTE_UPGRADE = 1,             // a winner's qi reached a new belt: the winner was graded
    NOTE_BELOW_MINIMUM_TURNS = 2, // the match was won below the minimum number of turns
};

// The match: counters, result, ghost preview.
struct game_state {
    int32_t players; // fighters, 1 or 2; the ghost slots follow them
    int32_t team_count;
    int32_t waiting_for_input; // 1 while the match is frozen between turns
    ghost_mode_id ghost_mode;
    int32_t game_over;
    int32_t ghost_mode_row;
    int32_t winners[2]; // a fighter's own index when it won, else -1
    int32_t losers[2];  // a fighter's own index when it lost, else -1
    result_kind_id result_kind;
    result_note_id result_note; // online: the last value of the server's WIN line
    double disqualification_positions[2][3];
    int32_t frame_counter;
    int32_t frames_left; // a turn of n frames counts down from n + 1
    int32_t game_flags;  // received-state bits of the online turn
    int32_t turn_counter;
    int32_t ghost_flags;
    float ghost_time;
    float ghost_playback_speed;
    float ghost_alpha;         // the ghosts' drawing alpha, recomputed every drawn frame
    int32_t ghost_length;      // preview length in frames
    int32_t first_turn_length; // the turn length the ghost preview follows
    int32_t start_time;        // seconds since the epoch when a benchmark run started
    int32_t batch_start_frame;
    int32_t exhibition_idle_deadline; // milliseconds; 0 none
    int32_t recorded_frames;
    int32_t replay_cursor;
    int32_t frame_time; // milliseconds of the previous pass
    int32_t last_ticks;
    int32_t flame_editor_flag;
    int32_t win_tally[2];
    int32_t restart_frame;      // 0 none
    int32_t gameover_timelimit; // GAMEOVER_NO_RESTART: Space leaves a finished match alone
    restart_kind restart_due;
};

// What surrounds the match: selection, replay and online modes, deadlines, the clock, the
// stances.
struct play_context {
    int32_t selected_fighter; // -1 none
    int32_t selected_joint;   // -1 none
    int32_t selected_body;    // -1 none
    replay_mode_id replay_mode;
    batch_state_id batch_state;
    int32_t committed_fighter_count;
    int32_t staged_fighter_count;
    int32_t spectator_count; // the names in chat tab 0's spectator list ("SPECS")
    char author[256];
    char fight_name[256];
    int32_t title_shown_flag;
    int32_t own_slot;         // the fighter the local player controls online; -1 none
    int32_t multiplayer;      // 1 online, 0 free play
    int32_t ping_deadline;    // milliseconds
    int32_t replay_save_flag; // 1 when finished matches are autosaved
    int32_t own_client_id;    // -1 none
    int32_t turn_deadline;    // milliseconds; 0 none
    int32_t online_match_count;
    int32_t current_time;                    // ticks taken once per pass
    int32_t rule_set_marks[RULE_MARK_COUNT]; // per rule id: 1 guards it against set_rule
    stance stances[STANCE_COUNT];            // named poses; an empty name marks a free one
};

game_state *get_game_state();
play_context *get_play_context();

// Zeroes the game state, then: 2 players, a ghost length of 100, waiting for input; the play
// context goes to REPLAY_CYCLING with no own slot, no client id and no autosave.
void reset_game_state();

// 1 when not in replay mode, the ghost preview is off, the game is not waiting for input
// and the match is not over.
int is_simulating();

// Whether the match is played online (the play context's multiplayer mode is 1); else it is
// free play. The one question every layer asks of that mode.
bool is_online();
