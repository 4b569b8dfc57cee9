/*
 * Runs one table of index and expected name pairs through the four name lookups for joints,
 * bodies, fighters and motor states. Each lookup is probed at its first entry, around its last one
 * and outside both ends, where it must answer "NONE" instead of reading past its table.
 */
#include "core/content/part_names.h"
#include "core/state/player_slot.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The table field only labels a failure message; lookup selects the function under test.
struct name_case {
    const char *(*lookup)(int);
    const char *table;
    int index;
    const char *expected;
};

// The joint and body tables end with an entry naming the set itself: joint 20 gives "JOINTS" and
// 21 is the first index outside.
const name_case name_cases[] = {
    {joint_name, "joint", 0, "NECK"},
    {joint_name, "joint", R_WRIST, "R_WRIST"},
    {joint_name, "joint", L_WRIST, "L_WRIST"},
    {joint_name, "joint", 19, "L_ANCHOR"},
    {joint_name, "joint", 20, "JOINTS"},
    {joint_name, "joint", 21, "NONE"},
    {joint_name, "joint", -1, "NONE"},
    {joint_name, "joint", INT_MIN, "NONE"},
    {body_name, "body", 0, "HEAD"},
    {body_name, "body", R_HAND, "R_HAND"},
    {body_name, "body", L_HAND, "L_HAND"},
    {body_name, "body", 17, "L_LEG"},
    {body_name, "body", 18, "R_LEG"},
    {body_name, "body", 21, "BODYPARTS"},
    {body_name, "body", 22, "NONE"},
    {body_name, "body", -1, "NONE"},
    {body_name, "body", INT_MAX, "NONE"},
    {default_fighter_name, "fighter", 0, "vamu"},
    {default_fighter_name, "fighter", 1, "uke"},
    {default_fighter_name, "fighter", 3, "GHOST2"},
    {default_fighter_name, "fighter", 5, "BLUE"},
    {default_fighter_name, "fighter", 6, "NONE"},
    {default_fighter_name, "fighter", -1, "NONE"},
    {motor_state_name, "motor", 0, "MOTOR_NONE"},
    {motor_state_name, "motor", 4, "MOTOR_RELAX"},
    {motor_state_name, "motor", 5, "NONE"},
    {motor_state_name, "motor", -1, "NONE"},
};

TEST(PartNames, TablesAreBoundedOnBothSides) {
    for (const name_case &c : name_cases) {
        EXPECT_EQ(std::string(c.lookup(c.index)), c.expected) << c.table << " " << c.index;
    }
}

} // namespace
