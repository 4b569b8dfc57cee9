/*
 * Runs new_game on a real ODE world without a display and checks when the world is built again,
 * which rules end up live, and what a new match clears. The fixture starts one match on the
 * built-in world, marks that world through its user data, and installs seam functions that write
 * what they are asked to do into calls. new_game may write back into the record it is given, so a
 * later call in the same test sees the changed rules. World, players, live rules and play context
 * are global; a test changes them directly and reads them back after the call.
 */
#include "core/match/new_game.h"

#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_reset.h"
#include "core/record/world_snapshots.h"
#include "core/sim/fighter_build.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the seams were asked to do, in order.
std::vector<std::string> calls;

// The console messages among the calls.
std::vector<std::string> messages() {
    // rfind with position 0 tests for a prefix, so leave_game and load_script entries are skipped.
    std::vector<std::string> found;
    for (const std::string &call : calls)
        if (call.rfind("message ", 0) == 0) found.push_back(call);
    return found;
}

// Puts the kind into the text, so that one string comparison covers both: "message 4 Unable to
// load mod missing.mkm".
void record_message(const char *text, int kind) {
    calls.push_back("message " + std::to_string(kind) + " " + text);
}
void record_leave_game() {
    calls.push_back("leave_game");
}
// The 7 is an arbitrary result that the console test can recognise when it comes back.
int record_load_script(const char *text) {
    calls.push_back(std::string("load_script ") + text);
    return 7;
}
// Every case starts from a local match on the default world with the single defaults.
class NewGame : public testing::Test {
  protected:
    // The caller's record. Tests change it and pass it again, including whatever new_game wrote
    // into it.
    game_rules rules{};
    // Its address is what counts; the value is not used.
    int marker = 0;

    // The live rules are zeroed first so that they differ from the defaults given to new_game. The
    // mark is set after that match, so only later builds show. calls is cleared before the
    // recording functions are installed, which leaves it empty when the test body starts.
    void SetUp() override {
        init_world();
        get_play_context()->replay_mode = REPLAY_OFF;
        std::memset(get_live_rules(), 0, sizeof(game_rules));
        rules_set_defaults(0, &rules);
        new_game(&rules, {.keep_freeplay_rules = true});
        mark_world();
        calls.clear();
        core_hud_seam hud{};
        hud.print_message = record_message;
        set_core_hud(&hud);
        core_script_seam hooks{};
        hooks.leave_game = record_leave_game;
        hooks.load_script = record_load_script;
        set_core_script(&hooks);
        std::filesystem::create_directories("data/mod");
    }

    void TearDown() override { destroy_world(); }

    // A new world carries no user data: the mark tells whether the world was built again.
    void mark_world() { dWorldSetData(get_world(), &marker); }
    // Reports whether the world was built since the last mark, then marks it again. Asking
    // therefore changes the state: a second call straight after the first gives false.
    bool rebuilt() {
        bool result = dWorldGetData(get_world()) != &marker;
        mark_world();
        return result;
    }
};

// One row of the rebuild table: a change to the rules, the options and the result expected from
// each call.
struct rebuild_case {
    const char *what;
    std::function<void(game_rules &)> change; // before the first call
    // Applies to each call of the row, unlike keep_replay.
    bool online;
    bool keep_replay;           // on the first call only
    // Its length also sets how many times new_game is called.
    std::vector<bool> rebuilds; // per call with the same record
};

// Found by googletest through the type's namespace; without it a failing row would be printed as
// raw bytes.
void PrintTo(const rebuild_case &c, std::ostream *out) {
    *out << c.what;
}

class Rebuilds : public NewGame, public testing::WithParamInterface<rebuild_case> {};

TEST_P(Rebuilds, TheWorldIsBuiltExactlyWhenTheRulesOrTheModChange) {
    const rebuild_case &c = GetParam();
    // Written for each row, also for those that stay on the classic world and do not read it.
    write_file("data/mod/boxes.mkm", "env_obj 1\nshape box\npos 3 0 0.25\nsides 0.5 0.5 0.5\n");
    // Applied once, so the later calls pass the same record and show whether the rebuilding
    // settles.
    if (c.change) c.change(rules);
    for (size_t call = 0; call < c.rebuilds.size(); ++call) {
        new_game(&rules, {.online = c.online,
                          .keep_replay = call == 0 && c.keep_replay,
                          .keep_freeplay_rules = true});
        EXPECT_EQ(rebuilt(), c.rebuilds[call]) << c.what << ", call " << call;
    }
}

// A changed rule or mod name builds the world once and then settles. RPG mode and online matches
// build it at each call. keep_replay on the first call costs one more build on the second, even
// though the rules are the same by then, and the third call leaves the world alone.
const rebuild_case rebuild_cases[] = {
    {"the same rules", nullptr, false, false, {false, false}},
    {"one rule changed", [](game_rules &r) { r.matchframes = 300; }, false, false, {true, false}},
    {"a named mod",
     [](game_rules &r) { std::strcpy(r.mod, "boxes.mkm"); },
     false,
     false,
     {true, false}},
    {"classic in capitals",
     [](game_rules &r) { std::strcpy(r.mod, "CLASSIC"); },
     false,
     false,
     {true, false}},
    {"RPG mode", [](game_rules &r) { r.rpg = 1; }, false, false, {true, true}},
    {"online", nullptr, true, false, {true, true}},
    {"a replay's keep",
     [](game_rules &r) { r.matchframes = 300; },
     false,
     true,
     {true, true, false}},
    {"a named mod with keep",
     [](game_rules &r) { std::strcpy(r.mod, "boxes.mkm"); },
     false,
     true,
     {true, true, false}},
};

INSTANTIATE_TEST_SUITE_P(NewGame, Rebuilds, testing::ValuesIn(rebuild_cases));

TEST_F(NewGame, ANamedModBuildsItsObjectsAndTakesItsGameRules) {
    write_file("data/mod/boxes.mkm",
               "gamerule\nmatchframes 600\nturnframes 12\nenv_obj 1\nshape box\npos 3 0 0.25\n"
               "sides 0.5 0.5 0.5\n");
    std::strcpy(rules.mod, "boxes.mkm");
    // Without keep_freeplay_rules the mod's game rules also reach the freeplay rules, which is why
    // both records are checked for 600.
    new_game(&rules);
    ASSERT_TRUE(rebuilt());
    ASSERT_NE(get_env_object(0)->body, nullptr);
    EXPECT_EQ(get_live_rules()->matchframes, 600);
    EXPECT_EQ(get_live_rules()->turnframes[0], 12);
    EXPECT_EQ(get_freeplay_rules()->matchframes, 600);
    EXPECT_STREQ(get_live_rules()->mod, "boxes.mkm");
}

TEST_F(NewGame, LeavingANamedModForClassicResetsTheLiveRulesToTheSingleDefaults) {
    write_file("data/mod/boxes.mkm", "version 2\n");
    rules.matchframes = 300;
    std::strcpy(rules.mod, "boxes.mkm");
    new_game(&rules, {.keep_freeplay_rules = true}); // the given rules stay live
    ASSERT_EQ(get_live_rules()->matchframes, 300);

    // The name is matched without regard to case and written back as "classic". Because the
    // previous match ran a named mod, the 300 frames in the record give way to the default of 500.
    std::strcpy(rules.mod, "Classic");
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_EQ(get_live_rules()->matchframes, 500);
    EXPECT_EQ(rules.matchframes, 500) << "the given record takes the live rules back";
    EXPECT_STREQ(rules.mod, "classic");

    // From classic to classic the rules are the caller's.
    rules.matchframes = 300;
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_EQ(get_live_rules()->matchframes, 300);

    // A replay's classic match after a named mod plays by the rules it states.
    std::strcpy(rules.mod, "boxes.mkm");
    new_game(&rules, {.keep_freeplay_rules = true});
    // The same step from a named mod to classic, but while a replay is playing: the 321 must
    // survive instead of turning into 500.
    get_play_context()->replay_mode = REPLAY_PLAYING;
    rules.matchframes = 321;
    std::strcpy(rules.mod, "classic");
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_EQ(get_live_rules()->matchframes, 321);
    get_play_context()->replay_mode = REPLAY_OFF;
}

TEST_F(NewGame, AMatchAfterAKeptWorldTakesTheCallersRules) {
    // A replay's match keeps its world (keep_replay); the next match on the built-in world is
    // not a departure from a named mod, so its rules stand as given.
    rules.matchframes = 400;
    new_game(&rules, {.keep_replay = true, .keep_freeplay_rules = true});
    rules.matchframes = 555;
    // If this counted as leaving a named mod, matchframes would read 500.
    new_game(&rules, {.online = true, .keep_freeplay_rules = true});
    EXPECT_EQ(get_live_rules()->matchframes, 555);
}

TEST_F(NewGame, AMissingModWarnsFallsBackToClassicAndIsTriedAgain) {
    std::strcpy(rules.mod, "missing.mkm");
    // Keeps the reader's own error text out of the test output; the message that matters goes
    // through the HUD seam.
    testing::internal::CaptureStderr();
    new_game(&rules, {.keep_freeplay_rules = true});
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(messages(), std::vector<std::string>{"message 4 Unable to load mod missing.mkm"});
    // The fallback is written into the caller's record, so the next call with it asks for classic.
    EXPECT_STREQ(rules.mod, "classic");
    EXPECT_EQ(get_slots_built(), 4) << "the default world stands";
    EXPECT_EQ(get_env_object(0)->geom, nullptr);

    // The same rules again: the failed load forces one more build, which then succeeds.
    calls.clear();
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_TRUE(rebuilt());
    EXPECT_TRUE(messages().empty());
    // The extra build happens once; the third call finds nothing left to do.
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_FALSE(rebuilt());
}

// An online match builds its world at each call, so the missing file is met twice. The second call
// brings the same rules and must not warn again, and the name stays in the record instead of
// becoming "classic".
TEST_F(NewGame, OnlineAMissingModKeepsItsNameAndWarnsOnlyWhenTheRulesChanged) {
    std::strcpy(rules.mod, "missing.mkm");
    testing::internal::CaptureStderr();
    new_game(&rules, {.online = true, .keep_freeplay_rules = true});
    new_game(&rules, {.online = true, .keep_freeplay_rules = true});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages(), std::vector<std::string>{"message 4 Unable to load mod missing.mkm"});
    EXPECT_STREQ(rules.mod, "missing.mkm");
}

// Counts below 1 become 1 and counts above 2 become 2. Each fighter has a ghost, so the number of
// slots built is twice the number of fighters: 1000 players give 2 fighters and 4 slots.
TEST_F(NewGame, ThePlayerCountThatBuildsTheWorldIsOneOrTwo) {
    const struct {
        int players, fighters;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {3, 2}, {1000, 2}};
    for (const auto &c : cases) {
        rules.players = c.players;
        new_game(&rules, {.keep_freeplay_rules = true});
        EXPECT_EQ(get_game_state()->players, c.fighters) << c.players;
        EXPECT_EQ(get_slots_built(), 2 * c.fighters) << c.players;
    }
}

// A mod's rules and the defaults of the built-in world replace the caller's rules but not its
// fighters: the world and the rules agree on the fighter count.
TEST_F(NewGame, ModRulesAndDefaultsKeepTheCallersFighters) {
    write_file("data/mod/boxes.mkm", "gamerule\nmatchframes 600\n");
    rules.players = 1;
    std::strcpy(rules.mod, "boxes.mkm");
    new_game(&rules);
    EXPECT_EQ(get_live_rules()->matchframes, 600);
    EXPECT_EQ(get_live_rules()->players, 1);
    // One fighter and its ghost.
    EXPECT_EQ(get_slots_built(), 2);
    game_rules again = *get_freeplay_rules();
    // Called for its side effect: it marks the world just built, so that the check below covers
    // the next match alone.
    rebuilt();
    new_game(&again);
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(get_game_state()->players, 1);

    std::strcpy(again.mod, "classic");
    new_game(&again);
    EXPECT_EQ(get_live_rules()->matchframes, 500) << "the single defaults";
    EXPECT_EQ(get_live_rules()->players, 1);
    EXPECT_EQ(get_game_state()->players, 1);
    EXPECT_EQ(get_slots_built(), 2);
}

TEST_F(NewGame, ModForcesPushFighterZeroMirroredAndEachGhostLikeItsFighter) {
    // The chest gets no statement, which makes it the body to check for not being pushed.
    write_file("data/mod/push.mkm", "body head\nforce 0 1 0.5\n");
    std::strcpy(rules.mod, "push.mkm");
    // slot -> expected y sign, for two fighters and for one.
    const struct {
        // A ghost's slot is its fighter's slot plus the number of fighters. With two fighters slot
        // 1 is the other fighter and is pushed towards +1; with one fighter slot 1 is fighter 0's
        // ghost and shares its -1.
        int players;
        std::vector<double> y;
    } cases[] = {{2, {-1, 1, -1, 1}}, {1, {-1, -1}}};
    for (const auto &c : cases) {
        rules.players = c.players;
        new_game(&rules, {.keep_freeplay_rules = true});
        // Has to stop the test on a mismatch, since c.y is indexed by slot below.
        ASSERT_EQ(get_slots_built(), int(c.y.size()));
        for (int slot = 0; slot < get_slots_built(); ++slot) {
            // ODE adds up forces until the next step, so what new_game applied can be read here
            // directly.
            const dReal *force = dBodyGetForce(get_player(slot)->bodies[0]);
            EXPECT_EQ(force[0], 0) << slot;
            EXPECT_EQ(force[1], c.y[slot]) << c.players << " fighters, slot " << slot;
            EXPECT_EQ(force[2], 0.5) << slot;
            const dReal *chest = dBodyGetForce(get_player(slot)->bodies[2]);
            EXPECT_EQ(chest[1], 0) << "a row without force is not pushed";
        }
    }
    // The push lasts one step of the match (its fighters in play, the preview stopped).
    ghost_stop();
    // A step clears the added-up forces, so zero afterwards means that nothing applied the push
    // again.
    dWorldStep(get_world(), 0.006);
    EXPECT_EQ(dBodyGetForce(get_player(0)->bodies[0])[1], 0);
}

TEST_F(NewGame, GravityComesFromTheLiveRules) {
    // Component 1 is left at its default and must read 0, which shows that each component goes to
    // its own axis.
    rules.gravity[0] = 0.5f;
    rules.gravity[2] = -3;
    new_game(&rules, {.keep_freeplay_rules = true});
    dVector3 g;
    dWorldGetGravity(get_world(), g);
    EXPECT_EQ(g[0], 0.5);
    EXPECT_EQ(g[1], 0);
    EXPECT_EQ(g[2], -3);
}

TEST_F(NewGame, ThrustPushesOnMultiplesOfItsPeriodTheFightersOrTheirGhosts) {
    // The first number is the period in frames and the rest the force: 2 upwards at frames 0, 3, 6
    // and so on.
    write_file("data/mod/thrust.mkm", "body chest\nthrust 3 0 0 2\n");
    std::strcpy(rules.mod, "thrust.mkm");
    new_game(&rules, {.keep_freeplay_rules = true});
    // Frames 4 and 5 are no multiples of 3, so they push nobody. With GHOST_OFF the fighters in
    // slots 0 and 1 are pushed, with GHOST_ONE the ghosts in slots 2 and 3.
    const struct {
        ghost_mode_id ghost_mode;
        int frame, pushed_slot; // -1 none
    } cases[] = {{GHOST_OFF, 3, 0}, {GHOST_OFF, 6, 0}, {GHOST_OFF, 4, -1},
                 {GHOST_OFF, 0, 0}, {GHOST_ONE, 9, 2}, {GHOST_ALL, 5, -1}};
    for (const auto &c : cases) {
        // Forces add up between steps, and no step is taken here, so the last case's push has to
        // be cleared first.
        for (int slot = 0; slot < get_slots_built(); ++slot)
            dBodySetForce(get_player(slot)->bodies[2], 0, 0, 0);
        get_game_state()->ghost_mode = c.ghost_mode;
        apply_thrust(c.frame);
        for (int slot = 0; slot < get_slots_built(); ++slot) {
            bool pushed =
                c.pushed_slot >= 0 && (slot == c.pushed_slot || slot == c.pushed_slot + 1);
            EXPECT_EQ(dBodyGetForce(get_player(slot)->bodies[2])[2], pushed ? 2 : 0)
                << "ghost mode " << c.ghost_mode << ", frame " << c.frame << ", slot " << slot;
        }
    }
    get_game_state()->ghost_mode = GHOST_OFF;
}

TEST_F(NewGame, StartsTheMatchFromScratch) {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    // From here to the broken joint the last match leaves a value in each field that the checks
    // below expect to find reset. The values only have to differ from what a new match sets.
    state->frame_counter = 77;
    state->game_over = 1;
    state->restart_due = RESTART_MATCH;
    state->turn_counter = 5;
    state->frames_left = 9;
    state->winners[0] = 0;
    context->selected_fighter = 1;
    context->rule_set_marks[RULE_GRAVITY] = 1;
    set_author("someone");
    player_slot *p = get_player(1);
    p->injury = 3000;
    p->points = -3000;
    p->bruise[5] = 1;
    std::strcpy(p->emote.text, "hi");
    ASSERT_EQ(break_joint(1, 6, BREAK_DISMEMBER), 0);

    // The team is not cleared but taken from the rules, so it is the one player field here that
    // ends up other than zero.
    rules.team[1] = 1;
    new_game(&rules, {.keep_freeplay_rules = true});
    EXPECT_EQ(state->frame_counter, 0);
    EXPECT_EQ(state->game_over, 0);
    EXPECT_EQ(state->restart_due, RESTART_NONE) << "the last match's restart is dropped";
    EXPECT_EQ(state->turn_counter, 0);
    EXPECT_EQ(state->frames_left, 0);
    EXPECT_EQ(state->winners[0], -1);
    EXPECT_EQ(state->losers[1], -1);
    EXPECT_EQ(context->selected_fighter, 0) << "a local match selects fighter 0";
    EXPECT_EQ(context->rule_set_marks[RULE_GRAVITY], 0);
    EXPECT_STREQ(context->author, "");
    EXPECT_EQ(p->injury, 0);
    EXPECT_EQ(p->points, 0);
    EXPECT_EQ(p->bruise[5], 0);
    EXPECT_STREQ(p->emote.text, "");
    EXPECT_EQ(p->joints[6].broken, JOINT_INTACT);
    // A dismembered hinge no longer holds its bodies; side 0 must again be the body that the
    // built-in table names.
    EXPECT_EQ(dJointGetBody(p->hinges[6], 0), p->bodies[default_joint_table[6].body1]);
    EXPECT_EQ(p->team, 1);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[0], dParamFMax), 0) << "motors off";
    // Starting a local match on the classic world neither prints a message nor calls a script
    // hook.
    EXPECT_TRUE(calls.empty());
    // Choosing fighter 0 starts its preview, which parks the fighters; once it stops, the
    // match waits for input with both fighters in play.
    EXPECT_EQ(headless_preview(), "fighter 0");
    EXPECT_EQ(state->waiting_for_input, 0);
    EXPECT_EQ(p->disabled, 1);
    ghost_stop();
    EXPECT_EQ(state->waiting_for_input, 1);
    EXPECT_EQ(p->disabled, 0);
}

TEST_F(NewGame, ANewMatchForgetsTheLastMatchsEmotes) {
    emote_cache *emotes = alloc_emote_cache();
    ASSERT_NE(emotes, nullptr);
    // The emote is stored under frame 12, and the same frame is played after the new match. If the
    // cache kept its old entries, "gg" would show again.
    get_game_state()->frame_counter = 12;
    set_player_emote(0, "gg", PLAYBACK_EMOTE_SECONDS);
    store_emote_cache(12);

    new_game(&rules, {.keep_freeplay_rules = true});
    play_emote_cache(12);
    EXPECT_STREQ(get_player(0)->emote.text, "") << "the emote belonged to the last match";
    free_emote_cache(emotes);
}

TEST_F(NewGame, ResetPlayersUndoesBreaksGripsAndHands) {
    player_slot *p = get_player(0);
    // Stops, radius and hand size are read before anything is broken, so the checks compare with
    // what was built and not with fixed numbers.
    double low = dJointGetHingeParam(p->hinges[16], dParamLoStop);
    double high = dJointGetHingeParam(p->hinges[16], dParamHiStop);
    double radius = dGeomSphereGetRadius(p->joint_spheres[16]);
    dVector3 hand;
    dGeomBoxGetLengths(p->body_geoms[L_HAND], hand);
    ASSERT_EQ(break_joint(0, 16, BREAK_FRACTURE), 0);
    ASSERT_EQ(break_joint(0, 3, BREAK_DISMEMBER), 0);
    // The hand is closed before the contact is reported, so that the contact makes a grip joint;
    // the next ASSERT confirms that there is one to remove.
    ASSERT_EQ(set_grip(0, L_HAND, GRIP_CLOSED), 0);
    ASSERT_EQ(grip_on_contact(0, 1, L_HAND, 0, dBodyGetPosition(p->bodies[L_HAND])), 0);
    ASSERT_NE(p->grip_joints[L_HAND], nullptr);
    // Changed directly on the geometry, so reset_players has to set the radius itself and cannot
    // rely on undoing a break.
    dGeomSphereSetRadius(p->joint_spheres[16], radius * 3);

    reset_players();
    EXPECT_EQ(p->joints[16].broken, JOINT_INTACT);
    EXPECT_EQ(p->joints[3].broken, JOINT_INTACT);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[16], dParamLoStop), low);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[16], dParamHiStop), high);
    EXPECT_EQ(dGeomSphereGetRadius(p->joint_spheres[16]), radius);
    EXPECT_NE(dJointGetBody(p->hinges[3], 0), nullptr) << "the dismembered joint holds again";
    // The joint's geometry must collide as an attached part of fighter 0 again: with the fighter's
    // own mask and the ground.
    EXPECT_EQ(dGeomGetCollideBits(p->joint_geoms[3]),
              uint64_t(COLLIDE_FIGHTER_0 | CATEGORY_GROUND));
    EXPECT_EQ(p->grip_joints[L_HAND], nullptr);
    dVector3 now;
    dGeomBoxGetLengths(p->body_geoms[L_HAND], now);
    EXPECT_EQ(now[0], hand[0]);
    EXPECT_EQ(now[1], hand[1]);
    EXPECT_EQ(now[2], hand[2]);
    int32_t kinds[JOINT_COUNT];
    EXPECT_EQ(take_breaks_to_record(0, kinds), 0) << "no break of the old match is recorded";
}

// The hinges of fighters and ghosts, dismembered ones too, are attached again as the match
// started, whatever pose the last match left the bodies in.
TEST_F(NewGame, ResetMatchPutsEveryHingeBackAsTheMatchStarted) {
    struct hinge_pose {
        double angle;
        dVector3 anchor, axis;
    } start[PLAYER_SLOT_COUNT][JOINT_COUNT];
    ASSERT_EQ(get_slots_built(), PLAYER_SLOT_COUNT);
    // The poses the match starts from, before the preview copies fighter 0 onto its ghost.
    ghost_stop();
    // Reset once before measuring, so that start holds the poses that reset_match itself produces.
    ASSERT_EQ(reset_match(0), 0);
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        for (int j = 0; j < JOINT_COUNT; ++j) {
            dJointID hinge = get_player(slot)->hinges[j];
            start[slot][j].angle = dJointGetHingeAngle(hinge);
            dJointGetHingeAnchor(hinge, start[slot][j].anchor);
            dJointGetHingeAxis(hinge, start[slot][j].axis);
        }
    }
    ASSERT_EQ(break_joint(1, 6, BREAK_DISMEMBER), 0);
    ASSERT_EQ(break_joint(0, 16, BREAK_DISMEMBER), 0);
    ASSERT_EQ(detach_joint(3, 9), 0); // a ghost copied from a dismembered fighter
    // Neighbouring joints are driven in opposite directions to bend the bodies well away from the
    // starting pose.
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        enable_player(slot); // the ghosts move in their preview
        for (int j = 0; j < JOINT_COUNT; ++j)
            apply_joint_motor(slot, j, j % 2 ? MOTOR_FWD : MOTOR_BACK);
    }
    for (int i = 0; i < 80; ++i) dWorldStep(get_world(), 0.006);
    // Guards against an empty test: if the bodies had hardly moved in the 80 steps, the comparison
    // after the reset would pass without proving anything.
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot)
        ASSERT_GT(
            std::fabs(dJointGetHingeAngle(get_player(slot)->hinges[5]) - start[slot][5].angle), 0.1)
            << "slot " << slot << " moved";
    disable_player(2);
    disable_player(3);

    // ODE measures a hinge's angle from the pose its bodies had when the anchor and axis were set.
    // Bodies must therefore be back in place before the hinges are attached, or the angles would
    // be off even with the bodies in the right positions.
    ASSERT_EQ(reset_match(0), 0);
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        for (int j = 0; j < JOINT_COUNT; ++j) {
            dJointID hinge = get_player(slot)->hinges[j];
            dVector3 anchor, axis;
            dJointGetHingeAnchor(hinge, anchor);
            dJointGetHingeAxis(hinge, axis);
            EXPECT_NEAR(dJointGetHingeAngle(hinge), start[slot][j].angle, 1e-9)
                << "slot " << slot << ", joint " << j;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(anchor[k], start[slot][j].anchor[k], 1e-9) << slot << " " << j;
                EXPECT_NEAR(axis[k], start[slot][j].axis[k], 1e-9) << slot << " " << j;
            }
        }
    }
}

TEST_F(NewGame, EnableAndMotorsOffTouchOnlyBuiltSlots) {
    // Disabled first, so that the checks after enable_player show a real change.
    disable_player(0);
    player_slot *p = get_player(0);
    ASSERT_FALSE(dBodyIsEnabled(p->bodies[4]));
    enable_player(0);
    EXPECT_TRUE(dBodyIsEnabled(p->bodies[4]));
    EXPECT_TRUE(dGeomIsEnabled(p->body_geoms[4]));
    EXPECT_TRUE(dGeomIsEnabled(p->joint_geoms[4]));
    EXPECT_EQ(p->disabled, 0);

    ASSERT_EQ(apply_joint_motor(0, 5, MOTOR_FWD), 0);
    motors_off(0);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[5], dParamVel), 0);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[5], dParamFMax), 0);
    // One below the first slot, one past the last and one far beyond: both calls have to return
    // without touching a player.
    for (int slot : {-1, 4, 99}) {
        enable_player(slot);
        motors_off(slot);
    }
}

TEST_F(NewGame, SelectOwnFighterByTheQueue) {
    // The own slot is the place in the queue, among the first two, that holds the local client's
    // id. A client in neither place gets -1, and so does one in the second place when the first
    // has id 0.
    const struct {
        int ids[2], local, own;
    } cases[] = {{{5, 7}, 7, 1}, {{5, 7}, 5, 0}, {{0, 7}, 7, -1}, {{5, 6}, 7, -1}};
    // Choosing the own fighter starts its preview; a spectator's stays as it was.
    for (const auto &c : cases) {
        // Stops the preview of the previous case, so that the mode checked below was set by this
        // one.
        ghost_stop();
        for (int i = 0; i < 2; ++i) get_bout(i)->client_id = c.ids[i];
        set_local_client_id(c.local);
        select_own_fighter();
        EXPECT_EQ(get_play_context()->own_slot, c.own);
        EXPECT_EQ(headless_preview(), c.own >= 0 ? "fighter " + std::to_string(c.own) : "off");
    }
    // The queue is global and would otherwise reach the next test.
    clear_bout_list();
}

TEST_F(NewGame, ConsoleLoadScriptLeavesTheGameFirst) {
    // The result of the script hook is passed through to the caller.
    EXPECT_EQ(console_load_script("x.lua"), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave_game", "load_script x.lua"}));
}

} // namespace
