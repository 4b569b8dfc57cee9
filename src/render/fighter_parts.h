// The small drawing functions of a fighter's parts: a part's display colour (its
// customisation, its texture, its damage), one physics geom drawn by its class, an
// environment hinge's axis, and the drawing of a body layout (the scripts' preview and the
// RPG proportions). The drawing goes through the object drawers (object_drawers.h), so on the
// shader path it reaches the draw list instead. Main thread only.
#pragma once

#include "core/state/mod_definition.h"

#include <ode/ode.h>

struct texture;
struct env_joint;

// The parts whose own colour defaults to the fighter's colour: breast, chest and both pecs.
// Every other part is white unless customised.
bool part_takes_fighter_color(int part);

// The colour of body part 0..20 of player slot 0..3 (a bad slot or part gives white): the
// customised colour; for the parts above, white while the fighter's texture for the part is
// loaded (so the texture shows unchanged) and the slot's colour index when not customised.
void get_part_colour(int slot, int part, float rgb[3]);
// The part colour mixed toward pure red by the part's damage (its bruise value) when that is
// above 0.001, fully red from 1 on.
void get_bodypart_rgb(int slot, int part, float rgb[3]);

// Draws a geom by its class in the draw kind: a sphere with its radius, a box with its sides,
// a capsule with its radius and length, a geom transform as the sphere it holds at the
// combined place and turn; other classes (a plane among them) draw nothing. image and bump are the textures (or
// null), sheen the reflection flag. The geom's own turn is used (a static object keeps the
// turn its mod gave it).
void draw_geom_by_class(dGeomID geom, int kind, texture *image, texture *bump, int sheen);

// An environment hinge: a sphere of radius 0.1 at its anchor and an unlit line 0.3 along its
// axis, both in (0.4, 1, 1, 0.8). A hinge without a joint draws nothing.
void draw_joint_axis(const env_joint *joint);

// A layout in named colour 8: a sphere of each joint's radius at each of the 20 joint places,
// then the 21 bodies by their shapes, all unturned.
void draw_body_layout(const body_def bodies[BODY_COUNT], const joint_def joints[JOINT_COUNT]);
