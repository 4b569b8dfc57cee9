// The handlers of the server's and the replay's columns: what each line does, and that
// hostile indices and sizes write nothing outside the tables.
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/lines/match_lines.h"
#include "core/lines/turn_lines.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/record/replay_store.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "line_test_support.h"
#include "platform/options.h"
#include "platform/string_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The helper is for lines that must raise no complaint, since feed returns the error text. An
// empty answer does not prove that a line had an effect: a handler may also drop one silently, so
// the tests check the tables as well.
class LineHandlers : public LineTest {
  protected:
    void lines(int column, const std::vector<std::string> &texts) {
        for (const std::string &text : texts) EXPECT_EQ(feed(column, text), "") << text;
    }
};

// Each number is preceded by a space, so the text can follow the semicolon directly: numbers(3,
// -1, -1) gives -1, -2 and -3, written with six decimals.
std::string numbers(int count, double first, double step) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + std::to_string(first + step * i);
    return text;
}

} // namespace

// --- the replay's frames ---

TEST_F(LineHandlers, ReplayFrameLinesFillOneFrameUntilAnotherNumberFollowsAChange) {
    // A FRAME line opens a new record only if its number differs from the current one and the
    // current record already holds a change. Here 9 replaces 0 in record 0, the JOINT line marks a
    // change, the second 9 only rewrites the values, and 20 then opens record 1.
    lines(COLUMN_REPLAY, {"FRAME 0; 0 0 0 0\r\n", "FRAME 0; 0 0 0 0\r\n"});
    EXPECT_EQ(state.frame_index, 0) << "the same number twice: the same frame";
    lines(COLUMN_REPLAY, {"FRAME 9; 1 2 3 4\r\n"});
    EXPECT_EQ(state.frame_index, 0) << "nothing changed in frame 0 yet";
    EXPECT_EQ(get_replay_frame(0)->frame, 9);
    lines(COLUMN_REPLAY, {"JOINT 0; 4 1 5 2\r\n", "FRAME 9; 5 6 7 8\r\n"});
    EXPECT_EQ(state.frame_index, 0);
    lines(COLUMN_REPLAY, {"FRAME 20; 11 12 130 140\r\n"});
    EXPECT_EQ(state.frame_index, 1);
    EXPECT_EQ(state.last_frame, 20);

    const replay_frame *first = get_replay_frame(0);
    EXPECT_EQ(first->frame, 9);
    // The JOINT line is a list of pairs, joint then state: 4 1 5 2 sets joint 4 to 1 and joint 5
    // to 2. The whole line counts as one change.
    EXPECT_EQ(first->joint_states[0][4], 1);
    EXPECT_EQ(first->joint_states[0][5], 2);
    EXPECT_EQ(first->change_counts[0], 1);
    // Frame 9 came twice and the later line wins. Its first two numbers are the injuries of the
    // two fighters and the last two their points.
    EXPECT_FLOAT_EQ(first->injury[0], 5);
    EXPECT_FLOAT_EQ(first->injury[1], 6);
    EXPECT_FLOAT_EQ(first->points[0], 7);
    EXPECT_FLOAT_EQ(first->points[1], 8);
    const replay_frame *second = get_replay_frame(1);
    EXPECT_EQ(second->frame, 20);
    EXPECT_FLOAT_EQ(second->injury[1], 12);
    EXPECT_FLOAT_EQ(second->points[1], 140);

    // Injuries alone leave the points.
    lines(COLUMN_REPLAY, {"FRAME 20; 15 16\r\n"});
    EXPECT_FLOAT_EQ(second->injury[0], 15);
    EXPECT_FLOAT_EQ(second->points[0], 130);
}

TEST_F(LineHandlers, AReplayOfMoreFramesThanTheStoreIgnoresTheFramesBeyondIt) {
    // The JOINT and EMOTE lines give each record a change, without which the next FRAME line would
    // reuse it and the store would not fill up.
    for (int i = 0; i < REPLAY_FRAME_COUNT + 20; ++i) {
        feed(COLUMN_REPLAY, "FRAME " + std::to_string(i) + "; 0 0 0 0\r\n");
        feed(COLUMN_REPLAY, "JOINT 1; 3 " + std::to_string(1 + i % 4) + "\r\n");
        feed(COLUMN_REPLAY, "EMOTE 1;hi\r\n");
    }
    // The index stops one past the last record and stays there, which is how the handlers know
    // that there is no record left to write.
    EXPECT_EQ(state.frame_index, REPLAY_FRAME_COUNT);
    const replay_frame *last = get_replay_frame(REPLAY_FRAME_COUNT - 1);
    EXPECT_EQ(last->frame, REPLAY_FRAME_COUNT - 1) << "the 256th frame keeps its own lines";
    // The count is one JOINT and one EMOTE. If lines of the 20 surplus frames slipped into the
    // last record, it would be higher and the frame number above would differ.
    EXPECT_EQ(last->change_counts[1], 2);
    EXPECT_EQ(last->joint_states[1][3], 1 + (REPLAY_FRAME_COUNT - 1) % 4);
}

TEST_F(LineHandlers, ReplayBreakLinesRecordTheKindAndTheFrameBit) {
    // Joints are checked one by one: -1, 20 and 99999999999 are skipped, while 3 and 7 from the
    // same line are still recorded.
    lines(COLUMN_REPLAY, {"FRACT 1; 4 5\r\n", "CRUSH 0; -1 20 3 99999999999 7\r\n"});
    const replay_frame *f = get_replay_frame(0);
    // The stored value tells the kinds apart: 2 for a joint named by FRACT, 1 for one named by
    // CRUSH.
    EXPECT_EQ(f->breaks[1][4], 2);
    EXPECT_EQ(f->breaks[1][5], 2);
    EXPECT_EQ(f->kind_bits[1], REPLAY_FRACTURES);
    EXPECT_EQ(f->change_counts[1], 1);
    EXPECT_EQ(f->breaks[0][3], 1);
    EXPECT_EQ(f->breaks[0][7], 1);
    EXPECT_EQ(f->kind_bits[0], REPLAY_DISMEMBERMENTS);
    // Two good joints from each line make four marks. A fifth would mean that one of the bad
    // indices was written somewhere in the table.
    int marked = 0;
    for (int f0 = 0; f0 < FIGHTER_COUNT; ++f0)
        for (int j = 0; j < JOINT_COUNT; ++j) marked += f->breaks[f0][j] != 0;
    EXPECT_EQ(marked, 4);
}

TEST_F(LineHandlers, ReplayMovesAndStatesGoIntoTheFrame) {
    lines(COLUMN_REPLAY,
          {"JOINT 0; 1 2 25 3 4 9 -1 1 19 4\r\n", "GRIP 1; 1 2\r\n", "GRIP 0; 7 1\r\n",
           "POS 0;" + numbers(63, 0.5, 0.25) + "\r\n", "QAT 1; 1 0 0 0 0.5 0.5 0.5 0.5\r\n",
           "LINVEL 1;" + numbers(3, -1, -1) + "\r\n", "ANGVEL 0;" + numbers(6, 9, 1) + "\r\n",
           "HINGEFMAX 0; 1 2 3\r\n", "EMOTE 1; " + std::string(50, 'e') + " \r\n",
           "GRAB 0; 1 2 3 4\r\n"});
    const replay_frame *f = get_replay_frame(0);
    // The pairs are 1 2, 25 3, 4 9, -1 1 and 19 4. A pair with a bad joint or state is dropped
    // alone and reading goes on, so the last pair still counts.
    EXPECT_EQ(f->joint_states[0][1], 2);
    EXPECT_EQ(f->joint_states[0][19], 4);
    EXPECT_EQ(f->joint_states[0][4], 0) << "state 9 is no joint state";
    EXPECT_EQ(f->grips_a[1], 1);
    EXPECT_EQ(f->grips_b[1], 2);
    // The two grip values are judged separately: the 7 is refused, but the 1 beside it is kept.
    EXPECT_EQ(f->grips_a[0], 0) << "7 is no grip";
    EXPECT_EQ(f->grips_b[0], 1);
    EXPECT_DOUBLE_EQ(f->positions[0][0][0], 0.5);
    // The 63 numbers are three for each of 21 bodies. The last one, at index 62, lands in body 20,
    // axis 2, as 0.5 + 0.25 * 62 = 16.
    EXPECT_DOUBLE_EQ(f->positions[0][20][2], 0.5 + 0.25 * 62);
    // Quaternions take four numbers per body, so the eighth value is the last component of body 1.
    EXPECT_DOUBLE_EQ(f->quaternions[1][1][3], 0.5);
    EXPECT_DOUBLE_EQ(f->linear_velocities[1][0][2], -3);
    EXPECT_DOUBLE_EQ(f->angular_velocities[0][1][2], 14);
    // The joint and grip lines set no kind bit. Neither do HINGEFMAX and GRAB, which are accepted
    // here but leave no trace in the bits or the counts.
    EXPECT_EQ(f->kind_bits[0], REPLAY_POSITIONS | REPLAY_ANGULAR_VELOCITIES);
    EXPECT_EQ(f->kind_bits[1], REPLAY_QUATERNIONS | REPLAY_LINEAR_VELOCITIES | REPLAY_EMOTE);
    EXPECT_EQ(f->change_counts[0], 3); // JOINT, POS, ANGVEL
    EXPECT_EQ(f->change_counts[1], 3); // QAT, LINVEL, EMOTE
    EXPECT_EQ(std::string(f->emotes[1]), std::string(31, 'e')) << "an emote is cut at 31";
    // The replay column writes to the record only. The received mask belongs to values from the
    // server and must stay empty.
    EXPECT_EQ(get_player(0)->received_mask, 0);
}

TEST_F(LineHandlers, ReplayObjectLinesFillTheMovingObjectsInOrder) {
    mod_definition *mod = get_mod_tables();
    // The mod tables are global, so the test keeps a full copy and puts it back at the end. Other
    // tests would otherwise see its objects.
    mod_definition saved;
    std::memcpy(&saved, mod, sizeof saved);
    for (env_object_def &o : mod->env_objects) o = env_object_def{};
    // Only defined objects take numbers, and the record packs them without gaps: slot 2 fills
    // entry 0 and slot 7 fills entry 1.
    mod->env_objects[2].defined = 1;
    mod->env_objects[7].defined = 1;
    // More numbers than the objects take: the rest is ignored.
    lines(COLUMN_REPLAY, {"EPOS 0;" + numbers(50, 1, 1) + "\r\n", "EQAT 0; 1 0 0 0 0 1 0 0\r\n",
                          "EANGVEL 0; 1 2 3\r\n", "ELINVEL 0;" + numbers(6, -1, -1) + "\r\n"});
    const replay_frame *f = get_replay_frame(0);
    EXPECT_EQ(f->object_state, 1);
    // The positions count up from 1, so the second object gets 4, 5 and 6. The 44 numbers left
    // over must not run on into entry 2, which the next check reads.
    EXPECT_DOUBLE_EQ(f->object_positions[1][2], 6);
    EXPECT_EQ(f->object_positions[2][0], 0) << "two moving objects take six numbers";
    EXPECT_DOUBLE_EQ(f->object_quaternions[1][1], 1);
    EXPECT_DOUBLE_EQ(f->object_angular_velocities[0][2], 3);
    EXPECT_DOUBLE_EQ(f->object_linear_velocities[1][2], -6);

    // With no object defined even a well formed EPOS line has no place to go, so object_state must
    // stay 0. The replay is cleared first because the lines above have set it.
    for (env_object_def &o : mod->env_objects) o = env_object_def{};
    clear_replay();
    EXPECT_EQ(feed(COLUMN_REPLAY, "EPOS 0; 1 2 3\r\n"), "");
    EXPECT_EQ(get_replay_frame(0)->object_state, 0) << "no moving objects, nothing to fill";
    std::memcpy(mod, &saved, sizeof saved);
}

TEST_F(LineHandlers, ReplayNamesAuthorVersionAndCameraKeys) {
    // Texts lose the blanks at both ends. Key 13 has five numbers and key 14 a nan, so only key 12
    // may reach the camera.
    lines(COLUMN_REPLAY,
          {"VERSION 3;\r\n", "FIGHTNAME 0; the big fight \r\n", "AUTHOR 0;  someone \r\n",
           "CAM 12; 1 2 3 4 5 6\r\n", "CAM 13; 1 2 3 4 5\r\n", "CAM 14; 1 2 3 nan 5 6\r\n"});
    EXPECT_EQ(get_replay_version(), 3);
    EXPECT_STREQ(get_play_context()->fight_name, "the big fight");
    EXPECT_STREQ(get_play_context()->author, "someone");
    ASSERT_EQ(calls.size(), 1u) << "a camera key needs six finite numbers";
    // The line gives the eye first and the target second, while the call lists them the other way
    // round.
    EXPECT_EQ(calls[0], "camera_key 12 target 4 5 6 eye 1 2 3");

    // The fight name and the player name are both too long and are cut to 255 and 31 characters.
    // The short third word shows that the cuts do not disturb the reading of what follows.
    lines(COLUMN_REPLAY,
          {"FIGHT 0;" + std::string(300, 'f') + " " + std::string(40, 'a') + " bee\r\n"});
    EXPECT_EQ(std::string(get_play_context()->fight_name), std::string(255, 'f'));
    EXPECT_EQ(std::string(get_player(0)->name), std::string(31, 'a'));
    EXPECT_STREQ(get_player(1)->name, "bee");
    lines(COLUMN_REPLAY, {"FIGHT 0; other\r\n"});
    EXPECT_STREQ(get_play_context()->fight_name, "other");
    EXPECT_STREQ(get_player(1)->name, "bee") << "names the line does not carry stay";
}

TEST_F(LineHandlers, TeamsAreCountedAgainstTheValuesAndTwo) {
    // An empty error means the line is accepted and the numbers describe the pending rules. With
    // an error the numbers are not looked at, because no rules may exist.
    struct teams_case {
        std::string line;
        std::string error;
        int players, teams, team0, team1;
    };
    // In the accepted lines teams comes out as the highest valid team number plus one: "1 1" gives
    // 2. A 5 is refused, leaving team 0 for that fighter and a count of 1. Values beyond the
    // player count are ignored, as in "TEAMS 1;1 1 1 1". In the last line the escape character is
    // shown as a question mark, and the quoted text is cut at SHOWN_TEXT_MAX before the dots.
    const teams_case cases[] = {
        {"TEAMS 2;0 1\r\n", "", 2, 2, 0, 1},
        {"TEAMS 2;1 1\r\n", "", 2, 2, 1, 1},
        {"TEAMS 2;1\r\n", "", 2, 2, 1, 0},
        {"TEAMS 2;0 5\r\n", "", 2, 1, 0, 0},
        {"TEAMS 1;1 1 1 1\r\n", "", 1, 2, 1, 0},
        {"TEAMS 3;0 1 1\r\n", "TEAMS count out of range (3 ; \"0 1 1\")\n", 0, 0, 0, 0},
        {"TEAMS -1;0\r\n", "TEAMS count out of range (-1 ; \"0\")\n", 0, 0, 0, 0},
        {"TEAMS 9;\x1b[2J" + std::string(100, '1') + "\r\n",
         "TEAMS count out of range (9 ; \"?[2J" + std::string(SHOWN_TEXT_MAX - 4, '1') + "...\")\n",
         0, 0, 0, 0},
    };
    for (const teams_case &c : cases) {
        end_match_line_state(&state);
        // Both columns must treat the line alike. The state is ended after each one, so the second
        // cannot pass on the rules left by the first.
        for (int column : {COLUMN_REPLAY, COLUMN_SERVER}) {
            EXPECT_EQ(feed(column, c.line), c.error) << c.line;
            game_rules *rules = state.pending_rules;
            if (c.error.empty()) {
                ASSERT_NE(rules, nullptr);
                EXPECT_EQ(rules->players, c.players) << c.line;
                EXPECT_EQ(rules->teams, c.teams) << c.line;
                EXPECT_EQ(rules->team[0], c.team0) << c.line;
                EXPECT_EQ(rules->team[1], c.team1) << c.line;
            } else {
                EXPECT_EQ(rules, nullptr) << "a refused count makes no rules";
            }
            end_match_line_state(&state);
        }
    }
}

TEST_F(LineHandlers, EngageLinesFillThePendingRulesForFightersZeroAndOne) {
    // Fighter 2 does not exist, and the line must be refused before any pending rules are made,
    // not just before they are filled.
    feed(COLUMN_SERVER, "ENGAGE 2; 1 2 3 4 5 6\r\n");
    EXPECT_EQ(state.pending_rules, nullptr);
    feed(COLUMN_REPLAY, "ENGAGE 1; 1.5 2 3 10 20 30\r\n");
    ASSERT_NE(state.pending_rules, nullptr);
    // The first three numbers are the position and the last three the rotation. The rules were
    // created by this line itself, with no TEAMS line before it.
    EXPECT_FLOAT_EQ(state.pending_rules->engage_pos[1][0], 1.5f);
    EXPECT_EQ(state.pending_rules->engage_rot[1][2], 30);
}

// --- the server's turn lines ---

TEST_F(LineHandlers, ServerJointLinesQueueStatesAndMakeTheFighterReady) {
    // Read as pairs this is 0 1, 19 4, 20 1, -1 2, 3 5 and a lone 2. Joints 20 and -1 and state 5
    // are refused, the 2 has no partner, and the first two pairs are queued.
    lines(COLUMN_SERVER, {"JOINT 1; 0 1 19 4 20 1 -1 2 3 5 2\n"});
    const player_slot *p = get_player(1);
    EXPECT_EQ(p->queued_states[0], 1);
    EXPECT_EQ(p->queued_states[19], 4);
    EXPECT_EQ(p->queued_states[3], 0);
    EXPECT_EQ(p->ready, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound 6 28 1 0"}));
    calls.clear();
    lines(COLUMN_SERVER, {"JOINT -1; 0 1\n", "JOINT 2; 0 1\n"});
    EXPECT_TRUE(calls.empty()) << "no fighter: no ready sound";
    EXPECT_EQ(get_player(0)->ready, 0);
    // Called directly, the handler reports the refused fighter by returning 1, which cannot be
    // seen through a fed line.
    EXPECT_EQ(apply_joint_line(-1, "0 1"), 1);

    // This takes back the readiness that the JOINT line gave to fighter 1, so no fighter is ready
    // any more.
    set_ready_flag(1, 0);
    EXPECT_EQ(calls.size(), 0u) << "nobody is ready: silence";
    get_player(0)->ready = 1;
    // The sound depends on whether some fighter is ready after the call, not on the flag being
    // set: fighter 1 is cleared again, yet fighter 0 makes it play.
    set_ready_flag(1, 0);
    EXPECT_EQ(calls.size(), 1u) << "someone is still ready";
}

TEST_F(LineHandlers, ServerGripsBatchesReadinessAndBreaks) {
    // A BATCH line chooses the turn that the following B_ lines of that fighter write to. The
    // refused 32 leaves turn 3 chosen, so the later B_GRIP replaces the 2 1 stored there with 1 1.
    lines(COLUMN_SERVER, {"GRIP 0;1 2\n", "GRIP -1;1 1\n", "GRIP 1;3 1\n", "READY 1;\n",
                          "BATCH 0;3\n", "B_GRIP 0;2 1\n", "B_JOINT 0; 7 3 8 9\n", "BATCH 0;32\n",
                          "B_GRIP 0;1 1\n", "BATCH 1;-1\n", "BREAK 1;40 7\n", "DISCL 0;12 20\n",
                          "DISCL 0;13 19\n", "CRUSH 0; 2 30\n", "FRACT 1; 6\n"});
    const player_slot *p0 = get_player(0), *p1 = get_player(1);
    EXPECT_EQ(p0->grip_request_left, 1);
    EXPECT_EQ(p0->grip_request_right, 2);
    // From GRIP 1;3 1 the 3 is refused and the request stays 0, while the 1 is taken.
    EXPECT_EQ(p1->grip_request_left, 0);
    EXPECT_EQ(p1->grip_request_right, 1);
    EXPECT_EQ(p1->ready2, 1);
    const received_values *r0 = get_received_values(0);
    EXPECT_EQ(r0->batch_index, 3) << "32 is past the batch turns";
    EXPECT_EQ(r0->batch[3].grips[0], 1) << "the second B_GRIP went to turn 3";
    EXPECT_EQ(r0->batch[3].grips[1], 1);
    EXPECT_EQ(r0->batch[3].joint_states[7], 3);
    EXPECT_EQ(r0->batch[3].joint_states[8], 0);
    EXPECT_EQ(p1->ready, 1);
    // BREAK and DISCL give the break kind first and the joint second, so 40 7 is kind 40 at joint
    // 7. They differ in the stored broken value, 1 for BREAK and 2 for DISCL. The DISCL line for
    // joint 20 is dropped.
    EXPECT_EQ(p1->scheduled_breaks[7].broken, 1);
    EXPECT_EQ(p1->scheduled_breaks[7].break_kind, 40);
    EXPECT_EQ(p0->scheduled_breaks[19].broken, 2);
    EXPECT_EQ(p0->scheduled_breaks[19].break_kind, 13);
    EXPECT_EQ(p0->scheduled_breaks[2].broken, 1);
    // The comparison is exact: the DISCL lines for this fighter change its schedule but set no bit
    // in the mask.
    EXPECT_EQ(p0->received_mask, RECEIVED_CRUSH);
    EXPECT_EQ(p1->scheduled_breaks[6].broken, 2);
    EXPECT_EQ(p1->received_mask, RECEIVED_FRACT);
    // The batch handlers check the turn themselves as well. BATCH_TURN_CAPACITY is one past the
    // last turn and -1 lies before the first, and both are answered with 1.
    EXPECT_EQ(apply_batch_grip_line(0, BATCH_TURN_CAPACITY, "1 1"), 1);
    EXPECT_EQ(apply_batch_joint_line(0, -1, "1 1"), 1);
}

TEST_F(LineHandlers, ServerStateAndFrameLines) {
    // The ANGVEL line has just two numbers. A short state line is accepted, fills what it has and
    // still sets its bit in the mask.
    lines(COLUMN_SERVER,
          {"POS 1;" + numbers(63, 1, 1) + "\n", "QAT 0; 1 0 0 0\n",
           "LINVEL 0;" + numbers(3, 4, 1) + "\n", "ANGVEL 1; 7 8\n", "FRAME 33; 10 20 1.5 2.5\n"});
    const received_values *r1 = get_received_values(1), *r0 = get_received_values(0);
    EXPECT_DOUBLE_EQ(r1->positions[20][2], 63);
    EXPECT_DOUBLE_EQ(r0->quaternions[0][0], 1);
    EXPECT_DOUBLE_EQ(r0->linear_velocities[0][2], 6);
    EXPECT_DOUBLE_EQ(r1->angular_velocities[0][1], 8);
    EXPECT_EQ(get_player(1)->received_mask, RECEIVED_POS | RECEIVED_ANGVEL);
    EXPECT_EQ(get_player(0)->received_mask, RECEIVED_QUAT | RECEIVED_LINVEL);
    // A FRAME line from the server goes straight to the fighters, injuries first and then points,
    // and its number is remembered in state.last_frame.
    EXPECT_FLOAT_EQ(get_player(0)->injury, 10);
    EXPECT_FLOAT_EQ(get_player(1)->points, 2.5f);
    EXPECT_EQ(state.last_frame, 33);
    // Lines from the server must not count as changes in the replay record.
    EXPECT_EQ(get_replay_frame(0)->change_counts[0], 0);
    // Player slot 2 exists but is no fighter, so the line must be refused although the slot itself
    // could be written.
    lines(COLUMN_SERVER, {"POS 2; 1 2 3\n", "HINGEVEL 3; 1\n"});
    EXPECT_EQ(get_player(2)->received_mask, 0);
}

// --- results ---

TEST_F(LineHandlers, ResultLinesFillTheMatchResult) {
    // The fraction shows where the points come from: the GAME line below has none, so the
    // fighter's 12.7 is taken and cut to 12.
    get_player(0)->points = 12.7f;
    lines(COLUMN_SERVER, {"GAME 50; 3 4\n"});
    match_result *result = get_match_result();
    EXPECT_EQ(result->game_frame, 50);
    EXPECT_EQ(result->injuries[1], 4);
    EXPECT_EQ(result->points[0], 12) << "without points the fighters' own";
    EXPECT_EQ(get_player(1)->received_mask, RECEIVED_RESULT);
    EXPECT_EQ(get_game_state()->game_flags, RECEIVED_RESULT);
    lines(COLUMN_SERVER, {"GAME 51; 5 6 70 80\n"});
    EXPECT_EQ(result->points[1], 80);

    // The numbers are the kind 0, winner 1, loser 0, injuries 11 and 22, three coordinates and the
    // win value 4.
    lines(COLUMN_SERVER, {"WIN 60;0 1 0 11 22 1.5 2.5 3.5 4\n"});
    EXPECT_EQ(result->win_flag, 1);
    EXPECT_EQ(result->win_frame, 60);
    // Winner and loser are each marked in their own fighter's entry and the other entries hold -1,
    // because 0 is a valid fighter and could not stand for nobody.
    EXPECT_EQ(result->winners[0], -1);
    EXPECT_EQ(result->winners[1], 1);
    EXPECT_EQ(result->losers[0], 0);
    EXPECT_EQ(result->losers[1], -1);
    EXPECT_EQ(result->injuries[0], 11);
    EXPECT_FLOAT_EQ(result->lost_positions[1][2], 3.5f);
    EXPECT_EQ(result->win_value, 4);

    // The result is wiped before each group of lines, so a set win_flag can only come from the
    // lines that follow.
    std::memset(result, 0, sizeof *result);
    // WIN2 needs 16 numbers and this one has 14. Both short lines must be refused as a whole,
    // without setting the flag.
    lines(COLUMN_SERVER, {"WIN 61;0 1 0\n", "WIN2 62;2 0 1 1 0 5 6 7 8 1 2 3 4 5\n"});
    EXPECT_EQ(result->win_flag, 0) << "a short line is refused";
    lines(COLUMN_SERVER, {"WIN 61;7 1 0 11 22 1 2 3 4\n"});
    EXPECT_EQ(result->win_flag, 1) << "a kind the game has no words for still ends the match";
    EXPECT_EQ(result->result_kind, 7);
    std::memset(result, 0, sizeof *result);
    // In order these are the kind 2, winners 0 and 1, losers 1 and 0, injuries 5 and 6, points 7
    // and 8, six coordinates from 1 to 6, and the win value 9.
    lines(COLUMN_SERVER, {"WIN2 62;2 0 1 1 0 5 6 7 8 1 2 3 4 5 6 9\n"});
    EXPECT_EQ(result->win_flag, 1);
    EXPECT_EQ(result->result_kind, 2);
    EXPECT_EQ(result->winners[0], 0);
    EXPECT_EQ(result->winners[1], 1);
    EXPECT_EQ(result->losers[0], 1);
    EXPECT_EQ(result->losers[1], 0);
    EXPECT_EQ(result->points[1], 8);
    EXPECT_FLOAT_EQ(result->lost_positions[1][0], 4);
    EXPECT_EQ(result->win_value, 9);

    // The numbers are the fighter, the flag and the position. The second line names fighter 2 and
    // is dropped, so the frame stays at 70 instead of becoming 71.
    lines(COLUMN_SERVER, {"LOST 70;1 1 0.5 0.25 2\n", "LOST 71;2 1 0 0 0\n"});
    EXPECT_EQ(result->lost_frames[1], 70);
    EXPECT_EQ(result->lost_flags[1], 1);
    EXPECT_FLOAT_EQ(result->lost_positions[1][1], 0.25f);
    EXPECT_NE(get_player(1)->received_mask & RECEIVED_LOST, 0);
}

// --- session, chat and extras ---

TEST_F(LineHandlers, SessionLinesReachTheChatConsoleAndConnection) {
    get_play_context()->replay_save_flag = 1;
    // The answer 3 is the tab the DISCONNECT line will find, so its message appears twice below,
    // once in tab 0 and once in tab 3.
    answers.find_chat_tab = 3;
    // This payload is 1501 characters long with its newline and passes the echo test, while the
    // short one fed below fails it.
    std::string echo(1499, 'x');
    echo += "A\n";
    lines(COLUMN_SERVER, {"CONNECT 0;\n", "SPECS 0;one\ttwo\n\tfour\n", "CLIENTS 1;x\ty\n",
                          "CLIENTS 2;left\tright\n", "DISCONNECT 4; bye now \n", "KICK 0;go\n",
                          "ECHO 0;" + echo, "ECHO 0;short\n", "FORWARD 0; other.host:99 \n"});
    EXPECT_STREQ(get_player(0)->name, "left");
    EXPECT_STREQ(get_player(1)->name, "right");
    // KICK 0 leaves the flag alone. KICK 1, further down, clears it.
    EXPECT_EQ(get_play_context()->replay_save_flag, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "chat 0 1 Player connected", "spectators 32 [one] [two] [four]",
                         "chat 0 1 bye now", "find_chat_tab 4", "chat 3 1 bye now", "chat 0 1 go",
                         "net_disconnect_reset", "console 1 echo test succeded",
                         "console 4 echo test failed\n", "console 4 forwarding to other.host:99",
                         "connect_server other.host:99 1"}));
    calls.clear();
    // An answer of 1 makes the forward fail, so the handler must go back to the old server. That
    // second call carries 0 as its last argument instead of 1.
    answers.connect_server = 1;
    lines(COLUMN_SERVER, {"KICK 1;banned\n", "FORWARD 0;far.away\n"});
    EXPECT_EQ(get_play_context()->replay_save_flag, 0) << "a kicked match is not autosaved";
    EXPECT_EQ(calls, (std::vector<std::string>{"chat 0 1 banned", "net_disconnect_reset",
                                               "console 4 forwarding to far.away",
                                               "connect_server far.away 1",
                                               "connect_server old.server:1234 0"}));
}

TEST_F(LineHandlers, SpectatorNamesAreBoundedToTheList) {
    std::string names;
    // There are more names than the list holds and each is longer than an entry, so both limits
    // are tested at once. The changing letter shows that the first 32 are kept in order.
    for (int i = 0; i < 36; ++i) names += std::string(50, static_cast<char>('a' + i % 26)) + "\t";
    lines(COLUMN_SERVER, {"SPECS 0;" + names + "\n"});
    ASSERT_EQ(calls.size(), 1u);
    std::string expected = "spectators 32";
    for (int i = 0; i < 32; ++i)
        expected += " [" + std::string(31, static_cast<char>('a' + i % 26)) + "]";
    EXPECT_EQ(calls[0], expected);
}

TEST_F(LineHandlers, WhispersFindTheirTab) {
    // The two tab fields and the partner are the answers the test's chat gives when asked, with -1
    // for no tab. The calls are the complete expected log, so an extra lookup fails the case too.
    struct whisper_case {
        int number;
        std::string payload;
        int find_tab, player_tab;
        std::string partner;
        std::vector<std::string> calls;
    };
    // A tab is first looked up by number. If there is none, one is asked for by the player's name,
    // and if that fails too the text goes to tab 0 with a star before the name. In the two cases
    // with alice the tab by name is asked for only when she is the whisper partner. Without that,
    // tab 0 is used although the answer 4 stands ready. Text that cannot be split into number,
    // name and message is shown as it came.
    const whisper_case cases[] = {
        {3,
         "3 *bob: hello there",
         5,
         -1,
         "",
         {"find_chat_tab 3", "chat 5 8 bob: hello there", "tab_type 5 2"}},
        {3,
         "3 *bob: hi",
         -1,
         6,
         "",
         {"find_chat_tab 3", "chat_tab_for_player 3 bob", "chat 6 8 bob: hi", "tab_type 6 2"}},
        {3,
         "3 *bob: hi",
         -1,
         -1,
         "",
         {"find_chat_tab 3", "chat_tab_for_player 3 bob", "chat 0 32 *bob hi"}},
        {7, "7 *me: to myself", -1, -1, "", {"chat 0 32 7 *me: to myself"}},
        {7, "9 *a: x", -1, -1, "", {"chat 0 32 9 *a: x"}},
        {7,
         "9 *alice: sent",
         -1,
         4,
         "alice",
         {"find_chat_tab 9", "chat_tab_for_player 9 alice", "chat 4 8 alice: sent", "tab_type 4 2",
          "clear_whisper_partner"}},
        {7,
         "9 *alice: sent",
         -1,
         4,
         "",
         {"find_chat_tab 9", "chat 0 32 *alice sent", "clear_whisper_partner"}},
        {4, "7 *dan: back", 2, -1, "", {"find_chat_tab 4", "chat 2 8 dan: back", "tab_type 2 2"}},
        {4, "garbage", -1, -1, "", {"chat 0 32 garbage"}},
        {3, "3 *bob:", 5, -1, "", {"chat 0 32 3 *bob:"}}, // no text: shown as it came
        {4,
         "4 *" + std::string(60, 'n') + ": t",
         -1,
         -1,
         "",
         {"find_chat_tab 4", "chat_tab_for_player 4 " + std::string(31, 'n'),
          "chat 0 32 *" + std::string(31, 'n') + " " + std::string(28, 'n') + ": t"}},
    };
    for (const whisper_case &c : cases) {
        // The log and the answers outlive a case, so they are all set again before each line is
        // fed.
        calls.clear();
        answers.find_chat_tab = c.find_tab;
        answers.chat_tab_for_player = c.player_tab;
        answers.whisper_partner = c.partner;
        feed(COLUMN_SERVER, "WHISPER " + std::to_string(c.number) + ";" + c.payload + "\r\n");
        EXPECT_EQ(calls, c.calls) << c.payload;
    }
}

TEST_F(LineHandlers, ChatMessagesEmotesShoutsAndAnnouncements) {
    lines(COLUMN_SERVER, {"CENTERPRINT 0; Round 2 \n", "EMOTE 1; waves \n", "EMOTE 2;x\n",
                          "SHOUT 0;loud\n", "ANNOUNCE 5;news\n"});
    // The centre message is trimmed, whereas the shout and the announcement are handed on with
    // their newline. Emotes make no call: they are stored with the player.
    EXPECT_EQ(calls, (std::vector<std::string>{"centerprint 2 77 10 [Round 2][][] 0 0",
                                               "shout_line loud\n", "announce 5 news\n"}));
    EXPECT_STREQ(get_player(1)->emote.text, "waves");
    EXPECT_EQ(get_player(1)->emote.duration_ms, 10000);
    // Slot 2 belongs to no fighter, so its emote must stay empty.
    EXPECT_EQ(get_player(2)->emote.text[0], 0);
}

TEST_F(LineHandlers, CustomisationLinesGoToTheirReaders) {
    // With the option off the UGC line at the end of the first group must leave no entry in the
    // log. The same line is fed again with the option on and then queues a download.
    option_table[OPT_AUTOUPDATE].value = 0;
    lines(COLUMN_SERVER, {"BODCOL 1;1 2 3\n", "BODCOL 2;1 2 3\n", "FLAME4 0;f\n", "TEXGROUND 0;1\n",
                          "GHOST 0;1 2 3\n", "MONEY 0;100\n", "UGC 1; someone \n"});
    lines(COLUMN_REPLAY, {"ITEM 0;i\r\n", "JFORCE 0;j\r\n"});
    option_table[OPT_AUTOUPDATE].value = 1;
    // A download is not limited to the two fighters: number 2 is accepted for a spectator and only
    // the negative number is refused.
    lines(COLUMN_SERVER, {"UGC 1; someone \n", "UGC -1;x\n", "UGC 2;spectator\n"});
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "custom_line 0 1 1 2 3\n", "custom_line 22 0 f\n", "custom_line 17 0 1\n",
                         "ghost_line 1 2 3\n", "money_line 100\n", "custom_line 7 0 i\r\n",
                         "queue_download 1 someone", "queue_download 2 spectator"}));
}

TEST_F(LineHandlers, RpgLinesHoldTheirRanges) {
    // The first three values have a lower limit than the last three, so the same 300 is refused
    // three times and taken three times.
    lines(COLUMN_SERVER, {"RPG 0;300 300 300 300 300 300\n"});
    lines(COLUMN_REPLAY, {"RPG 1;0 250 100 0 0 0\r\n", "RPG 2;1 1 1 1 1 1\r\n",
                          "RPG_STRENGTH 0;" + numbers(20, 1, 1) + "\r\n"});
    const rpg_stats *a = get_rpg_stats(0), *b = get_rpg_stats(1);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(a->z, 0);
    EXPECT_EQ(a->speed, 300);
    EXPECT_EQ(a->endurance, 300);
    EXPECT_EQ(a->strength, 300);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(b->y, 0);
    // Each value is judged alone: the 250 before it is out of range and leaves 0, but the 100 is
    // still stored.
    EXPECT_EQ(b->z, 100);
    EXPECT_EQ(get_rpg_stats(2), nullptr);
    EXPECT_STREQ(format_rpg_line(1, b), "RPG 1;0 0 100 0 0 0\n");
    lines(COLUMN_REPLAY, {"RPG 1;5 6\r\n"});
    // The line has two values, so the 100 from the earlier line must survive in third place.
    EXPECT_STREQ(format_rpg_line(1, b), "RPG 1;5 6 100 0 0 0\n") << "missing values stay";

    // The line the replay writer makes of a record reads back as that record, the ranges'
    // ends included.
    const rpg_stats written = {
        .speed = 300, .endurance = 1000, .strength = 7, .x = 200, .y = 1, .z = 150};
    lines(COLUMN_REPLAY, {format_rpg_line(0, &written)});
    // Comparing the whole record catches a field that the writer and the reader put in different
    // places, which a check of single fields could miss.
    EXPECT_EQ(std::memcmp(a, &written, sizeof written), 0) << format_rpg_line(0, a);
}

// --- hostile indices and sizes ---

namespace {

// Every table a line can reach, as bytes.
std::string table_bytes() {
    // The copy is taken before and after the lines are fed and compared byte by byte. A table that
    // lines can newly write to has to be added here, or a stray write into it goes unnoticed.
    std::string all;
    auto add = [&all](const void *p, size_t n) { all.append(static_cast<const char *>(p), n); };
    add(get_players(), sizeof(player_slot) * PLAYER_SLOT_COUNT);
    // These two tables are asked for by fighter, and get_rpg_stats answers null beyond the last
    // one, so the loop must stop at FIGHTER_COUNT.
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        add(get_received_values(i), sizeof(received_values));
        add(get_rpg_stats(i), sizeof(rpg_stats));
    }
    for (int i = 0; i < REPLAY_FRAME_COUNT; ++i) add(get_replay_frame(i), sizeof(replay_frame));
    add(get_match_result(), sizeof(match_result));
    add(get_game_state(), sizeof(game_state));
    add(get_play_context(), sizeof(play_context));
    add(get_mod_tables()->env_objects, sizeof get_mod_tables()->env_objects);
    add(get_bout_list(), sizeof(bout_entry) * BOUT_LIST_SIZE);
    return all;
}

} // namespace

TEST_F(LineHandlers, HostileIndicesAndSizesWriteNothing) {
    // This is one more than the largest 32-bit int, so a careless conversion could turn it into a
    // negative index.
    const std::string huge = "2147483648";
    // Some lines name a fighter that does not exist. Others name a real one with a bad joint,
    // grip, body or turn, or with too few numbers, so a check of the fighter alone would not be
    // enough.
    const std::string lines_server[] = {
        "JOINT 2; 1 1",
        "JOINT -2; 1 1",
        "JOINT " + huge + "; 1 1",
        "GRIP 0; 3 -1",
        "GRIP 5; 1 1",
        "GRIP -2147483648; 1 1",
        "B_JOINT 3; 1 1",
        "B_GRIP -1;1 1",
        "BATCH 0;32",
        "BATCH 0;-2",
        "BATCH 1;" + huge,
        "BATCH 2;1",
        "READY 4;",
        "READY -1;",
        "BREAK 0;1 20",
        "BREAK 0;1 -1",
        "BREAK 1;1",
        "DISCL 2;1 1",
        "CRUSH 2;1 2 3",
        "FRACT -1;1",
        "SIZE 2;1 1",
        "SIZE 0;21 1 -1 0",
        "POS 2; 1 2 3",
        "QAT -1; 1 0 0 0",
        "LINVEL 9; 1",
        "ANGVEL 3; 1",
        "HINGEFMAX 2; 1 2",
        "HINGEVEL -1; 1",
        "ENGAGE 5; 1 2 3 4 5 6",
        "EMOTE 4;hi",
        "BODCOL 2;1",
        "FLAME0 -1;x",
        "RPG 2;1 1 1 1 1 1",
        "LOST 0;2 1 0 0 0",
        "LOST 0;-1 1",
        "CLIENTS 3;a\tb",
        "ECHO 0;" + std::string(2000, 'A'),
    };
    const std::string lines_replay[] = {
        "BOUT 2; x",          "JOINT 2; 1 1",
        "GRIP 3; 1 1",        "CRUSH -1; 1",
        "FRACT 2; 4 5",       "POS 2;" + numbers(63, 1, 1),
        "QAT -5; 1 0 0 0",    "EMOTE 2;x",
        "RPG -1;1 1 1 1 1 1", "ENGAGE -1; 1 2 3 4 5 6",
        "TEXT 2;x",           "EPOS 0; 1 2 3",
        "P_POS 3;",           "P_ENV 0;",
    };
    // The copy must be made before the first line is fed, because everything after it counts as a
    // change.
    std::string before = table_bytes();
    option_table[OPT_AUTOUPDATE].value = 1;
    for (const std::string &line : lines_server) feed(COLUMN_SERVER, line + "\n");
    for (const std::string &line : lines_replay) feed(COLUMN_REPLAY, line + "\r\n");
    option_table[OPT_AUTOUPDATE].value = 0;
    // A block for a fighter that does not exist, and for a world without moving objects.
    feed(COLUMN_REPLAY, "P_POS 3;");
    // The line before names the fighter and this block brings the numbers, so the refusal has to
    // last until the block has been read. The number is large so that a stray write would show.
    feed_block(COLUMN_REPLAY, python_block("[1000000] * 63"));
    feed(COLUMN_SERVER, "P_QAT -1;");
    // 84 numbers are a full set of quaternions, four for each of 21 bodies.
    feed_block(COLUMN_SERVER, python_block("[1000000] * 84"));
    feed(COLUMN_SERVER, "P_ENV 0;");
    feed_block(COLUMN_SERVER, python_block("[1000000] * 208"));
    // Past the store: the replay's lines fill nothing.
    state.frame_index = REPLAY_FRAME_COUNT;
    for (const char *line : {"JOINT 0; 1 1", "GRIP 0; 1 1", "CRUSH 0; 1", "FRACT 1; 1",
                             "POS 0; 1 2 3", "EMOTE 0;x", "FRAME 1; 1 1 1 1", "EPOS 0; 1 2 3"})
        feed(COLUMN_REPLAY, std::string(line) + "\r\n");
    feed(COLUMN_REPLAY, "P_LINVEL 0;");
    feed_block(COLUMN_REPLAY, python_block("[1000000] * 63"));
    state.frame_index = 0;
    state.last_frame = 0;

    std::string after = table_bytes();
    ASSERT_EQ(before.size(), after.size());
    // Walking to the first unequal byte lets the failure name the place. Reaching the end means
    // that nothing changed.
    size_t first_difference = 0;
    while (first_difference < before.size() && before[first_difference] == after[first_difference])
        ++first_difference;
    EXPECT_EQ(first_difference, before.size()) << "a table changed at byte " << first_difference;
    // Refused lines may still print something, so console and chat calls are allowed. Any other
    // call means that a line had an effect outside the tables. The rfind with position 0 tests how
    // the text begins.
    for (const std::string &call : calls)
        EXPECT_TRUE(call.rfind("console ", 0) == 0 || call.rfind("chat ", 0) == 0) << call;
}

// --- lines that need a world ---

class WorldLines : public LineHandlers {
  protected:
    void SetUp() override {
        // The order matters: the line state first, then the engine, then the live rules, and the
        // world last. TearDown takes them down from the other end.
        LineTest::SetUp();
        init_world();
        rules_set_defaults(0, get_live_rules());
        // A failed assertion in SetUp keeps GoogleTest from running the test body, which would
        // otherwise use joints and bodies that were never made.
        ASSERT_EQ(create_world(get_default_mod()), 0);
    }
    void TearDown() override {
        destroy_world();
        LineTest::TearDown();
    }
};

TEST_F(WorldLines, HingeLinesSetTheMotorsAtOnce) {
    // These lines are plain lists by joint, not pairs. A refused value still takes up its place,
    // so after nan, -3 and inf the 7 belongs to joint 4.
    lines(COLUMN_SERVER, {"HINGEFMAX 1; 5 nan -3 inf 7\n", "HINGEVEL 1; 1.5 -2\n"});
    const player_slot *p = get_player(1);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[0], dParamFMax), 5);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[4], dParamFMax), 7);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[0], dParamVel), 1.5);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[1], dParamVel), -2);
    // The old force of this joint is not known here, so the test asks only that it is still a
    // finite number and not negative.
    double fmax1 = dJointGetHingeParam(p->hinges[1], dParamFMax);
    EXPECT_TRUE(std::isfinite(fmax1) && fmax1 >= 0) << "nan is not handed to the engine";
    EXPECT_GE(dJointGetHingeParam(p->hinges[2], dParamFMax), 0) << "nor a negative force";
    // The value is also kept among the received values, besides being set on the motor at once.
    EXPECT_DOUBLE_EQ(get_received_values(1)->hinge_fmax[4], 7);
    EXPECT_EQ(p->received_mask, RECEIVED_HINGEFMAX | RECEIVED_HINGEVEL);
}

TEST_F(WorldLines, SizeLinesResizeOnlyBodiesThatExist) {
    // The pairs are a body and a flag, where 1 chooses alt_sides. Bodies 21 and -1 do not exist
    // and are skipped, and the good pair next to each must still take effect.
    lines(COLUMN_SERVER, {"SIZE 0; 12 1 21 1\n", "SIZE 0; -1 1 11 1\n"});
    const player_slot *p = get_player(0);
    dVector3 lengths;
    dGeomBoxGetLengths(p->body_geoms[L_HAND], lengths);
    EXPECT_FLOAT_EQ(lengths[0], default_body_table[L_HAND].alt_sides[0]);
    dGeomBoxGetLengths(p->body_geoms[R_HAND], lengths);
    EXPECT_FLOAT_EQ(lengths[0], default_body_table[R_HAND].alt_sides[0]);
    // A flag of 0 puts the hand back to its ordinary size, so a resize can be undone.
    lines(COLUMN_SERVER, {"SIZE 0; 12 0\n"});
    dGeomBoxGetLengths(p->body_geoms[L_HAND], lengths);
    EXPECT_FLOAT_EQ(lengths[0], default_body_table[L_HAND].sides[0]);
}

TEST_F(WorldLines, NewgameLinesStartTheMatchAndFreeThePendingRules) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 555;
    // The TEAMS line creates the pending rules and the NEWGAME line uses them up. If they stayed,
    // they would leak into the match after this one.
    lines(COLUMN_SERVER, {"TEAMS 2;0 1\n", format_newgame(0, &rules)});
    EXPECT_EQ(state.pending_rules, nullptr);
    EXPECT_EQ(get_live_rules()->matchframes, 555);
    EXPECT_EQ(get_play_context()->online_match_count, 1);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "clear_blood");
    EXPECT_EQ(calls[1], "clear_camera_keys");

    calls.clear();
    // A different number of frames proves that the second match took its rules from its own line
    // and did not keep the 555 of the first.
    rules.matchframes = 777;
    lines(COLUMN_REPLAY, {"ENGAGE 0; 0 0 0 0 0 0\r\n", format_newgame(0, &rules)});
    EXPECT_EQ(state.pending_rules, nullptr);
    EXPECT_EQ(get_live_rules()->matchframes, 777);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "clear_blood");
    EXPECT_EQ(get_play_context()->online_match_count, 1) << "a replay is no online match";
}

TEST_F(WorldLines, AServerNeverNamesAPathForTheMod) {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    // The test starts from a valid line and changes nothing but the mod field, so the name is what
    // the handler has to refuse.
    std::string line = format_newgame(0, &rules);
    size_t at = line.find(" classic ");
    ASSERT_NE(at, std::string::npos);
    // The nine characters are the word with the blank on either side, so the whole field is
    // exchanged and the fields after it keep their places.
    line.replace(at, 9, " ../../../../etc/passwd ");
    std::string error = feed(COLUMN_SERVER, line);
    EXPECT_NE(error.find("Refusing mod name \"../../../../etc/passwd\": not a plain name"),
              std::string::npos)
        << error;
    EXPECT_EQ(get_slots_built(), 4) << "the built-in world stands";
}

TEST_F(WorldLines, TheEndOfTheQueueWithTooFewFightersStartsTheMatchOver) {
    // Any counter above 0 will do, since starting over is recognised by its return to 0.
    get_game_state()->frame_counter = 50;
    get_play_context()->committed_fighter_count = 2;
    lines(COLUMN_SERVER, {"BOUT 0;-1 0 0\n"});
    EXPECT_EQ(get_game_state()->frame_counter, 50) << "the queue holds the match's fighters";
    // One committed fighter is too few, but the entry with 3 is not the end of the queue. The
    // match starts over only when the -1 arrives and fewer than two fighters are committed.
    get_play_context()->committed_fighter_count = 1;
    lines(COLUMN_SERVER, {"BOUT 0;3 0 0\n"});
    EXPECT_EQ(get_game_state()->frame_counter, 50);
    lines(COLUMN_SERVER, {"BOUT 0; -1 0 0\n"});
    EXPECT_EQ(get_game_state()->frame_counter, 0);
    EXPECT_EQ(calls[0], "bout_line 0 -1 0 0\n");
}
