// Environment objects in the physics world: a sphere, box or capsule with its geom and,
// unless it is static, a body; and the hinge that joins two of them. The world keeps two of
// each (one in the fighters' space, one in the ghosts' space) and owns their records.
#pragma once

#include "core/state/mod_definition.h"

#include <ode/ode.h>

#include <cstdint>

// What an object is made from. dims: a sphere's radius first; a box's three lengths; a
// capsule's radius and length (its axis is the geom's local z).
struct env_object_record {
    dSpaceID space;
    dWorldID world;
    double pos[3];
    body_shape shape;
    double dims[3];
    uint32_t category_bits, collide_bits;
    void *user_data; // the object's geom_info row
    double total_mass;
    float color[4];
    int32_t visible, material;
    double rot[3]; // radians
    int32_t flags; // ENV_FLAG_STATIC: no body, the object never moves
    float force[3];
    int32_t thrust_frames;
    float thrust[3];
    double bounce, friction;
};

struct env_object {
    env_object_record record;
    dGeomID geom;
    dBodyID body; // null for a static object
    dMass mass;
};

// Makes the geom (and body) from the record; the body starts disabled and the object is put
// in place by env_object_reset. 0, or 1 with a message and nothing made when the record's
// shape is unknown, its dims do not fit the shape (shape_sides_fit) or its total mass is not
// above 0, or the mass record is beyond the world's bounds (mass_fits).
int env_object_create(env_object *object, const env_object_record *record);

// Destroys the geom and the body; the handles become null.
void env_object_destroy(env_object *object);

// The start state: position and rotation from the record; a body gets zero velocities, the
// geom, the mass, and is enabled.
void env_object_reset(env_object *object);

// Stores a new total mass and recomputes the mass record by the shape (the caller gives the
// body the new mass). 0, or 1 and nothing changed for a total that is not above 0 or that
// makes a mass record beyond the world's bounds.
int env_object_set_mass(env_object *object, double total);

// Unless static: the body's force becomes the record's constant force.
void env_object_apply_force(env_object *object);

// Unless static: on every frame that is a multiple of thrust_frames (when above 0) the body's
// force becomes the thrust vector.
void env_object_apply_thrust(env_object *object, int frame);

// The constant force becomes zero, and so does a body's force.
void env_object_clear_force(env_object *object);

struct env_joint_record {
    dWorldID world;
    double anchor[3];
    float axis[3];
    float high_stop, low_stop;
    float strength; // motor force
    float velocity; // motor speed
};

struct env_joint {
    env_joint_record record;
    dJointID joint;
};

// A hinge between the bodies of a and b (a static object joins it to the world). 0, or 1
// with a message and nothing made when the axis is zero or not finite.
int env_joint_create(env_joint *joint, const env_joint_record *record, const env_object *a,
                     const env_object *b);

// Sets the hinge's anchor again.
void env_joint_reset(env_joint *joint);

// Destroys the hinge; the handle becomes null.
void env_joint_destroy(env_joint *joint);
