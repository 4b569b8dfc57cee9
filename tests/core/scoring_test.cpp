/*
 * Checks how a match is scored, ended, recorded and restarted, one frame step at a time. The first
 * fixture builds a real world with real stores and puts recording functions behind the script,
 * sound, trails, HUD and camera seams. Its tests write the shared game state directly, call a
 * scoring function or game_step, then read back the state and the list of recorded calls. Each
 * call is noted together with what the stores held at that moment, which shows the order of work
 * inside one step. The second fixture plays scripted turns through headless_start and
 * headless_play and looks mostly at the final result. State, rules and stores are global, so a
 * value one test sets lasts into the next unless set up resets it.
 */
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/match/scoring.h"
#include "core/match/turn_commit.h"
#include "core/record/replay_store.h"
#include "core/record/world_snapshots.h"
#include "core/sim/blood_drops.h"
#include "core/sim/damage.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The emote cache the fixture allocates.
emote_cache *emotes = nullptr;

// What the replay store, the snapshots and the emote cache hold at frame 0.
std::string store_state() {
    // The null test reports 0 emotes while no cache is allocated. TheFrameRunsInOrder compares
    // this text literally, so a change of wording here must be made there too.
    return "records " + std::to_string(get_game_state()->recorded_frames) + ", snapshot " +
           std::to_string(world_snapshot_used(0)) + ", emote " +
           std::to_string(emotes ? emotes[0].used : 0);
}

// What the seams were asked to do, in order, and the store as each call found it.
std::vector<std::string> calls;
// Entry i belongs to calls[i] because note() appends to both. The pairing ends once a test clears
// calls alone, as TheFrameRunsInOrder does after it has compared the two lists.
std::vector<std::string> stores;

// The store is read at the time of the call, not at the end of the step. That is what lets a test
// tell work done before a hook from work done after it.
void note(const std::string &call) {
    calls.push_back(call);
    stores.push_back(store_state());
}

// Matches the whole text, arguments included: "end_game 1" and "end_game 2" are counted apart, and
// "end_game" alone would find neither.
int count(const std::string &call) {
    int n = 0;
    for (const std::string &c : calls) n += c == call;
    return n;
}

void enter_frame() {
    note("enter_frame");
}
// The kind goes into the text so that a test can tell which result was reported: the draw test
// expects 1 and the disqualification test 2.
void end_game(int kind) {
    note("end_game " + std::to_string(kind));
}
void enter_freeze_hook() {
    note("enter_freeze");
}
void play_reaction_sounds(game_state *) {
    note("play_reaction_sounds");
}
void play_requested_sounds() {
    note("play_requested_sounds");
}
void play_match_end_sound() {
    note("play_match_end_sound");
}
void update_trails() {
    note("update_trails");
}
// The results show on the HUD; a restart forgets the speed records; the next replay of the
// list puts the camera back to its default.
void centerprint(int, int, int, const char *, const char *, const char *, int, int) {
    // Text and position are dropped, since the tests only count how often a result is shown.
    note("centerprint");
}
// Noted as "restart", not under its own name. A count of 0 for that word shows that a step marked
// a restart without carrying it out.
void clear_speed_records() {
    note("restart");
}
void reset_auto_camera_default(int angle) {
    note("camera " + std::to_string(angle));
}
// Reports a connection without a note, so queries about the network do not turn up among the
// ordered calls.
int server_connected() {
    return 1;
}

// Two fighters on the default world with the single default rules, the match running at
// frame 0, offline, every seam recorded; the replay store, the snapshots and the emote cache
// real and empty.
class Scoring : public testing::Test {
  protected:
    // A failed allocation ends set up and skips the test body, but TearDown still runs. The world
    // is built before the state is written, so the values below are the ones a test starts from.
    void SetUp() override {
        ASSERT_EQ(alloc_replay_store(), 0);
        ASSERT_NE(alloc_world_snapshots(), nullptr);
        emotes = alloc_emote_cache();
        ASSERT_NE(emotes, nullptr);
        init_world();
        // Tests change single rules such as flags, dojosize or matchframes in the live rules.
        // Loading the defaults again keeps those changes out of the next test.
        rules_set_defaults(0, get_live_rules());
        game_state *game = get_game_state();
        game->players = 2;
        game->waiting_for_input = 0;
        game->ghost_mode = GHOST_OFF;
        game->game_over = 0;
        game->frame_counter = 0;
        // -1 names nobody; a slot that won or lost holds its own index instead. Slot 0 is a valid
        // name, so zero could not stand for an empty entry.
        for (int i = 0; i < FIGHTER_COUNT; ++i) game->winners[i] = game->losers[i] = -1;
        play_context *play = get_play_context();
        play->replay_mode = REPLAY_OFF;
        play->multiplayer = 0;
        play->batch_state = BATCH_OFF;
        play->selected_fighter = -1;
        std::memset(get_match_result(), 0, sizeof(match_result));
        clear_ground_impacts();
        // TearDown does not take the seams out, so an earlier test's functions may still be called
        // while the world is built. Clearing afterwards drops such notes.
        calls.clear();
        stores.clear();
        // The test of the match end looks for a saved file, so saving must be switched on whatever
        // the option held before.
        option_table[OPT_AUTOSAVE].value = 1;

        // The empty braces here and for the seams below give each member that is not assigned a
        // defined starting value instead of whatever was on the stack.
        core_script_seam hooks{};
        hooks.enter_frame = ::enter_frame;
        hooks.end_game = ::end_game;
        hooks.enter_freeze = enter_freeze_hook;
        set_core_script(&hooks);
        core_sound_seam sound{};
        sound.play_reaction_sounds = ::play_reaction_sounds;
        sound.play_requested_sounds = ::play_requested_sounds;
        sound.play_match_end_sound = ::play_match_end_sound;
        set_core_sound(&sound);
        core_trails_seam trails{};
        trails.update_trails = ::update_trails;
        set_core_trails(&trails);
        core_hud_seam hud{};
        hud.centerprint = ::centerprint;
        hud.clear_speed_records = ::clear_speed_records;
        set_core_hud(&hud);
        core_camera_seam camera{};
        camera.reset_auto_camera_default = ::reset_auto_camera_default;
        set_core_camera(&camera);
        core_net_seam net{};
        net.server_connected = ::server_connected;
        set_core_net(&net);
    }
    void TearDown() override {
        destroy_world();
        free_emote_cache(emotes);
        // store_state tests this pointer, so resetting it keeps a late seam call from reading the
        // freed cache.
        emotes = nullptr;
        free_world_snapshots(alloc_world_snapshots());
        free_replay_store();
    }

    // Moves only the counter. No physics runs and nothing is recorded for the frames skipped, so a
    // test can jump straight to the frame where a rule applies.
    static void at_frame(int frame) { get_game_state()->frame_counter = frame; }
};

// One row of the points test: the scores going in, then the expected kind and winner. The loser is
// not listed, as it is the other fighter whenever there is a winner.
struct points_case {
    float points0, points1;
    int result_kind;
    int winner; // -1 none (a draw)
};

// Each row is tried one frame before matchframes, where the call must return 0 and leave
// frames_left at 7, and then on it, where the match ends. Scores are compared by whole parts:
// 1000.4 against 1000.9 is 1000 against 1000, a draw, while 1000.9 against 1001.0 is 1000 against
// 1001 and fighter 1 wins by a margin of only 0.1.
TEST_F(Scoring, TheMatchEndsOnPointsAtMatchframes) {
    const points_case cases[] = {
        {1000.4f, 1000.9f, RESULT_DRAW, -1}, // the same whole points: a draw
        {-5.5f, -5.2f, RESULT_DRAW, -1},
        {10, 2000, RESULT_POINTS, 1},
        {2, 1, 0, 0},
        {1000.9f, 1001.0f, RESULT_POINTS, 1},
        // Points past the int range still compare by their whole parts.
        {3e9f, 5e9f, RESULT_POINTS, 1},
        {5e9f, 5e9f, RESULT_DRAW, -1},
    };
    for (const points_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.points0) + " against " + std::to_string(c.points1));
        game_state *game = get_game_state();
        // All rows share one world. The row before left game_over at 1 and perhaps a tally of 1,
        // so both go back to a running match with no wins.
        game->game_over = 0;
        game->frames_left = 7;
        game->win_tally[0] = game->win_tally[1] = 0;
        get_player(0)->points = c.points0;
        get_player(1)->points = c.points1;
        // Any value but 0 would do; it shows that the end of the match clears both fields.
        get_player(0)->ground_start_frame = get_player(0)->ground_length = 9;
        const int matchframes = get_live_rules()->matchframes;
        at_frame(matchframes - 1);
        EXPECT_EQ(update_score_single(), 0);
        EXPECT_EQ(game->frames_left, 7);
        at_frame(matchframes);
        EXPECT_EQ(update_score_single(), 1);
        EXPECT_EQ(game->game_over, 1);
        EXPECT_EQ(game->result_kind, c.result_kind);
        EXPECT_EQ(game->frames_left, 0);
        for (int i = 0; i < FIGHTER_COUNT; ++i) {
            // Traced for winner 1: winners become {-1, 1}, losers {0, -1} and the tally {0, 1}.
            // For a draw c.winner is -1, which equals no index, so both lists stay at -1 and
            // nobody is tallied.
            EXPECT_EQ(game->winners[i], i == c.winner ? i : -1);
            EXPECT_EQ(game->losers[i], c.winner >= 0 && i != c.winner ? i : -1);
            EXPECT_EQ(game->win_tally[i], i == c.winner ? 1 : 0);
        }
        EXPECT_EQ(get_player(0)->ground_start_frame, 0);
        EXPECT_EQ(get_player(0)->ground_length, 0);
    }
}

// Everything the end of the match should touch is given a telling value first: a selected fighter,
// a running motor, a colour and a position. The call is made once with nobody out, then again with
// only the disqualified flag changed, so the result can come from that flag alone.
TEST_F(Scoring, ADisqualificationEndsTheMatch) {
    game_state *game = get_game_state();
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_play_context()->selected_fighter = 1;
    apply_joint_motor(1, 4, MOTOR_HOLD);
    // The motor must have force before the end, or the later check for 0 would pass even if
    // nothing had switched it off.
    ASSERT_NE(dJointGetHingeParam(get_player(1)->hinges[4], dParamFMax), 0);
    get_player(1)->display_color_index = 5;
    game->disqualification_positions[1][0] = 4.5;
    at_frame(30);
    EXPECT_EQ(update_score_single(), 0) << "nobody out yet";
    get_player(1)->disqualified = 1;
    EXPECT_EQ(update_score_single(), 1);
    EXPECT_EQ(game->result_kind, RESULT_DISQUALIFICATION);
    EXPECT_EQ(game->winners[0], 0);
    EXPECT_EQ(game->winners[1], -1);
    EXPECT_EQ(game->losers[0], -1);
    EXPECT_EQ(game->losers[1], 1);
    EXPECT_EQ(get_play_context()->selected_fighter, -1);
    EXPECT_EQ(dJointGetHingeParam(get_player(1)->hinges[4], dParamFMax), 0) << "motors off";
    // The loser's impact is put together from several places: the current frame 30, the 4.5 stored
    // in disqualification_positions, and the display colour 5. Its countdown starts at 99.
    const ground_impact *g = get_ground_impact(1);
    EXPECT_EQ(g->frame, 30);
    EXPECT_DOUBLE_EQ(g->position[0], 4.5);
    EXPECT_EQ(g->color, 5);
    EXPECT_EQ(g->countdown, 99);
}

// Under the default rules a set disqualified flag is ignored and no loser is named. Changing
// dojosize to 300, with the rule flag still unset, makes the same flag end the match in the same
// frame.
TEST_F(Scoring, DisqualificationNeedsTheRuleOrADojo) {
    game_state *game = get_game_state();
    get_player(1)->disqualified = 1;
    at_frame(30);
    EXPECT_EQ(update_score_single(), 0);
    EXPECT_EQ(game->losers[1], -1);
    get_live_rules()->dojosize = 300;
    EXPECT_EQ(update_score_single(), 1);
    EXPECT_EQ(game->result_kind, RESULT_DISQUALIFICATION);
}

// Both slots are listed as losers, yet the kind stays a disqualification and does not turn into a
// draw. Code that reads the result must cope with losers but no winner.
TEST_F(Scoring, BothOutMeansNoWinner) {
    game_state *game = get_game_state();
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_player(0)->disqualified = get_player(1)->disqualified = 1;
    at_frame(30);
    EXPECT_EQ(update_score_single(), 1);
    EXPECT_EQ(game->result_kind, RESULT_DISQUALIFICATION);
    EXPECT_EQ(game->winners[0], -1);
    EXPECT_EQ(game->winners[1], -1);
    EXPECT_EQ(game->losers[0], 0);
    EXPECT_EQ(game->losers[1], 1);
}

// No disqualified flag is set here and frame 1 is far from the end on points. Being the only
// fighter in a dojo is enough, and the loser list stays empty because the other slot is not in
// play.
TEST_F(Scoring, AloneInADojoTheFighterWinsAtOnce) {
    game_state *game = get_game_state();
    game->players = 1;
    get_live_rules()->dojosize = 200;
    at_frame(1);
    EXPECT_EQ(update_score_single(), 1);
    EXPECT_EQ(game->result_kind, RESULT_DISQUALIFICATION);
    EXPECT_EQ(game->winners[0], 0);
    EXPECT_EQ(game->losers[0], -1);
}

TEST_F(Scoring, TheResultAndItsLists) {
    game_state *game = get_game_state();
    // The lists go by slot: entry i holds i if that fighter is meant and -1 if not. Here slot 1
    // won and slot 0 lost.
    const int32_t winners[FIGHTER_COUNT] = {-1, 1}, losers[FIGHTER_COUNT] = {0, -1};
    set_game_result(0, winners, losers);
    EXPECT_EQ(game->winners[1], 1);
    EXPECT_EQ(game->losers[0], 0);
    EXPECT_EQ(game->win_tally[1], 1);
    EXPECT_EQ(game->game_over, 1);

    // Replays and online matches keep the tally.
    get_play_context()->replay_mode = REPLAY_PLAYING;
    // The tally stands at 1 from the call above. If the replay call and the online call counted as
    // well, it would reach 3 by the check below.
    set_game_result(0, winners, losers);
    get_play_context()->replay_mode = REPLAY_OFF;
    get_play_context()->multiplayer = 1;
    set_game_result(0, winners, losers);
    EXPECT_EQ(game->win_tally[1], 1);

    // No lists: nobody; entries beyond the fighters name nobody either.
    set_game_result(1, nullptr, nullptr);
    EXPECT_EQ(game->result_kind, RESULT_DRAW);
    EXPECT_EQ(game->winners[1], -1);
    EXPECT_EQ(game->losers[0], -1);
    const int32_t far[FIGHTER_COUNT] = {7, 31};
    set_game_result(2, far, far);
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        EXPECT_EQ(game->winners[i], -1);
        EXPECT_EQ(game->losers[i], -1);
    }
}

// The received result waits for its frames. At 39 nothing happens; at 40 the loss is applied and
// fighter 1 is marked out while the match runs on; at 41 the win ends it and the received injuries
// and points replace the local ones. Keeping the two frames apart shows that a loss alone does not
// end an online match.
TEST_F(Scoring, OnlineTheServersLinesDecide) {
    game_state *game = get_game_state();
    get_play_context()->multiplayer = 1;
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    match_result *result = get_match_result();
    result->lost_flags[1] = 1;
    result->lost_frames[1] = 40;
    result->lost_positions[1][2] = 1.5f;
    result->win_flag = 1;
    result->win_frame = 41;
    result->result_kind = RESULT_DISQUALIFICATION;
    result->winners[0] = 0;
    result->winners[1] = 9; // a bout-list place beyond the match
    result->losers[0] = -1;
    result->losers[1] = 1;
    result->injuries[0] = 10;
    result->injuries[1] = 20;
    result->points[0] = 300;
    result->points[1] = -40;
    result->win_value = 2;

    at_frame(39);
    EXPECT_EQ(update_score_multi(), 0);
    EXPECT_EQ(get_player(1)->disqualified, 0);
    at_frame(40);
    EXPECT_EQ(update_score_multi(), 0);
    EXPECT_EQ(get_player(1)->disqualified, 1);
    EXPECT_EQ(game->losers[1], 1);
    // 1.5 has an exact float form, so the position can be compared as a double after the copy.
    EXPECT_DOUBLE_EQ(game->disqualification_positions[1][2], 1.5);
    EXPECT_EQ(get_ground_impact(1)->frame, 40);
    EXPECT_EQ(game->game_over, 0);
    at_frame(41);
    EXPECT_EQ(update_score_multi(), 1);
    EXPECT_EQ(game->game_over, 1);
    EXPECT_EQ(game->result_kind, RESULT_DISQUALIFICATION);
    EXPECT_EQ(game->winners[0], 0);
    EXPECT_EQ(game->winners[1], -1);
    EXPECT_EQ(game->losers[1], 1);
    EXPECT_FLOAT_EQ(get_player(0)->injury, 10);
    EXPECT_FLOAT_EQ(get_player(1)->points, -40);
    EXPECT_EQ(game->result_note, 2);
    EXPECT_EQ(game->win_tally[0], 0) << "online wins are not tallied";
}

// One step is checked in full, then a step with nothing new, then a step while waiting. The queued
// joint state and the emote are what make frame 0 worth recording.
TEST_F(Scoring, TheFrameRunsInOrder) {
    // Something to record: a joint state given and an emote shown at frame 0.
    queue_joint_state(0, 4, MOTOR_FWD);
    set_player_emote(1, "hi", 5);
    game_step(0);
    const std::vector<std::string> first = {
        "enter_frame",
        "play_reaction_sounds",
        "update_trails",
    };
    // The whole list is compared, so an extra call, such as a match end sound, fails the test just
    // as a missing one does.
    EXPECT_EQ(calls, first);
    // The frame is recorded before the hook, its snapshot and emotes kept after it.
    const std::string before = "records 1, snapshot 0, emote 0";
    const std::string after = "records 1, snapshot 1, emote 1";
    EXPECT_EQ(stores, (std::vector<std::string>{before, after, after}));
    const replay_frame *record = get_replay_frame(0);
    EXPECT_EQ(record->frame, 0);
    EXPECT_EQ(record->joint_states[0][4], MOTOR_FWD);
    EXPECT_STREQ(record->emotes[1], "hi");
    // The emote is kept twice, in the replay record and in the cache entry for frame 0, and each
    // copy is checked.
    EXPECT_STREQ(emotes[0].text[1], "hi");
    EXPECT_EQ(get_game_state()->frame_counter, 1);

    // Offline no frame is a turn's first: a frame with nothing new is not recorded.
    game_step(0);
    EXPECT_EQ(get_game_state()->recorded_frames, 1);
    // Snapshots do not depend on records: frame 1 has one although the replay store skipped that
    // frame.
    EXPECT_EQ(world_snapshot_used(1), 1);

    // Waiting for input the world stands still.
    calls.clear();
    get_game_state()->waiting_for_input = 1;
    game_step(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(get_game_state()->frame_counter, 2);
    EXPECT_EQ(world_snapshot_used(2), 0);
}

// The three steps run frames 0, 1 and 2 with the batch starting at 1. Frame 0 leaves the record at
// -1, frame 1 fills it and frame 2 must not replace it, which gives {-1, 1, 1}. A joint state is
// queued before each step so that an ordinary frame record would have something to keep if batches
// allowed one.
TEST_F(Scoring, BatchesRecordTheirFirstFrameOnly) {
    play_context *play = get_play_context();
    play->batch_state = BATCH_EDITING;
    get_game_state()->batch_start_frame = 1;
    get_batch_record()->frame = -1; // not taken yet
    std::vector<int> batch_frames;
    for (int i = 0; i < 3; ++i) {
        queue_joint_state(0, 4, MOTOR_FWD); // what a frame record would keep
        game_step(0);
        batch_frames.push_back(get_batch_record()->frame);
    }
    EXPECT_EQ(batch_frames, (std::vector<int>{-1, 1, 1}));
    EXPECT_EQ(get_batch_record()->joint_states[0][4], MOTOR_FWD);
    EXPECT_EQ(get_game_state()->recorded_frames, 0) << "no frame records in a batch";
}

// The records are written by hand in place of a played match, and recorded_frames must be set with
// them because it tells how many there are. With frames_left at 2 the turn ends inside the second
// step.
TEST_F(Scoring, AReplayPlaysItsFramesAndPausesAtTheTurnsEnd) {
    game_state *game = get_game_state();
    // Three recorded frames, each giving fighter 0's joint 4 a state.
    for (int k = 0; k < 3; ++k) {
        replay_frame *record = get_replay_frame(k);
        record->frame = k;
        record->joint_states[0][4] = MOTOR_FWD;
    }
    game->recorded_frames = 3;
    get_play_context()->replay_mode = REPLAY_PLAYING;
    game->frames_left = 2;
    // The cursor is the place of the next record to read. It moves by two in the second step
    // because that step uses record 1 for its frame and record 2 for the pause.
    std::vector<int> cursors;
    for (int i = 0; i < 3; ++i) {
        game_step(0);
        cursors.push_back(game->replay_cursor);
    }
    // Frames 0 and 1 play; the turn's end pauses on frame 2, which the pause shows; the
    // paused step plays nothing more.
    EXPECT_EQ(cursors, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(game->frame_counter, 2) << "paused at the turn's end";
    EXPECT_EQ(game->recorded_frames, 3) << "a replay records nothing";
    EXPECT_EQ(game->waiting_for_input, 1);
    EXPECT_EQ(count("enter_freeze"), 1);
}

// Five steps take the counter from 0 to 5, and the end is found in the fifth, which sets
// restart_frame to 5. A hundred more bring it to 105 with nothing marked yet. The next step starts
// 100 frames past restart_frame and is the one that marks the restart.
TEST_F(Scoring, TheMatchEndsOnceAndRestartsAHundredFramesLater) {
    get_live_rules()->matchframes = 5;
    get_play_context()->replay_save_flag = 1;
    set_player_name(0, "vamu");
    set_player_name(1, "uke");
    // The folder is relative to the working directory. The count of one file below relies on it
    // holding no files before the match ends.
    std::filesystem::create_directories("autosave");
    for (int i = 0; i < 5; ++i) game_step(0);
    game_state *game = get_game_state();
    ASSERT_EQ(game->game_over, 1);
    EXPECT_EQ(game->result_kind, RESULT_DRAW);
    EXPECT_EQ(game->restart_frame, 5);
    EXPECT_EQ(count("end_game 1"), 1);
    EXPECT_EQ(count("play_match_end_sound"), 1);
    EXPECT_EQ(count("centerprint"), 1);
    std::vector<std::string> saved;
    for (const auto &entry : std::filesystem::directory_iterator("autosave"))
        saved.push_back(entry.path().filename().string());
    ASSERT_EQ(saved.size(), 1u) << "autosaved once";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the two player names. What follows the dash is not checked.
    EXPECT_EQ(saved[0].rfind("vamu_vs_uke-", 0), 0u) << saved[0];
    EXPECT_EQ(game->recorded_frames, 0) << "offline the end frame is not recorded";
    EXPECT_EQ(count("enter_frame"), 5);

    // The ragdolls fall on; no more hooks, no second end.
    for (int i = 0; i < 100; ++i) game_step(0);
    EXPECT_EQ(game->frame_counter, 105);
    EXPECT_EQ(count("enter_frame"), 5);
    EXPECT_EQ(game->restart_due, RESTART_NONE);
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_MATCH) << "the match just played is shown again";
    // 0 means that no wait is running, so the steps after this one do not mark the same restart
    // again.
    EXPECT_EQ(game->restart_frame, 0);
    EXPECT_EQ(count("restart"), 0) << "the step only marks it";
    EXPECT_EQ(count("centerprint"), 1);
}

// The end is looked for even while the match waits for input, so a fighter marked out during a
// pause still ends it. The end also has to take the force off the loser's joint 2.
TEST_F(Scoring, TheLosersMotorsGoOffAtTheEnd) {
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_player(0)->disqualified = 1;
    apply_joint_motor(0, 2, MOTOR_FWD);
    get_game_state()->waiting_for_input = 1;
    game_step(0);
    EXPECT_EQ(get_game_state()->game_over, 1);
    EXPECT_EQ(dJointGetHingeParam(get_player(0)->hinges[2], dParamFMax), 0);
    EXPECT_EQ(count("end_game 2"), 1);
}

// The step raises the counter from 0 to 1, which reaches win_frame. The new record goes to place
// 3, right after the three already counted, and carries frame 1.
TEST_F(Scoring, OnlineTheEndFrameIsRecorded) {
    get_play_context()->multiplayer = 1;
    match_result *result = get_match_result();
    result->win_flag = 1;
    result->win_frame = 1;
    result->winners[0] = 0;
    result->winners[1] = -1;
    result->losers[0] = -1;
    result->losers[1] = 1;
    game_state *game = get_game_state();
    game->recorded_frames = 3;
    game_step(0);
    EXPECT_EQ(game->game_over, 1);
    EXPECT_EQ(game->recorded_frames, 4);
    EXPECT_EQ(get_replay_frame(3)->frame, 1) << "the end frame";

    // A record that is not kept (there is no store) is not counted, nor one beyond a full
    // store.
    free_replay_store();
    // The match is opened again with the win one frame later, so the next step ends it once more,
    // this time with no store to write to.
    game->game_over = 0;
    result->win_frame = 2;
    game_step(0);
    EXPECT_EQ(game->game_over, 1);
    EXPECT_EQ(game->recorded_frames, 4);
    ASSERT_EQ(alloc_replay_store(), 0);
    game->game_over = 0;
    result->win_frame = 3;
    game->recorded_frames = REPLAY_FRAME_COUNT;
    // The marker shows whether the last record was overwritten: a write from this step would leave
    // the win frame, 3, in its place.
    get_replay_frame(REPLAY_FRAME_COUNT - 1)->frame = -1;
    game_step(0);
    EXPECT_EQ(game->game_over, 1);
    EXPECT_EQ(game->recorded_frames, REPLAY_FRAME_COUNT);
    EXPECT_EQ(get_replay_frame(REPLAY_FRAME_COUNT - 1)->frame, -1) << "the last record stays";
}

// At frame 101 the step starts 100 frames past restart_frame 1, so the wait is over. The snapshot
// stored for frame 0 gives the playback a first frame to show.
TEST_F(Scoring, OnlineAfterTheMatchTheSnapshotsPlay) {
    play_context *play = get_play_context();
    play->multiplayer = 1;
    play->online_match_count = 2;
    store_world_snapshot(0); // the match's first frame
    game_state *game = get_game_state();
    game->game_over = 1;
    game->restart_frame = 1;
    at_frame(101);
    game_step(0);
    EXPECT_EQ(snapshot_playback_on(), 1);
    EXPECT_EQ(game->restart_due, RESTART_MATCH);
}

// restart_due holds a single value, so the match restart must not overwrite a shop scene that has
// not been taken yet. Leaving restart_frame at 1 keeps the wait open, and the first step that
// finds restart_due empty marks the match restart and ends the wait.
TEST_F(Scoring, AShopSceneMarkedInTheFrameTheWaitEndsIsKeptAndTheRestartFollows) {
    game_state *game = get_game_state();
    game->game_over = 1;
    game->restart_frame = 1;
    game->restart_due = RESTART_SHOP_SCENE;
    at_frame(102);
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_SHOP_SCENE);
    EXPECT_EQ(game->restart_frame, 1) << "the wait goes on";

    game->restart_due = RESTART_NONE; // the frame update took the shop scene
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_MATCH);
    EXPECT_EQ(game->restart_frame, 0);
}

// The wait after the match is the same as in live play, but while replays are cycling it leads to
// the next replay and not to a restart of the match.
TEST_F(Scoring, TheReplayListMovesOn) {
    play_context *play = get_play_context();
    play->replay_mode = REPLAY_CYCLING;
    game_state *game = get_game_state();
    game->game_over = 1;
    game->restart_frame = 1;
    at_frame(102);
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_NEXT_REPLAY);
    EXPECT_EQ(count("camera 0"), 0) << "the step only marks it";
    EXPECT_EQ(count("restart"), 0);
    EXPECT_EQ(game->restart_frame, 0);
}

// The deadline has to be passed, not just reached: at 5000 nothing happens, at 5001 the next
// replay is marked. The replay mode changes in that same step, before the mark has been acted on.
TEST_F(Scoring, AnIdleExhibitionCyclesTheReplays) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    game->waiting_for_input = 1;
    game->exhibition_idle_deadline = 5000;
    play->current_time = 5000;
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_NONE);
    EXPECT_EQ(play->replay_mode, REPLAY_OFF);
    play->current_time = 5001;
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_NEXT_REPLAY);
    EXPECT_EQ(play->replay_mode, REPLAY_CYCLING);
    EXPECT_EQ(count("camera 0"), 0) << "the step only marks it";

    // A finished match's restart due in the same frame wins: it leaves live play itself.
    game->restart_due = RESTART_NONE;
    play->replay_mode = REPLAY_OFF;
    // The idle deadline of 5000 still lies behind the current time of 5001, so both restarts are
    // due in this one step.
    game->game_over = 1;
    game->restart_frame = 1;
    at_frame(102);
    game_step(0);
    EXPECT_EQ(game->restart_due, RESTART_MATCH);
    EXPECT_EQ(play->replay_mode, REPLAY_OFF);
}

// The freeze belongs to the step from 1 to 0, not to the value 0. Starting at 2, the first call
// gives 1 and no freeze, the second gives 0 and one freeze with its sounds, and a third call at 0
// must not freeze again.
TEST_F(Scoring, TheTurnCountdown) {
    game_state *game = get_game_state();
    game->frames_left = 2;
    check_turn_ready();
    EXPECT_EQ(game->frames_left, 1);
    EXPECT_EQ(count("enter_freeze"), 0);
    check_turn_ready();
    EXPECT_EQ(game->frames_left, 0);
    EXPECT_EQ(count("enter_freeze"), 1);
    EXPECT_EQ(count("play_requested_sounds"), 1);
    check_turn_ready();
    EXPECT_EQ(count("enter_freeze"), 1);

    // After the match (offline) or in a replay nothing counts down.
    game->frames_left = 2;
    game->game_over = 1;
    check_turn_ready();
    EXPECT_EQ(game->frames_left, 2);
    game->game_over = 0;
    get_play_context()->replay_mode = REPLAY_PLAYING;
    check_turn_ready();
    EXPECT_EQ(game->frames_left, 2);
}

// The complete turn clears the ready marks, lifts the wait and gives the turn its frames. The step
// that follows has no joint state or emote to keep, so its record exists only because the frame is
// the first of an online turn; offline such a frame is skipped.
TEST_F(Scoring, OnlineACompleteTurnStartsAndItsFirstFrameIsMarked) {
    game_state *game = get_game_state();
    get_play_context()->multiplayer = 1;
    get_player(0)->ready = get_player(1)->ready = get_player(1)->ready2 = 1;
    game->game_flags = RECEIVED_TURN_COMPLETE;
    game->waiting_for_input = 1;
    game->frame_counter = 500; // past the opening
    check_turn_ready();
    EXPECT_EQ(get_player(0)->ready, 0);
    EXPECT_EQ(get_player(1)->ready2, 0);
    EXPECT_EQ(game->waiting_for_input, 0);
    EXPECT_GT(game->frames_left, 0);
    game_step(0);
    // Its first frame is recorded even with nothing new in it.
    EXPECT_EQ(game->recorded_frames, 1);
    EXPECT_EQ(get_replay_frame(0)->frame, 500);
}

// Each condition is switched on alone and taken back before the next, so every one of them is
// shown to be enough by itself to give 0.
TEST_F(Scoring, IsSimulating) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    EXPECT_EQ(is_simulating(), 1);
    play->replay_mode = REPLAY_PLAYING;
    EXPECT_EQ(is_simulating(), 0);
    play->replay_mode = REPLAY_OFF;
    game->ghost_mode = GHOST_ONE;
    EXPECT_EQ(is_simulating(), 0);
    game->ghost_mode = GHOST_OFF;
    game->waiting_for_input = 1;
    EXPECT_EQ(is_simulating(), 0);
    game->waiting_for_input = 0;
    game->game_over = 1;
    EXPECT_EQ(is_simulating(), 0);
}

// 21 is the last value accepted and 22 the first refused; fighters 4 and -1 are refused too. A
// refusal returns 1 and leaves the stored 21 alone, while an accepted value fills both entries.
TEST_F(Scoring, SelectedParts) {
    EXPECT_EQ(set_selected_parts(1, 21), 0);
    EXPECT_EQ(get_player(1)->selected_parts[0], 21);
    EXPECT_EQ(get_player(1)->selected_parts[1], 21);
    EXPECT_EQ(set_selected_parts(1, 22), 1);
    EXPECT_EQ(set_selected_parts(4, 0), 1);
    EXPECT_EQ(set_selected_parts(-1, 0), 1);
    EXPECT_EQ(get_player(1)->selected_parts[0], 21);
}

// One call is checked on four bodies: a spinning one, a fast one, one in a disabled slot and a
// blood drop. Forces are zeroed beforehand so that what is read afterwards is the drag alone.
TEST_F(Scoring, ClampingAngularSpeedAndDragging) {
    dBodyID spun = get_player(0)->bodies[3], moving = get_player(0)->bodies[2];
    dBodySetAngularVel(spun, 200, -151, 150);
    dBodySetLinearVel(spun, 300, 0, 0);
    // Gives the spinning body a torque to lose; without it the check for 0 further down would
    // prove nothing.
    dBodyAddTorque(spun, 1, 1, 1);
    dBodySetAngularVel(moving, 0, 0, 0);
    // For the drag, 200 counts as 10, -5 stays as it is and -101 counts as -10. The forces are
    // therefore -0.01, 0.005 and 0.01 times the mass, while the speed itself stays at 200.
    dBodySetLinearVel(moving, 200, -5, -101);
    dBodySetForce(moving, 0, 0, 0);
    dBodyID idle = get_player(1)->bodies[2];
    // In an enabled slot a speed of 50 would give a force of -0.05 times the mass, so a force of 0
    // shows that the slot was passed over.
    dBodySetLinearVel(idle, 50, 0, 0);
    dBodySetForce(idle, 0, 0, 0);
    get_player(1)->disabled = 1;
    reset_blood();
    const double from[3] = {0, 0, 1}, along[3] = {0.6, -0.8, 0};
    // The direction has length 1 and the speed is 5, so the drop moves at 3 and -4 on the first
    // two axes. Those are the factors in the drag check below.
    spawn_blood_at_body(0, BODY_COUNT + 4, from, along, 5, 1);
    dBodyID drop = get_blood_drop(0)->body;
    dBodySetForce(drop, 0, 0, 0);

    clamp_velocities();
    // A drop in flight gets the default drag once.
    dMass drop_mass;
    dBodyGetMass(drop, &drop_mass);
    EXPECT_DOUBLE_EQ(dBodyGetForce(drop)[0], -0.001 * drop_mass.mass * 3);
    EXPECT_DOUBLE_EQ(dBodyGetForce(drop)[1], -0.001 * drop_mass.mass * -4);
    const dReal *w = dBodyGetAngularVel(spun);
    EXPECT_EQ(w[0], 150);
    EXPECT_EQ(w[1], -150);
    EXPECT_EQ(w[2], 150);
    EXPECT_EQ(dBodyGetLinearVel(spun)[0], 300) << "the linear speed is left alone";
    EXPECT_EQ(dBodyGetTorque(spun)[0], 0);

    // Drag on the speeds with each component beyond 100 counted as 10.
    dMass m;
    dBodyGetMass(moving, &m);
    const dReal *f = dBodyGetForce(moving);
    EXPECT_DOUBLE_EQ(f[0], -0.001 * m.mass * 10);
    EXPECT_DOUBLE_EQ(f[1], -0.001 * m.mass * -5);
    EXPECT_DOUBLE_EQ(f[2], -0.001 * m.mass * -10);
    EXPECT_EQ(dBodyGetLinearVel(moving)[0], 200);
    EXPECT_EQ(dBodyGetForce(idle)[0], 0) << "a disabled slot is left alone";
}

// Real matches on the default world through the turn functions and the frame step.
class Matches : public testing::Test {
  protected:
    // There is no set up here: each test builds its own world through headless_start with its own
    // rules.
    void TearDown() override { destroy_world(); }

    // Turns of 10 frames in which fighter 0 holds or relaxes every joint and fighter 1 holds.
    static std::vector<headless_turn> turns(int count, int fighter0_state) {
        std::vector<headless_turn> script(count);
        for (headless_turn &t : script) {
            std::memset(&t, 0, sizeof t);
            t.frames = 10;
            for (int j = 0; j < JOINT_COUNT; ++j) {
                t.states[0][j] = fighter0_state;
                t.states[1][j] = MOTOR_HOLD;
            }
        }
        return script;
    }
};

// Fifty turns of 10 frames would last the full 500, so a result before frame 500 can only come
// from the fall. Fighter 1 holds its joints and so stays up while fighter 0 relaxes.
TEST_F(Matches, AFighterThatFallsIsDisqualified) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.flags = RULE_FLAG_DISQUALIFICATION;
    rules.dqtimeout = 0;
    rules.matchframes = 500;
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result r = headless_play(turns(50, MOTOR_RELAX), false);
    EXPECT_EQ(r.game_over, 1);
    EXPECT_EQ(r.result_kind, RESULT_DISQUALIFICATION);
    EXPECT_EQ(r.winners[1], 1);
    EXPECT_EQ(r.losers[0], 0);
    EXPECT_EQ(r.winners[0], -1);
    EXPECT_LT(r.frames_played, 500);
    EXPECT_EQ(get_player(0)->disqualified, 1);
    EXPECT_FLOAT_EQ(r.injury[0], 3000);
}

// The script has 200 frames for a match of 100, so the play must stop by itself when the match
// ends.
TEST_F(Matches, TwoStandingFightersDrawAtTheEnd) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 100;
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result r = headless_play(turns(20, MOTOR_HOLD), false);
    EXPECT_EQ(r.game_over, 1);
    EXPECT_EQ(r.frames_played, 100);
    EXPECT_EQ(r.result_kind, RESULT_DRAW);
    EXPECT_EQ(r.winners[0], -1);
    EXPECT_EQ(r.winners[1], -1);
}

TEST_F(Matches, TheHarderHitterWinsOnPoints) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 300;
    rules.engagedistance = 50; // within reach
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result r = headless_play(headless_script(30, 10), false);
    ASSERT_EQ(r.game_over, 1);
    ASSERT_EQ(r.result_kind, RESULT_POINTS) << "the script's blows leave the points apart";
    // Either fighter may come out ahead, so the winner is read from the result and the rest is
    // checked against it. If nobody had won, this would pick 1 and the next check would fail on
    // -1.
    int winner = r.winners[0] == 0 ? 0 : 1;
    EXPECT_EQ(r.winners[winner], winner);
    EXPECT_EQ(r.losers[1 - winner], 1 - winner);
    EXPECT_GT(r.points[winner], r.points[1 - winner]);
    EXPECT_GT(r.injury[1 - winner], 0);
    // Every point scored is the other fighter's injury.
    EXPECT_FLOAT_EQ(r.points[0], r.injury[1]);
    EXPECT_FLOAT_EQ(r.points[1], r.injury[0]);
}

} // namespace
