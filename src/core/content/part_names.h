// The fixed name tables: the fighters' default names, the joints' and bodies' display names
// and the joint-state names. Every lookup is bounded by its table: an index outside it,
// negatives included, gives "NONE".
#pragma once

// By slot: 0 "vamu", 1 "uke", 2 "GHOST1", 3 "GHOST2", 4 "RED", 5 "BLUE".
const char *default_fighter_name(int slot);

// Joints 0..19, then 20 "JOINTS".
const char *joint_name(int index);

// Bodies 0..20, then 21 "BODYPARTS".
const char *body_name(int index);

// 0 "MOTOR_NONE", 1 "MOTOR_FWD", 2 "MOTOR_BACK", 3 "MOTOR_HOLD", 4 "MOTOR_RELAX".
const char *motor_state_name(int state);
