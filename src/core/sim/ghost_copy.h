// Copying the fighters into the ghost preview: a fighter's bodies, joints, hands and grips
// into its ghost slot, and the objects of the fighters' set into the ghosts' set; and the
// switches that enable or disable the object bodies of either set. Main-thread data.
#pragma once

// The ghost takes the fighter's grip requests and states (its hands sized to match), each
// body's velocities, position, force, torque and rotation, and each joint's broken state and
// break kind (detached or fractured as the fighter's), motor, sphere radius, feedback block
// and queued state. 0, or 1 for a slot that is not built.
int copy_player_to_ghost(int fighter, int ghost);

// Remakes each of the fighter's grip joints for the ghost: the same anchor, axis, maximum
// force and velocity, between the ghost's hand and the ghost copy of the gripped body (a
// fighter's body: that fighter's ghost's body; an object: its copy in the ghosts' set). The
// ghost's old grips are destroyed first. 0, or 1 for a slot that is not built.
int copy_grips_to_ghost(int fighter, int ghost);

// Every ghost-set object takes the linear and angular velocity, position, force, torque and
// quaternion of the object of the same index in the fighters' set.
void copy_objects_to_ghosts();

// Enable or disable the bodies of all objects of the fighters' or of the ghosts' set.
void enable_fighter_objects();
void disable_fighter_objects();
void enable_ghost_objects();
void disable_ghost_objects();
