// The records a mod fills: the fighters' body and joint rows, the environment objects and
// their hinges, the world's colours and friction. The built-in fighter is one such set of
// rows; a mod file edits a copy of it.
#pragma once

#include <cmath>
#include <cstdint>

// The world's record counts, one enum so that they combine in arithmetic (capacities).
enum {
    BODY_COUNT = 21,
    JOINT_COUNT = 20,
    ENV_OBJECT_COUNT = 16,
    ENV_JOINT_COUNT = 16,
    PLAYER_SLOT_COUNT = 4, // fighters 0 and 1, then their ghosts
};
enum { DEF_NAME_SIZE = 32, MOD_MESSAGE_SIZE = 256 };

// A part's shape (the cylinder is a capsule); a byte in the object records.
enum body_shape : uint8_t { SHAPE_SPHERE = 0, SHAPE_BOX = 1, SHAPE_CYLINDER = 2 };
enum part_material { MATERIAL_FLESH = 0, MATERIAL_STEEL = 1 };
enum { ENV_FLAG_STATIC = 8 }; // an object without a body: it never moves

constexpr double MOD_DEGREES_TO_RADIANS = 0.017453292519943295; // mod text gives degrees
constexpr float MOD_WORLD_FRICTION = 10000; // the world's contact friction unless a mod sets it

// The world colour block: 20 "world" triples, 1 blood, 20 each of hold, hold_active, relax
// and relax_active, and 21 more.
enum {
    WORLD_COLOR_WORLD = 0,
    WORLD_COLOR_BLOOD = 20,
    WORLD_COLOR_HOLD = 21,
    WORLD_COLOR_HOLD_ACTIVE = 41,
    WORLD_COLOR_RELAX = 61,
    WORLD_COLOR_RELAX_ACTIVE = 81,
    WORLD_COLOR_REST = 101,
    WORLD_COLOR_COUNT = 122,
};

// One body of a fighter. Tables hold 21 rows and an end row (shape -1).
struct body_def {
    int32_t id;
    char name[DEF_NAME_SIZE];
    int32_t shape;
    int32_t material;
    float pos[3];
    float rot[3];       // radians
    float sides[3];     // box lengths; a sphere's radius first; a capsule's radius, length
    float alt_sides[3]; // the hands' second box
    int32_t flag;
    int32_t ground; // 1 when the part may touch the ground (only the built-in table sets it)
    float color[3];
    float force[3]; // applied every frame
    float density;
    int32_t thrust_frames; // 0 = no thrust
    float thrust[3];
};

// One hinge joint of a fighter. Tables hold 20 rows and an end row.
struct joint_def {
    int32_t id;
    char name[DEF_NAME_SIZE];
    float pos[3]; // anchor
    float axis[3];
    int32_t body1, body2;
    float radius;             // the joint's sphere
    float range[2];           // high stop, low stop
    float strength;           // motor force
    float velocity;           // motor speed
    float fractured_range[2]; // high, low: the stops a fractured joint gets
    int32_t last;             // a 0/1 value of the built-in table that decides nothing
    int32_t material;
    float color[3];
    int32_t flag;
    float density;
    int32_t dm_threshold; // dismember threshold percentage; -1 = the rules' threshold
};

struct env_object_def {
    uint8_t defined;
    int32_t flag;
    double pos[3];
    double received_pos[3];
    double received_quat[4];
    double received_angvel[3];
    double received_linvel[3];
    body_shape shape;
    double sides[3];
    double mass; // total mass
    float color[4];
    int32_t visible;
    int32_t material;
    double rot[3]; // radians
    float force[3];
    int32_t thrust_frames;
    float thrust[3];
    double bounce;
    double friction;
};

struct env_joint_def {
    int32_t defined;
    int32_t object_a, object_b; // 0-based object numbers
    float pos[3];
    float axis[3];
    float range[2]; // high stop, low stop
    float strength;
    float velocity;
    int32_t visible;
};

struct mod_definition {
    body_def *body_defs[PLAYER_SLOT_COUNT];   // per slot: 21 rows and an end row
    joint_def *joint_defs[PLAYER_SLOT_COUNT]; // per slot: 20 rows and an end row
    env_object_def env_objects[ENV_OBJECT_COUNT];
    env_joint_def env_joints[ENV_JOINT_COUNT];
    uint8_t env_state_received;
    float world_colors[WORLD_COLOR_COUNT][3];
    float friction;          // the world's contact friction; 10000 after a reset
    int32_t env_contact_set; // 1 when objects carry their own friction and bounce
    int32_t version;
    char message[MOD_MESSAGE_SIZE];
};

// World-scale bounds on what a mod builds. Beyond them the engine's contact solver meets a
// singular system beside a fighter's small parts and stops the program on an internal
// assertion (a part of a hundred metres already does), so larger values never reach it.
//
// The built-in parts measure at most half a metre and the fighters start a metre apart: ten
// metres is twenty times the largest part and wider than the ground a match is fought on.
constexpr double MOD_SIZE_LIMIT = 10;
// The built-in flesh has density 0.25: four thousand times denser still fits.
constexpr double MOD_DENSITY_LIMIT = 1000;
// A built-in part weighs a few thousandths, the whole fighter 0.06 and an object 0.1 unless
// its mod says otherwise: a hundred thousand objects' worth.
constexpr double MOD_MASS_LIMIT = 1e4;
// A mass within its bound spread over sizes within theirs has moments of inertia below this.
constexpr double MOD_INERTIA_LIMIT = 1e6;
// Too small is as bad: an object of mass 1e-12 on the floor, a sphere of radius 1e-9 on a
// hinge, a foot of 8e-8 or a head of 1e-8 each stop the program inside the step within a
// match. A tenth of a millimetre is a thousandth of the smallest built-in side, and a
// millionth is a hundred thousand times lighter than an object (the lightest built-in part
// weighs 2.5e-4).
constexpr double MOD_SIZE_MIN = 1e-4;
constexpr double MOD_MASS_MIN = 1e-6;

// Every place in the world, each coordinate at most this far from the origin: a geom beyond
// it (a part, an anchor or a static object a mod puts at 1e21) stops the program inside the
// engine's collision of the first frame.
constexpr double WORLD_EXTENT = 1e4;

// An environment object's sides, mass and height unless its mod sets them: a box of 0.5
// weighing 0.1 standing on the floor.
constexpr double ENV_OBJECT_SIDE = 0.5;
constexpr double ENV_OBJECT_MASS = 0.1;
constexpr double ENV_OBJECT_HEIGHT = ENV_OBJECT_SIDE / 2;

// True when the value is finite, above 0 and at most the bound.
inline bool within_bound(double value, double bound) {
    return std::isfinite(value) && value > 0 && value <= bound;
}

// True when the value is finite and from low to high.
inline bool within_bounds(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// True when the n values are finite and each within limit of 0.
template <typename real> bool values_within(const real *v, int n, double limit) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= limit)) return false; // also false for NaN
    return true;
}

// True when the three coordinates are finite and within WORLD_EXTENT of the origin.
template <typename real> bool place_within(const real *v) {
    return values_within(v, 3, WORLD_EXTENT);
}

// True when the sides that the shape uses are finite and from MOD_SIZE_MIN to MOD_SIZE_LIMIT:
// a sphere's radius, all three box lengths, a capsule's radius and length. Only such sizes
// may reach the physics engine (a zero or negative size makes an invalid mass or geom there).
inline bool shape_sides_fit(int shape, double s0, double s1, double s2) {
    auto fits = [](double v) { return within_bounds(v, MOD_SIZE_MIN, MOD_SIZE_LIMIT); };
    switch (shape) {
    case SHAPE_SPHERE:
        return fits(s0);
    case SHAPE_BOX:
        return fits(s0) && fits(s1) && fits(s2);
    case SHAPE_CYLINDER:
        return fits(s0) && fits(s1);
    default:
        return false;
    }
}

// The largest side the shape uses; 0 for an unknown shape, and a NaN counts as none.
inline double largest_used_side(int shape, double s0, double s1, double s2) {
    switch (shape) {
    case SHAPE_SPHERE:
        return std::fmax(s0, 0);
    case SHAPE_BOX:
        return std::fmax(s0, std::fmax(s1, s2));
    case SHAPE_CYLINDER:
        return std::fmax(s0, s1);
    default:
        return 0;
    }
}

// The smallest side the shape uses; 0 for an unknown shape, NaN when a side it uses is NaN.
inline double smallest_used_side(int shape, double s0, double s1, double s2) {
    auto low = [](double a, double b) { return a < b || std::isnan(a) ? a : b; };
    switch (shape) {
    case SHAPE_SPHERE:
        return s0;
    case SHAPE_BOX:
        return low(s0, low(s1, s2));
    case SHAPE_CYLINDER:
        return low(s0, s1);
    default:
        return 0;
    }
}
