// A match without a window, for tests and benchmarks: builds the world from rules and a mod,
// plays a scripted sequence of turns through the game's own turn functions and frame step,
// and reports the result, the scores and the state of every fighter body.
#pragma once

#include "core/content/game_rules.h"
#include "core/state/player_slot.h"

#include <cstdint>
#include <string>
#include <vector>

// One turn of the script: the joint states and hand requests each fighter gives before the
// turn runs, and the turn's length.
struct headless_turn {
    int32_t frames; // 0: the rules' next turn length
    // MOTOR_NONE leaves a joint as it is.
    int32_t states[FIGHTER_COUNT][JOINT_COUNT];
    // Per fighter: left hand, right hand; GRIP_NONE leaves the hand as it is, GRIP_CLOSED
    // closes it, GRIP_OPEN opens it.
    int32_t grips[FIGHTER_COUNT][2];
};

// One body's state, as the engine holds it.
struct headless_body {
    double position[3];
    double quaternion[4];
    double linear_velocity[3];
    double angular_velocity[3];
};

// Every fighter body after one frame (fighters the match does not have stay zero).
struct headless_frame {
    int32_t frame;
    headless_body bodies[FIGHTER_COUNT][BODY_COUNT];
};

struct headless_result {
    int32_t game_over;
    int32_t result_kind;
    int32_t winners[FIGHTER_COUNT];
    int32_t losers[FIGHTER_COUNT];
    float injury[FIGHTER_COUNT];
    float points[FIGHTER_COUNT];
    int32_t frames_played;
    // Every frame with every_frame set, else only the last.
    std::vector<headless_frame> frames;
};

// A script of count turns of frames each that moves: every joint held, the arm and leg
// joints swinging forwards and backwards from turn to turn, the hands closing every third
// turn and opening otherwise.
std::vector<headless_turn> headless_script(int count, int frames);

// Builds the world when none stands and starts a local live match with the rules as the
// live rules (new_game with the rules' mod). 0, or 1 when the world lacks fighters.
int headless_start(const game_rules *rules);

// Plays the turns from the current state until they are done or the match is over (play
// stops after the frame that ended it).
headless_result headless_play(const std::vector<headless_turn> &turns, bool every_frame);

// The current state of every fighter body.
headless_frame headless_snapshot();

// The ghost preview as it stands: "off"; "fighter <f>" while fighter f's ghost alone takes
// part ("fighter none" for the preview of no fighter); "all" while every fighter's does.
std::string headless_preview();

// Writes a replay of a match of the given frames to path for the real program to play: the
// game's own writer gives its head and rules (a fresh local match named fight_name), and
// every tenth frame both fighters swap every joint between extending and contracting. 0 when
// written.
int write_swinging_replay(const char *path, const char *fight_name, int frames);
