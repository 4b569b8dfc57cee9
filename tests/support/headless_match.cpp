/*
 * Drives matches without a window and records what happens to the fighters. headless_start has to
 * come first, since it makes the world and the match that the other functions read through the
 * game's global state. headless_play then takes a list of turns, such as the one headless_script
 * makes, queues each turn's moves and steps the game until the turn freezes or the match ends,
 * copying body states through headless_snapshot. write_swinging_replay uses the same start but
 * plays nothing: it appends its moves as text to a replay file.
 */
#include "headless_match.h"

#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/new_game.h"
#include "core/match/turns.h"
#include "core/record/replay_writer.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <cstring>
#include <fstream>
#include <string>

std::vector<headless_turn> headless_script(int count, int frames) {
    // Joints that swing the arms and legs towards the other fighter.
    static const int moving[] = {4, 5, 7, 8, 12, 13, 14, 15, 16, 17};
    std::vector<headless_turn> turns(count);
    for (int t = 0; t < count; ++t) {
        headless_turn &turn = turns[t];
        std::memset(&turn, 0, sizeof turn);
        turn.frames = frames;
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            for (int j = 0; j < JOINT_COUNT; ++j) turn.states[f][j] = MOTOR_HOLD;
            // The parity of turn, fighter and joint picks the direction. Joint 4 of fighter 0 goes
            // back in turn 0 and forward in turn 1, while fighter 1 does the opposite.
            for (int j : moving) turn.states[f][j] = (t + f + j) % 2 ? MOTOR_FWD : MOTOR_BACK;
            turn.grips[f][0] = turn.grips[f][1] = t % 3 == 1 ? GRIP_CLOSED : GRIP_OPEN;
        }
    }
    return turns;
}

std::string headless_preview() {
    const int mode = get_game_state()->ghost_mode;
    if (mode == GHOST_OFF) return "off";
    if (mode == GHOST_ALL) return "all";
    const int fighters = match_fighter_count();
    // Ghosts occupy the slots after the fighters: with two fighters, slot 2 is fighter 0's ghost.
    // The first one not disabled gives the answer.
    for (int f = 0; f < fighters; ++f)
        if (!get_player(f + fighters)->disabled) return "fighter " + std::to_string(f);
    return "fighter none";
}

int headless_start(const game_rules *rules) {
    if (!get_world()) init_world();
    get_play_context()->replay_mode = REPLAY_OFF;
    game_rules copy = *rules;
    new_game(&copy, {.keep_freeplay_rules = true});
    // Coming from a named mod the built-in world starts with the single defaults: a second
    // start from the built-in world takes the rules as given.
    if (std::memcmp(get_live_rules(), rules, sizeof *rules) != 0) {
        // new_game gets a writable pointer, so the copy is filled afresh from the caller's rules
        // before the second start.
        copy = *rules;
        new_game(&copy, {.keep_freeplay_rules = true});
    }
    return get_slots_built() >= get_game_state()->players ? 0 : 1;
}

headless_frame headless_snapshot() {
    headless_frame frame;
    std::memset(&frame, 0, sizeof frame);
    frame.frame = get_game_state()->frame_counter;
    // Both bounds are needed: the array has room for FIGHTER_COUNT fighters, and a match may have
    // fewer. The copies below take their size from double arrays, so they depend on the engine's
    // dReal being double.
    for (int f = 0; f < FIGHTER_COUNT && f < get_game_state()->players; ++f) {
        const player_slot *p = get_player(f);
        for (int b = 0; b < BODY_COUNT; ++b) {
            dBodyID body = p->bodies[b];
            headless_body &out = frame.bodies[f][b];
            std::memcpy(out.position, dBodyGetPosition(body), sizeof out.position);
            std::memcpy(out.quaternion, dBodyGetQuaternion(body), sizeof out.quaternion);
            std::memcpy(out.linear_velocity, dBodyGetLinearVel(body), sizeof out.linear_velocity);
            std::memcpy(out.angular_velocity, dBodyGetAngularVel(body),
                        sizeof out.angular_velocity);
        }
    }
    return frame;
}

namespace {

// Has to run before start_next_turn, so that the moves are in place when the turn's frames begin.
void give_moves(const headless_turn &turn) {
    static const int hands[2] = {L_HAND, R_HAND};
    for (int f = 0; f < get_game_state()->players; ++f) {
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (turn.states[f][j] != MOTOR_NONE) queue_joint_state(f, j, turn.states[f][j]);
        for (int h = 0; h < 2; ++h)
            if (turn.grips[f][h] != GRIP_NONE) set_grip(f, hands[h], turn.grips[f][h]);
    }
}

} // namespace

headless_result headless_play(const std::vector<headless_turn> &turns, bool every_frame) {
    headless_result result{};
    game_state *state = get_game_state();
    for (const headless_turn &turn : turns) {
        if (state->game_over) break;
        give_moves(turn);
        start_next_turn(turn.frames);
        for (;;) {
            // Checked before every step, including once after the turn's last frame; that is where
            // the countdown is found at 0 and the loop ends without stepping into the next turn.
            check_turn_ready();
            // The countdown reached 0: the turn froze for input.
            if (state->frames_left == 0) break;
            game_step(0);
            ++result.frames_played;
            if (every_frame) result.frames.push_back(headless_snapshot());
            // Leaves only this turn's loop; the check at the top of the outer loop then drops the
            // remaining turns.
            if (state->game_over) break;
        }
    }
    // Taken even when no frame was played, so without every_frame the result holds exactly one
    // snapshot.
    if (!every_frame) result.frames.push_back(headless_snapshot());
    result.game_over = state->game_over;
    result.result_kind = state->result_kind;
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        result.winners[f] = state->winners[f];
        result.losers[f] = state->losers[f];
        result.injury[f] = get_player(f)->injury;
        result.points[f] = get_player(f)->points;
    }
    return result;
}

int write_swinging_replay(const char *path, const char *fight_name, int frames) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = frames;
    if (headless_start(&rules) != 0) return 1;
    set_fight_name(fight_name);
    if (write_replay(path, 0) != 0) return 1;
    // Opened for appending so that the head just written stays, and in binary so that the \r\n
    // line ends go out unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (int frame = 0; frame < frames; frame += 10) {
        out << "FRAME " << frame << "; 0 0 0 0\r\n";
        for (int fighter = 0; fighter < 2; ++fighter) {
            out << "JOINT " << fighter << ";";
            // Joint 3 gets MOTOR_FWD at frame 0 (0 + 3 is odd) and MOTOR_BACK at frame 10 (1 + 3
            // is even), so neighbouring joints always move in opposite ways.
            for (int joint = 0; joint < JOINT_COUNT; ++joint)
                out << " " << joint << " " << ((frame / 10 + joint) % 2 ? MOTOR_FWD : MOTOR_BACK);
            out << "\r\n";
        }
    }
    return out.good() ? 0 : 1;
}
