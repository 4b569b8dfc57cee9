/*
 * Turns body and joint rows into a complete fighter in the physics engine and keeps its masses and
 * collision bits up to date. build_player first replaces unusable row values, then creates the
 * bodies with their geoms, hangs the joint spheres on them while turning the bodies, and attaches
 * and limits the hinges last, when the bodies have their final pose. The player slot holds the
 * resulting handles, and the geom_info rows tie geoms and bodies back to their slot. Masses come
 * after the slot is counted as built, because recompute_masses refuses a slot that is not.
 */
#include "core/sim/fighter_build.h"

#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/ode_util.h"
#include "core/sim/world_handles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Contact and hinge values of every fighter.
const double fighter_friction = 0.3;
const double fighter_bounce = 0.1;
const double hinge_fudge_factor = 0.05;
// The share of the error that a hinge pushed past its stop corrects in one step; a low value
// brings it back gradually.
const double hinge_stop_erp = 0.1;
// Constraint force mixing above 0 lets a hinge give a little under load instead of holding
// rigidly.
const double hinge_cfm = 0.5;
const double hinge_stop_cfm = 0.5;

} // namespace

int body_to_joint(int body) {
    // Bodies 0 and 1 share joint 0, so this table cannot be fully inverted: joint_to_body(0) gives
    // body 0, and body 1 never comes back. Going from a joint to its body and back returns the
    // same joint for all 20. An edit to one table needs the matching edit in the other.
    static const int table[BODY_COUNT] = {0,  0,  3,  1,  2,  4,  5,  6,  7,  8, 9,
                                          10, 11, 12, 13, 14, 15, 17, 16, 18, 19};
    if (body < 0 || body >= BODY_COUNT) {
        std::fprintf(stderr, "selected_body missing joint for body nr %i\n", body);
        return -1;
    }
    return table[body];
}

int joint_to_body(int joint) {
    static const int table[JOINT_COUNT] = {0,  3,  4,  2,  5,  6,  7,  8,  9,  10,
                                           11, 12, 13, 14, 15, 16, 18, 17, 19, 20};
    return joint >= 0 && joint < JOINT_COUNT ? table[joint] : -1;
}

namespace {

bool positive(double v) {
    return std::isfinite(v) && v > 0;
}

bool all_finite(const float *v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

bool is_hand_or_foot(int body) {
    return body == R_HAND || body == L_HAND || body == R_FOOT || body == L_FOOT;
}

// The mass of a part of the shape and sides at the density, into *mass; true when the engine
// may take it (mass_fits).
bool part_mass(int shape, const double sides[3], double density, dMass *mass) {
    // The record is overwritten even when the answer is false; checked_body_row reads the refused
    // mass from it for its message.
    dMassSetZero(mass);
    switch (shape) {
    case SHAPE_SPHERE:
        dMassSetSphere(mass, density, sides[0]);
        break;
    case SHAPE_BOX:
        dMassSetBox(mass, density, sides[0], sides[1], sides[2]);
        break;
    case SHAPE_CYLINDER:
        dMassSetCapsule(mass, density, CAPSULE_MASS_DIRECTION, sides[0], sides[1]);
        break;
    default:
        return false;
    }
    return mass_fits(*mass);
}

// The row as it may reach the engine: values that would make an invalid geom or mass, or
// one outside the world's bounds, are replaced by the built-in row's, with a message.
body_def checked_body_row(const body_def &given, int b) {
    const body_def &builtin = default_body_table[b];
    body_def row = given;
    // The checks run in a fixed order: shape and sides first, then density, then the mass, which
    // can only be computed from usable values of both. Shape and sides are replaced together,
    // since the meaning of the sides depends on the shape.
    if (!shape_sides_fit(row.shape, row.sides[0], row.sides[1], row.sides[2])) {
        double largest = largest_used_side(row.shape, row.sides[0], row.sides[1], row.sides[2]);
        double smallest = smallest_used_side(row.shape, row.sides[0], row.sides[1], row.sides[2]);
        if (largest > MOD_SIZE_LIMIT)
            std::fprintf(stderr, "body %s: side %g beyond the bound %g, built-in used\n",
                         builtin.name, largest, MOD_SIZE_LIMIT);
        else if (smallest > 0)
            std::fprintf(stderr, "body %s: side %g below the bound %g, built-in used\n",
                         builtin.name, smallest, MOD_SIZE_MIN);
        else
            std::fprintf(stderr, "body %s: sides not above 0 for its shape, built-in used\n",
                         builtin.name);
        row.shape = builtin.shape;
        std::memcpy(row.sides, builtin.sides, sizeof row.sides);
    }
    if (!positive(row.density)) {
        std::fprintf(stderr, "body %s: density not above 0, built-in used\n", builtin.name);
        row.density = builtin.density;
    } else if (row.density > MOD_DENSITY_LIMIT) {
        std::fprintf(stderr, "body %s: density %g beyond the bound %g, built-in used\n",
                     builtin.name, row.density, MOD_DENSITY_LIMIT);
        row.density = builtin.density;
    }
    const double sides[3] = {row.sides[0], row.sides[1], row.sides[2]};
    dMass mass;
    if (!part_mass(row.shape, sides, row.density, &mass)) {
        // Kept now because the retry below overwrites mass, and the message has to name the value
        // that was refused.
        const double refused = mass.mass;
        row.density = builtin.density;
        // Small sides may stay too light at the built-in density: then the built-in part.
        const bool sides_kept = part_mass(row.shape, sides, row.density, &mass);
        const bool heavy = refused > MOD_MASS_LIMIT;
        std::fprintf(stderr, "body %s: mass %g %s the bound %g, built-in %s used\n", builtin.name,
                     refused, heavy ? "beyond" : "below", heavy ? MOD_MASS_LIMIT : MOD_MASS_MIN,
                     sides_kept ? "density" : "part");
        // The density is already the built-in one here, so taking over shape and sides completes
        // the built-in part; place and rotation still come from the given row.
        if (!sides_kept) {
            row.shape = builtin.shape;
            std::memcpy(row.sides, builtin.sides, sizeof row.sides);
        }
    }
    // A value that is not finite costs the row both place and rotation, while a finite place that
    // is merely too far out costs it the place alone.
    if (!all_finite(row.pos, 3) || !all_finite(row.rot, 3)) {
        std::fprintf(stderr, "body %s: place not finite, built-in used\n", builtin.name);
        std::memcpy(row.pos, builtin.pos, sizeof row.pos);
        std::memcpy(row.rot, builtin.rot, sizeof row.rot);
    } else if (!place_within(row.pos)) {
        std::fprintf(stderr, "body %s: place beyond the bound %g, built-in used\n", builtin.name,
                     WORLD_EXTENT);
        std::memcpy(row.pos, builtin.pos, sizeof row.pos);
    }
    return row;
}

joint_def checked_joint_row(const joint_def &given, int j) {
    const joint_def &builtin = default_joint_table[j];
    joint_def row = given;
    if (!positive(row.radius)) {
        std::fprintf(stderr, "joint %s: radius not above 0, built-in used\n", builtin.name);
        row.radius = builtin.radius;
    } else if (row.radius > MOD_SIZE_LIMIT) {
        std::fprintf(stderr, "joint %s: radius %g beyond the bound %g, built-in used\n",
                     builtin.name, row.radius, MOD_SIZE_LIMIT);
        row.radius = builtin.radius;
    }
    // One test covers two cases: an axis of zeros has length 0, and an infinite or NaN component
    // makes the length not finite.
    if (!positive(std::hypot(row.axis[0], row.axis[1], row.axis[2]))) {
        std::fprintf(stderr, "joint %s: axis of no length, built-in used\n", builtin.name);
        std::memcpy(row.axis, builtin.axis, sizeof row.axis);
    }
    // Both indices are replaced even if only one is bad, so the hinge gets a pair of bodies that
    // belongs together.
    if (row.body1 < 0 || row.body1 >= BODY_COUNT || row.body2 < 0 || row.body2 >= BODY_COUNT) {
        std::fprintf(stderr, "joint %s: body outside 0..20, built-in used\n", builtin.name);
        row.body1 = builtin.body1;
        row.body2 = builtin.body2;
    }
    if (!all_finite(row.pos, 3) || !all_finite(row.range, 2)) {
        std::fprintf(stderr, "joint %s: anchor or range not finite, built-in used\n", builtin.name);
        std::memcpy(row.pos, builtin.pos, sizeof row.pos);
        std::memcpy(row.range, builtin.range, sizeof row.range);
    } else if (!place_within(row.pos)) {
        std::fprintf(stderr, "joint %s: anchor beyond the bound %g, built-in used\n", builtin.name,
                     WORLD_EXTENT);
        std::memcpy(row.pos, builtin.pos, sizeof row.pos);
    }
    return row;
}

player_slot *built_slot(int slot) {
    if (slot < 0 || slot >= get_slots_built()) return nullptr;
    return get_player(slot);
}

dGeomID create_body_geom(dSpaceID space, const body_def &row) {
    switch (row.shape) {
    case SHAPE_SPHERE:
        return dCreateSphere(space, row.sides[0]);
    case SHAPE_BOX:
        return dCreateBox(space, row.sides[0], row.sides[1], row.sides[2]);
    // Capsules arrive here; checked_body_row has already replaced a shape that part_mass does not
    // know.
    default:
        return dCreateCapsule(space, row.sides[0], row.sides[1]);
    }
}

void set_hinge_params(dJointID hinge) {
    dJointSetHingeParam(hinge, dParamFudgeFactor, hinge_fudge_factor);
    dJointSetHingeParam(hinge, dParamStopERP, hinge_stop_erp);
    dJointSetHingeParam(hinge, dParamCFM, hinge_cfm);
    dJointSetHingeParam(hinge, dParamStopCFM, hinge_stop_cfm);
}

// Bodies are numbered as parts 0 to 20 and joint spheres as parts 21 to 40, so part is unique
// within a fighter while index is not.
void fill_part_info(geom_info *info, player_slot *owner, int slot, geom_kind kind, int index,
                    int relation, int part) {
    info->owner = owner;
    info->player = slot;
    info->kind = kind;
    info->index = index;
    info->relation = relation;
    info->part = part;
    info->mu = fighter_friction;
    info->bounce = fighter_bounce;
}

void rotation_from_row(const body_def &row, dMatrix3 rotation) {
    dRFromEulerAngles(rotation, row.rot[0], row.rot[1], row.rot[2]);
}

bool has_rotation(const body_def &row) {
    return row.rot[0] != 0 || row.rot[1] != 0 || row.rot[2] != 0;
}

} // namespace

int build_player(const body_def *bodies, const joint_def *joints, int slot, const char *name,
                 dSpaceID space, double ox, double oy, double oz, uint32_t category,
                 uint32_t collide) {
    dWorldID world = get_world();
    player_slot *p = get_player(slot);
    if (!world || !p || !bodies || !joints) {
        std::fprintf(stderr, "build_player: no world, rows or slot %d\n", slot);
        return 1;
    }
    // The 41 rows are taken before the slot is cleared, so running out of them leaves the slot as
    // it was.
    geom_info *rows = take_geom_info_rows(BODY_COUNT + JOINT_COUNT, "a fighter");
    if (!rows) return 1;
    geom_info *joint_rows = rows + BODY_COUNT;

    std::memset(p, 0, sizeof *p);
    p->slot_index = slot;
    // This has to be stored before the parts are made, because set_body_collide_bits and
    // set_joint_collide_bits read it from the slot.
    p->collide_bits = collide;
    set_player_name_raw(slot, name);

    body_def body_rows[BODY_COUNT];
    for (int b = 0; b < BODY_COUNT; ++b) {
        // The checked rows are kept for the whole build, as the rotations are applied only after
        // the joint spheres are in place. Until then the bodies stand unturned at their shifted
        // positions.
        const body_def &row = body_rows[b] = checked_body_row(bodies[b], b);
        dBodyID body = p->bodies[b] = dBodyCreate(world);
        fill_part_info(&rows[b], p, slot, GEOM_BODY, b, body_to_joint(b), b);
        dBodySetData(body, &rows[b]);
        dBodySetPosition(body, row.pos[0] + ox, row.pos[1] + oy, row.pos[2] + oz);
        dGeomID geom = p->body_geoms[b] = create_body_geom(space, row);
        // The geom must already be in the slot, since this call looks it up there and returns
        // without effect when it is null.
        set_body_collide_bits(slot, b);
        // ODE considers a pair when one geom's category meets the other's collide bits. With
        // category 1 and collide 2, two ordinary parts of one fighter give 1 & 2 = 0 and pass
        // through each other, but a hand has category 3, and 3 & 2 lets it touch the fighter's own
        // body.
        dGeomSetCategoryBits(geom, is_hand_or_foot(b) ? category | collide : category);
        dGeomSetBody(geom, body);
        dGeomSetData(geom, &rows[b]);
    }

    joint_def joint_rows_checked[JOINT_COUNT];
    for (int j = 0; j < JOINT_COUNT; ++j) {
        joint_rows_checked[j] = checked_joint_row(joints[j], j);
        p->joint_geoms[j] = create_geom_transform(space);
        set_joint_collide_bits(slot, j);
        dGeomSetCategoryBits(p->joint_geoms[j], category);
        dJointID hinge = p->hinges[j] = dJointCreateHinge(world, 0);
        // ODE writes the hinge's forces into this slot memory on each step, so the slot must stay
        // in place as long as the hinge exists.
        dJointSetFeedback(hinge, &p->feedback[j]);
        set_hinge_params(hinge);
    }

    for (int j : joint_sphere_order) {
        const joint_def &row = joint_rows_checked[j];
        int b = joint_sphere_body[j];
        dBodyID body = p->bodies[b];
        dGeomID transform = p->joint_geoms[j];
        // The sphere is made in no space of its own, because the transform that holds it is the
        // member of the fighter's space.
        dGeomID sphere = p->joint_spheres[j] = dCreateSphere(0, row.radius);
        dVector3 local;
        // Converts the world anchor into the body's frame at its present pose. For an unturned
        // body at height 1.5 and an anchor at 1.2, the local height is -0.3.
        dBodyGetPosRelPoint(body, row.pos[0] + ox, row.pos[1] + oy, row.pos[2] + oz, local);
        dGeomSetPosition(sphere, local[0], local[1], local[2]);
        hold_in_transform(transform, sphere);
        dGeomSetBody(transform, body);
        fill_part_info(&joint_rows[j], p, slot, GEOM_JOINT_SPHERE, b, j, BODY_COUNT + j);
        dGeomSetData(transform, &joint_rows[j]);
        dGeomSetData(sphere, &joint_rows[j]);
        // The sphere has to sit in its transform before this turn, which uses the transform as its
        // reference. Rows without rotation skip the work.
        if (has_rotation(body_rows[b])) {
            dMatrix3 rotation;
            rotation_from_row(body_rows[b], rotation);
            rotate_body_about_geom(body, transform, rotation);
        }
    }
    // The feet carry no joint sphere. Each is turned last, measured against its ankle's
    // sphere, which sits on the leg and does not move: the foot turns about its own centre.
    static const int foot_ankles[2][2] = {{L_FOOT, 19}, {R_FOOT, 18}};
    for (const auto &foot : foot_ankles) {
        dMatrix3 rotation;
        rotation_from_row(body_rows[foot[0]], rotation);
        rotate_body_about_geom(p->bodies[foot[0]], p->joint_geoms[foot[1]], rotation);
    }

    // Attaching waits until the bodies are turned, and the axis and anchor follow it: ODE stores
    // them relative to the attached bodies and takes the current pose as angle zero. Setting them
    // earlier would shift the meaning of the range limits.
    attach_player_joints(slot, joint_rows_checked);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const joint_def &row = joint_rows_checked[j];
        dJointID hinge = p->hinges[j];
        dJointSetHingeAxis(hinge, row.axis[0], row.axis[1], row.axis[2]);
        // Ranges are stored with the high limit first, at index 0, and the low limit at index 1;
        // fractured_range follows the same order.
        dJointSetHingeParam(hinge, dParamHiStop, row.range[0]);
        dJointSetHingeParam(hinge, dParamLoStop, row.range[1]);
        dJointSetHingeAnchor(hinge, row.pos[0] + ox, row.pos[1] + oy, row.pos[2] + oz);
        joint_record &record = p->joints[j];
        record.range_high = row.range[0];
        record.range_low = row.range[1];
        record.fractured_low = row.fractured_range[1];
        record.fractured_high = row.fractured_range[0];
        record.broken = JOINT_INTACT;
        record.pending_break = 0;
    }

    // Counting must come first, because recompute_masses finds the slot through built_slot, which
    // rejects slots at or above the built count.
    count_slot_built();
    recompute_masses(slot);
    return 0;
}

namespace {

double body_density(int slot, int b) {
    // These are the mod's rows as given, not the checked copies from build_player, so the density
    // bound has to be tested again. Missing rows count as density 0 and lead to the built-in
    // value.
    const body_def *rows = get_mod_tables()->body_defs[slot];
    double density = rows ? rows[b].density : 0;
    return within_bound(density, MOD_DENSITY_LIMIT) ? density : default_body_table[b].density;
}

} // namespace

int recompute_masses(int slot) {
    player_slot *p = built_slot(slot);
    if (!p) return 1;
    double total = 0;
    for (int b = 0; b < BODY_COUNT; ++b) {
        dGeomID geom = p->body_geoms[b];
        int shape;
        dVector3 sides = {0, 0, 0};
        // Shape and sides are read from the geom itself, so a geom resized after the build gets a
        // mass that fits its present size.
        switch (dGeomGetClass(geom)) {
        case dSphereClass:
            shape = SHAPE_SPHERE;
            sides[0] = dGeomSphereGetRadius(geom);
            break;
        case dBoxClass:
            shape = SHAPE_BOX;
            dGeomBoxGetLengths(geom, sides);
            break;
        case dCapsuleClass:
            shape = SHAPE_CYLINDER;
            dGeomCapsuleGetParams(geom, &sides[0], &sides[1]);
            break;
        default:
            // Leaving here keeps the new masses of the bodies already handled, while total_mass
            // stays at its former value.
            return 1;
        }
        // A density whose mass is outside the bounds was refused when the fighter was built;
        // a geom resized since may be too light at either density: then the built-in part's.
        const body_def &builtin = default_body_table[b];
        const double builtin_sides[3] = {builtin.sides[0], builtin.sides[1], builtin.sides[2]};
        dMass mass;
        // The tries run from the mod's density to the built-in density and then to the whole
        // built-in part; && stops at the first mass that fits, and mass holds the result of the
        // last try made.
        if (!part_mass(shape, sides, body_density(slot, b), &mass) &&
            !part_mass(shape, sides, builtin.density, &mass))
            part_mass(builtin.shape, builtin_sides, builtin.density, &mass);
        dBodySetMass(p->bodies[b], &mass);
        total += mass.mass;
    }
    p->total_mass = total;
    return 0;
}

void set_body_collide_bits(int slot, int body) {
    // Uses get_player rather than built_slot, because build_player calls this before the slot is
    // counted as built.
    player_slot *p = get_player(slot);
    if (!p || body < 0 || body >= BODY_COUNT || !p->body_geoms[body]) return;
    uint32_t bits = p->collide_bits;
    if (default_body_table[body].ground == 1) bits |= CATEGORY_GROUND;
    dGeomSetCollideBits(p->body_geoms[body], bits);
}

void set_joint_collide_bits(int slot, int joint) {
    player_slot *p = get_player(slot);
    if (!p || joint < 0 || joint >= JOINT_COUNT || !p->joint_geoms[joint]) return;
    dGeomSetCollideBits(p->joint_geoms[joint], p->collide_bits | CATEGORY_GROUND);
}

void attach_player_joints(int slot, const joint_def *joints) {
    player_slot *p = get_player(slot);
    if (!p) return;
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const joint_def &row = joints[j];
        // A row with a body index out of range, or a hinge not yet created, is passed over, and
        // the remaining hinges are still attached.
        if (row.body1 < 0 || row.body1 >= BODY_COUNT || row.body2 < 0 || row.body2 >= BODY_COUNT ||
            !p->hinges[j])
            continue;
        dJointAttach(p->hinges[j], p->bodies[row.body1], p->bodies[row.body2]);
    }
}

void disable_player(int slot) {
    player_slot *p = built_slot(slot);
    if (!p) return;
    for (int b = 0; b < BODY_COUNT; ++b) {
        dBodyDisable(p->bodies[b]);
        // Disabling the bodies alone would not last: ODE wakes a disabled body that is joined to
        // an active one, and contacts are such joints. With the geoms disabled too, no new
        // contacts arise. For the joint spheres it is enough to disable their transforms.
        dGeomDisable(p->body_geoms[b]);
    }
    for (int j = 0; j < JOINT_COUNT; ++j) dGeomDisable(p->joint_geoms[j]);
    p->disabled = 1;
}
