// The blood drops as the frame shows them and the floor they stain: each drop in flight is
// drawn in its thrower's blood colour, as part of the fluid blood on the shader path with the
// option "fluid" on (fluid_blood.h) and as a sprite facing the viewer otherwise, and a drop
// that touches the floor counts as a floor hit and stains it. On the fixed-function path the
// floor keeps no stains. Main thread only (the drawing needs the window's GL context).
#pragma once

// One drop at position (its linear velocity and size): a fluid drop or the sprite.
void draw_blood_drop(const double position[3], const double velocity[3], float size);

// A stain where a drop hit the floor: with the "bloodstains" option and the shader path on it
// is splashed into the floor patches (floor_stains.h) and 1 comes back; otherwise nothing is made
// and 0 comes back (which the fixed-function path always gives, as its floor keeps no stains).
int add_floor_stain(const float position[3], const float velocity[3], float size,
                    const float color[3]);

// Every drop in use, between the billboard and blood-sprite set-ups, lowered by 0.1 minus
// its size to lie on what it touches.
void draw_blood();

// A drop touched the floor at speed: counted, then stained in its colour.
void blood_hits_floor(int drop, double speed);
