// The moves of an online turn as the game server sends them: the grips and joint states of
// a fighter's turn, or of one turn of its batch. Every index read is checked: a fighter
// 0..1, a joint 0..19, a joint state MOTOR_NONE..MOTOR_RELAX, a grip GRIP_NONE..GRIP_OPEN,
// a batch turn 0..BATCH_TURN_CAPACITY - 1; a bad entry is skipped, the rest of the line
// applies. Main-thread data.
#pragma once

// "%i %i": the fighter's two grip requests (the left hand's first). Fighter -1 (no
// fighter) is ignored. 0, or 1 when nothing was applied.
int apply_grip_line(int fighter, const char *payload);
int apply_batch_grip_line(int fighter, int batch_turn, const char *payload);

// Up to 20 pairs "joint state" into the fighter's queued joint states. Fighter -1 is
// ignored. 0, or 1 when the fighter or batch turn is refused.
int apply_joint_line(int fighter, const char *payload);
int apply_batch_joint_line(int fighter, int batch_turn, const char *payload);

// The fighter's ready flag := value; when value is 1, or some fighter's flag is still 1,
// the ready sound plays. A fighter outside 0..1 is ignored.
void set_ready_flag(int fighter, int value);
