/*
 * Creates, resets, drives and destroys the simple physics objects of the environment and the
 * hinges between them. Creation checks the record, copies it into the object and makes the engine
 * handles; the reset functions later restore the start state from that stored copy. A null body
 * marks a static object, and the force functions skip it. An object has to exist before a hinge
 * can use its body, and the hinge reads the bodies' poses when its anchor and axis are set.
 */
#include "core/sim/env_object.h"

#include "core/sim/ode_util.h"
#include "core/state/mod_definition.h"

#include <cmath>
#include <cstdio>

namespace {

bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

// The mass record of a total spread over the shape. False (and mass untouched) when the
// shape or the sizes are not usable or the result is no valid mass for the engine (a total
// that is not above 0, or a mass or inertia beyond the world's bounds): the engine would
// stop the program on such a mass.
bool compute_mass(dMass *mass, int shape, const double dims[3], double total) {
    if (!shape_sides_fit(shape, dims[0], dims[1], dims[2]) || !positive(total)) return false;
    dMass result;
    dMassSetZero(&result);
    // Only the radius counts for a sphere, and only radius and length for a capsule; the unused
    // entries of dims play no part in the mass.
    if (shape == SHAPE_SPHERE) dMassSetSphereTotal(&result, total, dims[0]);
    if (shape == SHAPE_BOX) dMassSetBoxTotal(&result, total, dims[0], dims[1], dims[2]);
    if (shape == SHAPE_CYLINDER)
        dMassSetCapsuleTotal(&result, total, CAPSULE_MASS_DIRECTION, dims[0], dims[1]);
    if (!mass_fits(result)) return false;
    *mass = result;
    return true;
}

void set_rotation(dGeomID geom, const double rot[3]) {
    dMatrix3 rotation;
    dRFromEulerAngles(rotation, rot[0], rot[1], rot[2]);
    dGeomSetRotation(geom, rotation);
}

void zero_velocities(dBodyID body) {
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
}

} // namespace

int env_object_create(env_object *object, const env_object_record *record) {
    object->geom = nullptr;
    object->body = nullptr;
    const double *dims = record->dims;
    dMass mass;
    // This check comes before any engine object is made, so a refusal leaves both handles null,
    // and env_object_destroy and env_object_reset then do nothing.
    if (!compute_mass(&mass, record->shape, dims, record->total_mass)) {
        std::fprintf(stderr, "Environment object refused: its sizes and mass must be positive\n");
        return 1;
    }
    object->mass = mass;
    object->record = *record;
    if (!(record->flags & ENV_FLAG_STATIC)) object->body = dBodyCreate(record->world);
    if (record->shape == SHAPE_SPHERE)
        object->geom = dCreateSphere(record->space, dims[0]);
    else if (record->shape == SHAPE_BOX)
        object->geom = dCreateBox(record->space, dims[0], dims[1], dims[2]);
    else
        object->geom = dCreateCapsule(record->space, dims[0], dims[1]);
    // This rotation lasts only for a static object. Attaching a body below makes the geom share
    // the body's pose, so env_object_reset has to set position and rotation again.
    set_rotation(object->geom, record->rot);
    if (object->body) zero_velocities(object->body);
    dGeomSetCategoryBits(object->geom, record->category_bits);
    dGeomSetCollideBits(object->geom, record->collide_bits);
    dGeomSetData(object->geom, record->user_data);
    if (object->body) {
        dBodySetData(object->body, record->user_data);
        dGeomSetBody(object->geom, object->body);
        dBodySetMass(object->body, &object->mass);
        dBodyDisable(object->body);
    } else {
        dGeomSetBody(object->geom, nullptr);
    }
    dGeomEnable(object->geom);
    return 0;
}

// Nulling the handles makes a second call harmless and turns later resets and forces into no-ops.
void env_object_destroy(env_object *object) {
    if (object->geom) dGeomDestroy(object->geom);
    if (object->body) dBodyDestroy(object->body);
    object->geom = nullptr;
    object->body = nullptr;
}

void env_object_reset(env_object *object) {
    if (!object->geom) return;
    const double *pos = object->record.pos;
    // A geom with a body passes its position and rotation on to that body, so these two calls
    // place both.
    dGeomSetPosition(object->geom, pos[0], pos[1], pos[2]);
    set_rotation(object->geom, object->record.rot);
    if (object->body) {
        zero_velocities(object->body);
        dGeomSetBody(object->geom, object->body);
        // A total stored earlier by env_object_set_mass reaches the body here at the latest.
        dBodySetMass(object->body, &object->mass);
        dBodyEnable(object->body);
    } else {
        dGeomSetBody(object->geom, nullptr);
    }
    dGeomEnable(object->geom);
}

int env_object_set_mass(env_object *object, double total) {
    if (!compute_mass(&object->mass, object->record.shape, object->record.dims, total)) return 1;
    object->record.total_mass = total;
    return 0;
}

void env_object_apply_force(env_object *object) {
    const float *force = object->record.force;
    // ODE clears a body's force after each step, so a lasting push needs this call before every
    // step.
    if (object->body) dBodySetForce(object->body, force[0], force[1], force[2]);
}

void env_object_apply_thrust(env_object *object, int frame) {
    int frames = object->record.thrust_frames;
    const float *thrust = object->record.thrust;
    // With thrust_frames 30 the thrust acts on frames 0, 30, 60 and so on. It replaces a force set
    // earlier in the same frame instead of adding to it. Testing frames > 0 first also keeps the
    // modulo from dividing by zero.
    if (object->body && frames > 0 && frame % frames == 0)
        dBodySetForce(object->body, thrust[0], thrust[1], thrust[2]);
}

void env_object_clear_force(env_object *object) {
    // Zeroing the record as well keeps the next env_object_apply_force from bringing the old force
    // back; the thrust vector stays.
    for (float &f : object->record.force) f = 0;
    if (object->body) dBodySetForce(object->body, 0, 0, 0);
}

int env_joint_create(env_joint *joint, const env_joint_record *record, const env_object *a,
                     const env_object *b) {
    joint->joint = nullptr;
    const float *axis = record->axis;
    bool axis_valid = std::isfinite(axis[0]) && std::isfinite(axis[1]) && std::isfinite(axis[2]) &&
                      (axis[0] != 0 || axis[1] != 0 || axis[2] != 0);
    dBodyID body_a = a ? a->body : nullptr;
    dBodyID body_b = b ? b->body : nullptr;
    if (!axis_valid || (body_a && body_a == body_b)) {
        std::fprintf(stderr, "Environment object joint refused: it needs an axis and two "
                             "different objects\n");
        return 1;
    }
    joint->record = *record;
    joint->joint = dJointCreateHinge(record->world, nullptr);
    // The bodies must be attached before anchor and axis are set, because ODE stores both relative
    // to the bodies and takes their pose at that moment as the hinge's zero angle, from which the
    // stops are measured.
    dJointAttach(joint->joint, body_a, body_b);
    env_joint_reset(joint);
    dJointSetHingeAxis(joint->joint, axis[0], axis[1], axis[2]);
    dJointSetHingeParam(joint->joint, dParamLoStop, record->low_stop);
    dJointSetHingeParam(joint->joint, dParamHiStop, record->high_stop);
    // The motor drives towards the velocity with at most this force, so a strength of 0 leaves the
    // hinge free.
    dJointSetHingeParam(joint->joint, dParamFMax, record->strength);
    dJointSetHingeParam(joint->joint, dParamVel, record->velocity);
    dJointSetHingeParam(joint->joint, dParamFudgeFactor, 0.05);
    dJointSetHingeParam(joint->joint, dParamStopERP, 0.1);
    dJointSetHingeParam(joint->joint, dParamCFM, 0.9);
    dJointSetHingeParam(joint->joint, dParamStopCFM, 0.9);
    return 0;
}

void env_joint_reset(env_joint *joint) {
    const double *anchor = joint->record.anchor;
    // This belongs after both objects are back in place, as the world anchor is converted with the
    // bodies' current poses.
    if (joint->joint) dJointSetHingeAnchor(joint->joint, anchor[0], anchor[1], anchor[2]);
}

void env_joint_destroy(env_joint *joint) {
    if (joint->joint) dJointDestroy(joint->joint);
    joint->joint = nullptr;
}
