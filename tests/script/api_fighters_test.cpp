// The script functions of the fighters on a real Lua state over the built world: the usage
// texts and index messages as a table, the joint states, breaks, grips, RPG values and
// colours with their edge cases, and a script that plays a whole match through the script
// functions alone (joints chosen and set, turns run, the result read).
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "script/script_host.h"
#include "script_world_fixture.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <sys/stat.h>

namespace {

class api_fighters_test : public script_world_test {};

TEST_F(api_fighters_test, ShortCallsRaiseTheirUsageAndBadIndicesTheirMessages) {
    struct row {
        const char *call;
        const char *error;
    };
    const row rows[] = {
        {"get_body_info(0)",
         "Usage: body = get_body_info(integer player_index, integer body_index)\n"},
        {"get_joint_info(0)", "Usage: get_joint_info(integer player_index, integer joint_index)\n"},
        {"set_joint_state(0, 1)", "Usage: set_joint_state(integer player_index, integer "
                                  "joint_index, integer joint_state)\n"},
        {"get_joint_radius(0)",
         "Usage: get_joint_radius(integer player_index, integer joint_index)\n"},
        {"get_joint_pos(0)",
         "Usage: x, y, z = get_joint_pos(integer player_index, integer joint_index)\n"},
        {"get_joint_pos2(0, 'neck')",
         "Usage: get_joint_pos2(integer player_index, integer joint_index)\n"},
        {"get_body_linear_vel(0)",
         "Usage: x, y, z = get_body_linear_vel( integer player, integer bodypart )\n"},
        {"get_body_angular_vel(0)",
         "Usage: x, y, z = get_body_angular_vel( integer player, integer bodypart )\n"},
        {"set_body_force(0, 1, 2, 3)", "Usage, set_body_force( integer player, integer bodypart, "
                                       "number x, number y, number z )\n"},
        {"set_body_torque(0, 1, 2, 3)", "Usage, set_body_torque( integer player, integer bodypart, "
                                        "number x, number y, number z )\n"},
        {"dismember_joint(0)",
         "Usage: dismember_joint(integer player_index, integer joint_index)\n"},
        {"fracture_joint(0)", "Usage: fracture_joint(integer player_index, integer joint_index)\n"},
        {"get_joint_dismember(0)", "Usage: bool dismembered = get_joint_dismember(integer "
                                   "player_index, integer joint_index)\n"},
        {"get_joint_fracture(0)",
         "Usage: bool fractured = get_joint_fracture(integer player_index, integer joint_index)\n"},
        {"get_grip_info(0)", "Usage: get_grip_info( integer player_index, integer hand_id)\n"},
        {"set_grip_info(0, 11)",
         "Usage: set_grip_info( integer player_index, integer hand_id, integer grip_state)\n"},
        {"set_rpg(0, 1, 2, 3)", "Usage: set_rpg(player, strength, speed, endurance, x, y, z)\n"},
        {"get_rpg_info()", "Usage: get_rpg_info(integer player)\n"},
        {"set_blood_color(0)", "Usage: set_blood_color(integer player, integer color)"},
        {"set_joint_force_color(0)", "Usage: set_joint_force_color(integer player, integer color)"},
        {"set_joint_relax_color(0)", "Usage: set_joint_relax_color(integer player, integer color)"},
        {"set_selected_joint_force_color(0, 1)",
         "Usage: set_selected_joint_force_color(integer player, integer joint, integer color)"},
        {"set_selected_joint_relax_color(0, 1)",
         "Usage: set_selected_joint_relax_color(integer player, integer joint, integer color)"},
        {"set_joint_color(0, 1)",
         "Usage: set_joint_color(integer player, integer relax, integer force)"},
        {"get_joint_color(0)", "Usage: table = get_joint_color(integer player, integer joint)"},
        {"set_body_color(0, 1)",
         "Usage: set_body_color(integer player, integer body_index, integer color)"},
        {"set_torso_color(0)", "Usage: set_torso_color(integer player, integer color)\n"},
        {"set_ghost_color(0)", "Usage: set_ghost_color(integer player, integer color)"},
        {"set_ground_impact_color(0)",
         "Usage: set_ground_impact_color(integer player, integer color)"},
        {"set_timex_color(0)", "Usage: set_timex_color(integer player, integer color)"},
        {"get_color_info()", "Usage: color_table = get_color_info(integer color_index)\n"},
        // The index messages, negatives and the other spellings included.
        {"get_body_info(2, 0)", "Player index out of range"},
        {"get_body_info(0, 21)", "Body index out of range"},
        {"get_joint_info(0, -1)", "Joint index out of range"},
        {"get_joint_pos(-1, 0)", "player index out of range"},
        {"get_joint_pos(0, 20)", "joint index out of range"},
        {"get_body_linear_vel(0, 21)", "body index out of range"},
        {"set_body_force(0, -3, 1, 1, 1)", "body index out of range"},
        {"get_grip_info(0, 10)", "invalid hand id"},
        {"set_joint_state(0, 5, 0)", "invalid joint state"},
        {"set_joint_state(0, 5, 5)", "invalid joint state"},
        {"set_blood_color(0, 125)", "color index out of range"},
        {"get_color_info(125)", "color index out of range"},
        {"get_color_info(-1)", "color index out of range"},
        {"set_selected_joint_force_color(0, 20, 3)", "joint index out of range"},
    };
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
}

TEST_F(api_fighters_test, JointStatesAndBreaks) {
    player_slot *vamu = get_player(0);
    run("set_joint_state(0, JOINTS.R_KNEE, JOINT_STATE.HOLD)");
    EXPECT_EQ(vamu->queued_states[16], MOTOR_HOLD);
    EXPECT_EQ(value_of("get_joint_info(0, 16).state"), "3");
    EXPECT_EQ(value_of("get_joint_info(0, 16).screen_state"), "MOTOR_HOLD");

    vamu->joints[5].broken = JOINT_DISMEMBERED;
    vamu->queued_states[5] = MOTOR_NONE;
    run("set_joint_state(0, 5, 1)"); // a broken joint is left alone
    EXPECT_EQ(vamu->queued_states[5], MOTOR_NONE);
    EXPECT_EQ(value_of("get_joint_dismember(0, 5)"), "true");
    EXPECT_EQ(value_of("get_joint_fracture(0, 5)"), "false");

    vamu->joints[6].broken = JOINT_FRACTURED;
    run("dismember_joint(0, 6)"); // a fractured joint stays as it is
    EXPECT_EQ(vamu->joints[6].pending_break, 0);
    run("dismember_joint(0, 7) fracture_joint(0, 8)");
    EXPECT_EQ(vamu->joints[7].pending_break, JOINT_DISMEMBERED);
    EXPECT_EQ(vamu->joints[8].pending_break, JOINT_FRACTURED);
}

TEST_F(api_fighters_test, GripsForcesAndRpgValues) {
    player_slot *uke = get_player(1);
    uke->grip_state_left = GRIP_NONE;
    uke->grip_request_left = GRIP_CLOSED; // about to grip in the next frame
    EXPECT_EQ(value_of("get_grip_info(1, 12)"), "1");
    EXPECT_EQ(value_of("get_grip_info(1, 11)"), "0");
    run("set_grip_info(1, 11, 1)");
    EXPECT_EQ(uke->grip_request_right, GRIP_CLOSED);

    run("set_body_force(0, 3, 1, 2, 3)");
    const dReal *force = dBodyGetForce(get_player(0)->bodies[3]);
    EXPECT_EQ(force[2], 3);
    run("set_body_force(0, 3, 0/0, 5, 5) set_body_torque(0, 3, 1/0, 0, 0)"); // never reach ODE
    EXPECT_EQ(dBodyGetForce(get_player(0)->bodies[3])[2], 3);
    EXPECT_EQ(dBodyGetTorque(get_player(0)->bodies[3])[0], 0);

    run("set_rpg(1, 10, 20, 30, 40, 50, 60.9)");
    const rpg_stats *rpg = get_rpg_stats(1);
    EXPECT_EQ(rpg->speed, 10);
    EXPECT_EQ(rpg->endurance, 20);
    EXPECT_EQ(rpg->strength, 30);
    EXPECT_EQ(rpg->z, 60);
    EXPECT_EQ(value_of("get_rpg_info(1).strength"), "30");
}

TEST_F(api_fighters_test, ColoursGoIntoTheCustomisation) {
    run("set_torso_color(0, 7) set_joint_color(0, 3, 4) set_selected_joint_force_color(0, 2, 9)");
    const player_customs &customs = get_player(0)->customs;
    for (int body : {1, 2, 5, 8}) EXPECT_EQ(customs.body_colors[body], 7);
    EXPECT_EQ(customs.body_colors[3], 0);
    EXPECT_EQ(customs.relax_colors[19], 3);
    EXPECT_EQ(customs.force_colors[2], 9);
    EXPECT_EQ(value_of("get_joint_color(0, 2).joint.force"), "9");
    run("set_ghost_color(1, 12)");
    EXPECT_EQ(get_player(3)->customs.ghost_color, 12);
    EXPECT_EQ(value_of("get_color_info(124).name"), named_colors[NAMED_COLOR_COUNT - 1].name);
}

TEST_F(api_fighters_test, AScriptPlaysAWholeMatch) {
    write_file("data/script/fight.lua", R"lua(
TURNS = 0
function plan()
    select_player(0)
    local state = (TURNS % 2 == 0) and JOINT_STATE.FORWARD or JOINT_STATE.BACK
    for j = 0, 19 do set_joint_state(0, j, state) end
    set_joint_state(1, JOINTS.NECK, JOINT_STATE.RELAX)
    set_grip_info(0, BODYPARTS.R_HAND, 1)
    TURNS = TURNS + 1
    run_frames(10)
end
START = get_body_info(0, BODYPARTS.R_HAND).pos
)lua");
    game_rules *rules = get_freeplay_rules();
    rules_set_defaults(0, rules);
    rules->players = 2;
    rules->matchframes = 60;
    rules->turnframes[0] = 10;
    rules->turnframes_count = 1;
    start_free_play();
    ASSERT_EQ(load_script(host, "fight.lua"), 0);
    game_state *game = get_game_state();
    for (int step = 0; step < 1000 && !game->game_over; ++step) {
        if (game->waiting_for_input || game->frames_left == 0) run("plan()");
        check_turn_ready();
        if (game->frames_left > 0 && !game->game_over) game_step(0);
    }
    ASSERT_TRUE(game->game_over);
    EXPECT_EQ(value_of("get_world_state().match_frame"), "60");
    EXPECT_GE(std::stoi(value_of("TURNS")), 6);
    const std::string winner = value_of("get_world_state().winner");
    EXPECT_TRUE(winner == "-1" || winner == "0" || winner == "1") << winner;
    // The moves moved the fighter.
    run("NOW = get_body_info(0, BODYPARTS.R_HAND).pos");
    EXPECT_NE(value_of("math.abs(NOW.x - START.x) + math.abs(NOW.z - START.z) > 0.01"), "false");
}

} // namespace
