// Small helpers over the physics engine: drag, contact distance, turning a body about a
// point or about one of its geoms, and the world pose of a geom held by a geom transform.
#pragma once

#include "core/state/mod_definition.h"

#include <ode/ode.h>

// Capsule masses are spread along y (direction 2), although a capsule geom lies along its
// local z: the fighters' legs and capsule objects have always turned this way, and recorded
// matches replay only with the same inertia.
enum { CAPSULE_MASS_DIRECTION = 2 };

// The world's bounds on a body's motion and turn, beside WORLD_EXTENT on its place: a linear
// speed component beyond SPEED_LIMIT, an angular one beyond SPIN_LIMIT or a quaternion
// component beyond QUATERNION_LIMIT (the engine keeps them unit length) is no state of a match.
// The guarded step keeps every body within them, and a state from a file or a server beyond
// them is left out.
constexpr double SPEED_LIMIT = 1e4;
constexpr double SPIN_LIMIT = 1e5;
constexpr double QUATERNION_LIMIT = 2;

// True when the engine may take the mass record: the mass finite and from MOD_MASS_MIN to
// MOD_MASS_LIMIT, the three moments of inertia finite, above 0 and within MOD_INERTIA_LIMIT
// (the shapes' records are centred and diagonal, so nothing else can make one invalid).
bool mass_fits(const dMass &mass);

// Adds the force -a m v and the torque -b m (wx^3, wy^3, wz^3), m being the body's mass.
void apply_drag(dBodyID body, const dReal *linear_velocity, const dReal *angular_velocity, double a,
                double b);

// apply_drag with a = 0.001 and b = 0.00001.
void apply_default_drag(dBodyID body, const dReal *linear_velocity, const dReal *angular_velocity);

// Collides the two geoms for one contact: -1 when they do not touch, else the squared
// distance from the contact position to (x, y, z).
double geom_distance_sq(dGeomID a, dGeomID b, double x, double y, double z);

// Turns the body by radians about the vertical line through point: its position turns about
// that line and its orientation turns about the z axis by the same angle.
void rotate_body_about_point(dBodyID body, const dReal *point, double radians);

// A geom transform in space (it holds nothing yet).
dGeomID create_geom_transform(dSpaceID space);

// The transform holds geom (which is in no space), destroys it with itself and reports the
// held geom in contacts.
void hold_in_transform(dGeomID transform, dGeomID geom);

// The geom a geom transform holds; 0 for any other geom or an empty transform.
dGeomID held_geom(dGeomID geom);

// The world position and rotation of the geom a geom transform holds (the transform's pose
// composed with the held geom's own); for any other geom, its own pose.
void geom_world_transform(dGeomID geom, dVector3 position, dMatrix3 rotation);

// Sets the body's rotation to R and moves the body so that the geom held by the transform
// stays where it was.
void rotate_body_about_geom(dBodyID body, dGeomID transform, const dMatrix3 rotation);
