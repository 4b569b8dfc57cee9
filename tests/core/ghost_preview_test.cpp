// The ghost preview in a real world: the ghost-mode rows against the mode before, the path
// cache after 150 preview frames and its playback, the toggles and a spectator's selection,
// the slots a preview of one or two fighters uses.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Every test starts in the two-fighter world that SetUp builds. The table tests call build again
// on top of that world for their first row and destroy the world after each row, so TearDown then
// runs with none left; both calls have to cope with that.
class GhostPreview : public testing::Test {
  protected:
    void SetUp() override { build(2); }
    void TearDown() override { destroy_world(); }

    // ASSERT_EQ returns from the function it stands in, so build has to return void, and a failed
    // create_world skips the settings below it.
    static void build(int players) {
        init_world();
        game_rules *rules = get_live_rules();
        rules_set_defaults(0, rules);
        // Parsed after the defaults, which would otherwise overwrite it. The first number, 30, is
        // the length that the turnframe rows of the mode test expect.
        parse_turnframes("30,10", rules);
        game_state *game = get_game_state();
        game->players = players;
        ASSERT_EQ(create_world(get_default_mod()), 0);
        play_context *context = get_play_context();
        context->replay_mode = REPLAY_OFF;
        context->multiplayer = 0;
        context->selected_fighter = -1;
        // Set after the world is made, so that each table row starts from the same mode, choice
        // and playback whatever the row before it left.
        game->waiting_for_input = 1;
        game->ghost_mode = GHOST_OFF;
        game->ghost_mode_row = 0;
        set_ghost_choice(1);
        set_ghost_playback(0);
    }

    // Every geom pose that the path stores: per geom its rotation (12 doubles), then its
    // position (3).
    static std::vector<double> ghost_poses() {
        std::vector<double> values;
        // Adds 15 values per geom. The matrix starts zeroed, so its padding entries hold a known
        // value and cannot make two equal poses differ.
        auto add = [&](dGeomID g) {
            dVector3 p = {};
            dMatrix3 r = {}; // the rows' fourth entries are padding
            geom_world_transform(g, p, r);
            values.insert(values.end(), r, r + 12);
            values.insert(values.end(), p, p + 3);
        };
        // With two fighters the ghosts are slots 2 and 3. Body geoms go in before joint geoms, an
        // order that expect_pose_of_frame relies on to tell them apart.
        for (int s = 2; s < 4; ++s) {
            player_slot *p = get_player(s);
            for (dGeomID g : p->body_geoms) add(g);
            for (dGeomID g : p->joint_geoms) add(g);
        }
        return values;
    }

    // The body geoms' positions come back bit for bit; a rotation, which the engine keeps as
    // a quaternion that it normalises again when given one, within rounding (and with it a
    // joint sphere's place on its body).
    static void expect_pose_of_frame(const std::vector<double> &recorded, int frame) {
        std::vector<double> now = ghost_poses();
        ASSERT_EQ(now.size(), recorded.size());
        const size_t body_values = BODY_COUNT * 15;
        const size_t slot_values = (BODY_COUNT + JOINT_COUNT) * 15;
        int exact_misses = 0, far_misses = 0;
        for (size_t k = 0; k < now.size(); ++k) {
            size_t in_slot = k % slot_values;
            // Entries 12 to 14 of each group of 15 are the position. For k = slot_values + 27,
            // in_slot is 27 and 27 % 15 is 12: the x of the second body geom in slot 3.
            bool body_position = in_slot < body_values && in_slot % 15 >= 12;
            if (body_position && now[k] != recorded[k]) ++exact_misses;
            if (std::fabs(now[k] - recorded[k]) > 1e-15) ++far_misses;
        }
        EXPECT_EQ(exact_misses, 0) << "frame " << frame;
        EXPECT_EQ(far_misses, 0) << "frame " << frame;
    }
};

struct mode_row {
    const char *name;
    int prior_mode; // the mode before
    int prior_row;  // the row chosen before
    int row;
    int mode;   // after
    int length; // after
};

TEST_F(GhostPreview, SetModeRowsAgainstThePriorMode) {
    // Choosing the row already in force stops the preview for rows 0 and 3 but restarts it for
    // rows 1, 2 and 5. After a stop the length is back at 100.
    const mode_row rows[] = {
        {"row 0 from off starts fighter 0", GHOST_OFF, 0, 0, GHOST_ONE, 100},
        {"row 0 again stops", GHOST_ONE, 0, 0, GHOST_OFF, 100},
        {"row 1 from off starts, long", GHOST_OFF, 0, 1, GHOST_ONE, 400},
        {"row 1 again restarts", GHOST_ONE, 1, 1, GHOST_ONE, 400},
        {"turnframe takes the first turn", GHOST_OFF, 0, 2, GHOST_ONE, 30},
        {"turnframe again restarts", GHOST_ONE, 2, 2, GHOST_ONE, 30},
        {"stats again stops", GHOST_ONE, 3, 3, GHOST_OFF, 100},
        {"console from all restarts all", GHOST_ALL, 0, 4, GHOST_ALL, 100},
        {"slow again restarts", GHOST_ALL, 5, 5, GHOST_ALL, 100},
    };
    for (const mode_row &r : rows) {
        SCOPED_TRACE(r.name);
        build(2);
        if (r.prior_mode == GHOST_ONE) ghost_start(0);
        if (r.prior_mode == GHOST_ALL) ghost_start_all();
        // Written after the start calls, so that ghost_set_mode compares the new row with
        // prior_row whatever those calls did to the field.
        get_game_state()->ghost_mode_row = r.prior_row;
        ghost_set_mode(r.row);
        EXPECT_EQ(get_game_state()->ghost_mode, r.mode);
        EXPECT_EQ(get_game_state()->ghost_length, r.length);
        EXPECT_EQ(get_game_state()->ghost_flags, ghost_modes[r.row].flags);
        EXPECT_EQ(get_game_state()->ghost_mode_row, r.row);
        EXPECT_EQ(get_game_state()->waiting_for_input, r.mode == GHOST_OFF ? 1 : 0);
        destroy_world();
    }
}

TEST_F(GhostPreview, SetModeIsRefusedInReplayModeAfterTheEndAndForUnknownRows) {
    // Each call has a single reason to be refused, since the earlier condition is undone first.
    // Had row 1 got through, the length would be 400 instead of 100.
    get_play_context()->replay_mode = REPLAY_PLAYING;
    ghost_set_mode(1);
    get_play_context()->replay_mode = REPLAY_OFF;
    get_game_state()->game_over = 1;
    ghost_set_mode(1);
    get_game_state()->game_over = 0;
    ghost_set_mode(6);
    ghost_set_mode(-1);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_OFF);
    EXPECT_EQ(get_game_state()->ghost_length, 100);
}

TEST_F(GhostPreview, OneHundredFiftyFramesValidateThePathAndPlaybackRestoresEveryPose) {
    get_play_context()->selected_fighter = 0;
    ghost_start(0);
    // Push the ghost so that it moves through the path and falls into contact.
    for (dBodyID b : get_player(2)->bodies) dBodySetLinearVel(b, 0.5, -0.3, 1);
    std::vector<std::vector<double>> recorded;
    int played = 0;
    // Passes 0 to 99 record and step; the hundredth step completes the path and turns playback on,
    // which leaves 150 - 100 = 50 passes for playback.
    for (int i = 0; i < 150; ++i) {
        // As the frame update runs them: the preview, then its playback.
        if (ghost_playback_on()) {
            // Read before the step, because the expected pose is the one recorded for the time
            // that the step starts from.
            int frame = static_cast<int>(get_game_state()->ghost_time);
            ghost_playback_step();
            ASSERT_LT(frame, 99);
            expect_pose_of_frame(recorded[frame], frame);
            ++played;
            continue;
        }
        EXPECT_EQ(static_cast<int>(get_game_state()->ghost_time), i);
        // Taken before ghost_step, so recorded[i] is the pose at time i and recorded[0] is the
        // untouched start. The path still counts as invalid on the last recording pass, i = 99.
        recorded.push_back(ghost_poses());
        EXPECT_EQ(ghost_path_valid(), 0) << "step " << i;
        ghost_step();
    }
    EXPECT_EQ(recorded.size(), 100u);
    EXPECT_EQ(ghost_path_valid(), 1);
    EXPECT_EQ(played, 50);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_ONE);
    // The playback wraps before the path's last frame.
    get_game_state()->ghost_time = 99;
    ghost_playback_step();
    expect_pose_of_frame(recorded[0], 0);
}

TEST_F(GhostPreview, APathLongerThanOneHundredFramesStoresOnlyItsFirstHundred) {
    get_play_context()->selected_fighter = 0;
    ghost_set_mode(1); // 400 frames
    // The first hundred steps fill the path and the other twenty must leave it alone. At 120 of
    // 400 frames the preview has not ended, so playback stays off although the path is valid.
    for (int i = 0; i < 120; ++i) ghost_step();
    EXPECT_EQ(ghost_path_valid(), 1);
    record_ghost_trajectory(100); // beyond the cache: ignored
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_ONE);
    EXPECT_EQ(ghost_playback_on(), 0);
}

TEST_F(GhostPreview, StartAndStopTakeOnlyTheSlotsOfTheFightersAndTheirGhosts) {
    // In a match of two, fighter n has its ghost in slot n + 2, so fighter 1 uses slot 3. Both
    // fighters are disabled during the preview, also the one without a ghost.
    ghost_start(1);
    EXPECT_EQ(get_player(0)->disabled, 1);
    EXPECT_EQ(get_player(1)->disabled, 1);
    EXPECT_EQ(get_player(2)->disabled, 1); // fighter 0 is not previewed
    EXPECT_EQ(get_player(3)->disabled, 0);
    // The ghost_start field is 1 on the fighter left out and 0 on the one previewed.
    EXPECT_EQ(get_player(0)->ghost_start, 1);
    EXPECT_EQ(get_player(1)->ghost_start, 0);
    EXPECT_EQ(get_game_state()->waiting_for_input, 0);
    ghost_stop();
    EXPECT_EQ(get_player(0)->disabled, 0);
    EXPECT_EQ(get_player(1)->disabled, 0);
    EXPECT_EQ(get_player(2)->disabled, 1);
    EXPECT_EQ(get_player(3)->disabled, 1);
    EXPECT_EQ(get_game_state()->waiting_for_input, 1);
}

TEST_F(GhostPreview, OneFighterPreviewsInSlotOneAndThePathHoldsIt) {
    destroy_world();
    build(1);
    // The ghosts follow directly after the fighters, so with one fighter the ghost is in slot 0 +
    // 1 = 1, which in a match of two belongs to a fighter.
    ghost_start(0);
    EXPECT_EQ(get_player(1)->disabled, 0);
    EXPECT_EQ(get_player(1)->ghost, 1);
    const dReal *before = dBodyGetPosition(get_player(1)->bodies[0]);
    const dReal *fighter = dBodyGetPosition(get_player(0)->bodies[0]);
    EXPECT_EQ(before[2], fighter[2]); // the copy
    ghost_stop();
    EXPECT_EQ(get_player(0)->disabled, 0);
    EXPECT_EQ(get_player(1)->disabled, 1);
    EXPECT_EQ(get_player(2)->bodies[0], nullptr); // never built, never touched
}

struct toggle_row {
    const char *name;
    int prior_mode;
    int selected;
    void (*toggle)();
    int mode;
    int choice;
    int selected_after;
};

TEST_F(GhostPreview, TogglesMoveBetweenTheModesAndNoteTheChoice) {
    // A toggle for the mode that is on switches it off; the other toggle changes over directly,
    // without passing through off. The choice noted is 0 for off, 1 for one and 2 for all, and
    // with nothing selected the single preview selects fighter 0.
    const toggle_row rows[] = {
        {"one, nothing selected", GHOST_OFF, -1, ghost_toggle_one, GHOST_ONE, 1, 0},
        {"one, on", GHOST_ONE, 1, ghost_toggle_one, GHOST_OFF, 0, 1},
        {"one, from all", GHOST_ALL, 1, ghost_toggle_one, GHOST_ONE, 1, 1},
        {"all, off", GHOST_OFF, 0, ghost_toggle_all, GHOST_ALL, 2, 0},
        {"all, on", GHOST_ALL, 0, ghost_toggle_all, GHOST_OFF, 0, 0},
        {"all, from one", GHOST_ONE, 0, ghost_toggle_all, GHOST_ALL, 2, 0},
    };
    for (const toggle_row &r : rows) {
        SCOPED_TRACE(r.name);
        build(2);
        get_play_context()->selected_fighter = r.selected;
        if (r.prior_mode == GHOST_ONE) ghost_start(r.selected < 0 ? 0 : r.selected);
        if (r.prior_mode == GHOST_ALL) ghost_start_all();
        r.toggle();
        EXPECT_EQ(get_game_state()->ghost_mode, r.mode);
        EXPECT_EQ(get_ghost_choice(), r.choice);
        EXPECT_EQ(get_play_context()->selected_fighter, r.selected_after);
        EXPECT_EQ(ghost_path_valid(), 0);
        destroy_world();
    }
}

struct select_row {
    const char *name;
    int prior_mode;
    int selected;
    int clicked;
    int mode;
    int selected_after;
    int choice;
};

TEST_F(GhostPreview, ASpectatorsClickChoosesWhoseGhostShows) {
    // A click adds or removes the clicked fighter's ghost. With only ghost 1 showing, a click on 0
    // shows both; with both showing, a click on 0 leaves 1. A fighter stays selected only while
    // one ghost shows alone.
    const select_row rows[] = {
        {"off: the clicked fighter", GHOST_OFF, -1, 1, GHOST_ONE, 1, 1},
        {"one, the same fighter: off", GHOST_ONE, 1, 1, GHOST_OFF, -1, 0},
        {"one, the other fighter: all", GHOST_ONE, 1, 0, GHOST_ALL, -1, 2},
        {"all: the other fighter alone", GHOST_ALL, -1, 0, GHOST_ONE, 1, 1},
    };
    for (const select_row &r : rows) {
        SCOPED_TRACE(r.name);
        build(2);
        get_play_context()->selected_fighter = r.selected;
        // The rows that start from GHOST_ONE all have a fighter selected, so -1 never reaches
        // ghost_start.
        if (r.prior_mode == GHOST_ONE) ghost_start(r.selected);
        if (r.prior_mode == GHOST_ALL) ghost_start_all();
        ghost_select(r.clicked);
        EXPECT_EQ(get_game_state()->ghost_mode, r.mode);
        EXPECT_EQ(get_play_context()->selected_fighter, r.selected_after);
        EXPECT_EQ(get_ghost_choice(), r.choice);
        destroy_world();
    }
    build(2);
    get_game_state()->game_over = 1;
    ghost_select(0);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_OFF);
}

TEST_F(GhostPreview, RestartWithTheFlagDropsThePathAndKeepsTheMode) {
    get_play_context()->selected_fighter = 1;
    ghost_start(1);
    // Fills the path by index without simulating, which is enough to make it valid and leaves the
    // time free to be set by hand.
    for (int i = 0; i < 100; ++i) record_ghost_trajectory(i);
    EXPECT_EQ(ghost_path_valid(), 1);
    get_game_state()->ghost_time = 40;
    // Either argument restarts the preview; 0 keeps the recorded path and 1 throws it away. The
    // time of 40 set above shows that the restart goes back to frame 0.
    ghost_restart(0);
    EXPECT_EQ(ghost_path_valid(), 1);
    EXPECT_EQ(get_game_state()->ghost_time, 0);
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_ONE);
    EXPECT_EQ(get_player(3)->disabled, 0);
    ghost_restart(1);
    EXPECT_EQ(ghost_path_valid(), 0);
    ghost_stop();
    ghost_restart(0); // off stays off
    EXPECT_EQ(get_game_state()->ghost_mode, GHOST_OFF);
}

} // namespace
