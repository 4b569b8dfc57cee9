// The physics world of a match: building it from a mod definition (the world, the fighters'
// and the ghosts' hash spaces, the contact group, one ground plane in each space, the
// fighters and their ghosts, their start stances, the blood drops, the pick ray), ending it,
// and the environment objects of the live mod (each in both spaces). The handles of the world
// that exists, the geom_info rows and the collision categories are in world_handles.h.
//
// One world exists from init_world to exit; destroy_world ends it (and the engine with it)
// and create_world builds it again. Main-thread data.
#pragma once

#include "core/sim/env_object.h"
#include "core/sim/world_handles.h"
#include "core/state/mod_definition.h"

// Once at start-up: fills the built-in mod definition (the default fighter's working tables
// for all four slots, the default colours, friction 10000), resets the game state and the
// fighters' ground-time windows, and builds the world from that definition: create_world's
// answer.
int init_world();

// Builds the world from the definition (copied into the live one first): world, spaces,
// contact group, grounds, the fighters (1 or 2: the game state's player count is kept in
// that range) and their ghosts (disabled), the INIT stances, the environment objects, the
// blood drops and the pick ray. An existing world is destroyed first. 0, or 1 when a fighter
// could not be built.
int create_world(const mod_definition *mod);

// Destroys everything create_world made, closes the engine, and clears the four player
// slots, the world handles, the geom_info rows and the slots-built count.
void destroy_world();

// Builds the live mod's objects (each in the fighters' and the ghosts' space) and the hinges
// between them, destroying any earlier ones first. An object's sides or mass beyond the
// world's bounds are refused with a message and the reset ones used. A hinge whose objects
// were not made is skipped with a message. The objects' geom_info rows are taken once per world.
void create_env_objects();
void destroy_env_objects();
// Every object and hinge of both sets back to its start state; the mod's received-state
// flag is cleared.
void reset_env_objects();

// The object i (0..15) of the fighters' space and its copy in the ghosts' space; null for
// any other index. An object whose row is not in use has no geom.
env_object *get_env_object(int i);
env_object *get_env_object_copy(int i);
// The hinge j (0..15) between two objects of the fighters' space; null for any other index.
// A hinge whose row is not in use has no joint.
env_joint *get_env_joint(int j);
