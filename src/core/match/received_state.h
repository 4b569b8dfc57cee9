// The state an online turn receives from the game server: whether it is complete, and its
// application to the fighters and the moving objects when the turn starts. Main-thread data.
#pragma once

// 1 when every fighter's ready flag is 1 and either the game state's flags or every
// fighter's received-state mask hold all of RECEIVED_TURN_COMPLETE (received_values.h);
// else 0.
int turn_state_complete();

// The game state's frame counter := the last "GAME" line's frame and its game-over flag :=
// the match result's WIN flag; the fighter's injury and points := the result line's; each
// body := the received quaternion, position, linear and angular velocity, each as
// set_body_state_checked takes it (a state left out is reported, "server", naming that
// frame); the received-state mask := 0. A fighter that is not built is ignored.
void apply_received_state(int fighter);

// Each moving object's body := the received position, quaternion, angular and linear
// velocity of its live definition, as set_body_state_checked takes them (reported as the
// fighters' are); then the live mod's received-state flag := 0.
void apply_object_received_state();
