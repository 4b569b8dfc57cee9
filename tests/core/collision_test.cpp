/*
 * Checks which pairs of shapes the two collision spaces report, in a world with fighters, their
 * ghosts, blood drops and four added objects. One test pins the category and collide bits of each
 * kind of part. The space tests move bodies into place, collect what dSpaceCollide reports and
 * compare it with a plain search over all pairs. That search reads the same bits, so a wrong mask
 * would pass it; expect_allowed therefore judges the reported pairs by rules that mostly do not
 * depend on the masks. No simulation step runs, so bodies stay where a test puts them.
 */
#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// Indices into the mod's env_objects, used again to fetch each object and its copy in the ghosts'
// space.
enum { DYNAMIC_OBJECT = 0, STATIC_OBJECT = 1, GROUND_BALL = 2, GROUND_BLOCK = 3 };

struct object_place {
    int index, shape, flag;
    double x, y, z;
};

// The default world with four objects: a moving box over fighter 0's chest and a static
// one by its left arm that overlaps it; a moving ball and a static block sunk into the
// ground, away from the fighters. The reset puts them in place.
class Collision : public testing::Test {
  protected:
    // A copy of the default mod, so the objects added here do not change the shared definition.
    mod_definition def;

    void SetUp() override {
        init_world();
        def = *get_default_mod();
        // With sides of 0.5 the first two boxes overlap by 0.1 in x (1.35 to 1.45) and 0.15 in z
        // (2.0 to 2.15). The last two are centred at height 0, so half of each is below it.
        const object_place places[] = {
            {DYNAMIC_OBJECT, SHAPE_BOX, 0, 1.2, 0.9, 1.9},
            {STATIC_OBJECT, SHAPE_BOX, ENV_FLAG_STATIC, 1.6, 0.9, 2.25},
            {GROUND_BALL, SHAPE_SPHERE, 0, 5, 5, 0},
            {GROUND_BLOCK, SHAPE_BOX, ENV_FLAG_STATIC, -5, 5, 0},
        };
        for (const object_place &place : places) {
            env_object_def &o = def.env_objects[place.index];
            o.defined = 1;
            o.shape = body_shape(place.shape);
            o.flag = place.flag;
            o.pos[0] = place.x, o.pos[1] = place.y, o.pos[2] = place.z;
            o.sides[0] = o.sides[1] = o.sides[2] = 0.5;
            o.mass = 0.1;
            o.visible = 1;
            o.bounce = 0.1;
        }
        ASSERT_EQ(create_world(&def), 0);
        reset_env_objects();
    }
    void TearDown() override { destroy_world(); }
};

// The ground's bounding box is the half space below it: a slot sunk 3 deep has every part
// reach it.
void sink_slot(int slot) {
    for (dBodyID body : get_player(slot)->bodies) {
        const dReal *p = dBodyGetPosition(body);
        dBodySetPosition(body, p[0], p[1], p[2] - 3);
    }
}

// Slots 0 and 1 are the fighters, 2 and 3 their ghosts.
dGeomID body_geom(int slot, int body) {
    return get_player(slot)->body_geoms[body];
}

dGeomID joint_geom(int slot, int joint) {
    return get_player(slot)->joint_geoms[joint];
}

struct bits_case {
    const char *what;
    dGeomID geom;
    uint32_t category, collide;
};

// Two geoms may meet when either one's category shares a bit with the other's collide mask.
// Fighter 0's chest has category 0x1 and mask 0x32: fighter 1 (0x2), moving objects (0x10) and
// static ones (0x20), but not its own 0x1. A hand's category 0x33 also holds 0x2, which that mask
// accepts, so a hand can meet its own chest. The hand's mask 0xB2 adds the ground, 0x80. Static
// objects and the ground have mask 0 and meet only what names them.
TEST_F(Collision, CategoriesAndMasksOfEveryKindOfPart) {
    const bits_case cases[] = {
        {"fighter 0 chest", body_geom(0, 2), 0x1, 0x32},
        {"fighter 0 head", body_geom(0, 0), 0x1, 0x32},
        {"fighter 0 right hand", body_geom(0, 11), 0x33, 0xB2},
        {"fighter 0 left hand", body_geom(0, 12), 0x33, 0xB2},
        {"fighter 0 right foot", body_geom(0, 19), 0x33, 0xB2},
        {"fighter 0 left foot", body_geom(0, 20), 0x33, 0xB2},
        {"fighter 0 neck transform", joint_geom(0, 0), 0x1, 0xB2},
        {"fighter 0 ankle transform", joint_geom(0, 19), 0x1, 0xB2},
        {"fighter 1 stomach", body_geom(1, 3), 0x2, 0x31},
        {"fighter 1 left hand", body_geom(1, 12), 0x33, 0xB1},
        {"fighter 1 right foot", body_geom(1, 19), 0x33, 0xB1},
        {"fighter 1 knee transform", joint_geom(1, 16), 0x2, 0xB1},
        {"ghost 0 chest", body_geom(2, 2), 0x100, 0x1220},
        {"ghost 0 right hand", body_geom(2, 11), 0x1320, 0x12A0},
        {"ghost 0 wrist transform", joint_geom(2, 10), 0x100, 0x12A0},
        {"ghost 1 thigh", body_geom(3, 15), 0x200, 0x1120},
        {"ghost 1 left foot", body_geom(3, 20), 0x1320, 0x11A0},
        {"ghost 1 hip transform", joint_geom(3, 14), 0x200, 0x11A0},
        {"dynamic object", get_env_object(DYNAMIC_OBJECT)->geom, 0x10, 0x1FBF},
        {"dynamic object copy", get_env_object_copy(DYNAMIC_OBJECT)->geom, 0x1000, 0x1FA0},
        {"static object", get_env_object(STATIC_OBJECT)->geom, 0x20, 0},
        {"static object copy", get_env_object_copy(STATIC_OBJECT)->geom, 0x20, 0},
        {"fighters' ground", get_ground(0), 0x80, 0},
        {"ghosts' ground", get_ground(1), 0x80, 0},
        {"blood drop 0", get_blood_drop(0)->geom, 0x40, 0x80},
        {"blood drop 255", get_blood_drop(255)->geom, 0x40, 0x80},
    };
    for (const bits_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test here, since reading the bits of a null geom would crash it.
        ASSERT_NE(c.geom, nullptr);
        EXPECT_EQ(dGeomGetCategoryBits(c.geom), c.category);
        EXPECT_EQ(dGeomGetCollideBits(c.geom), c.collide);
    }
    // The eight low bits without 0x40, the blood drops' category.
    EXPECT_EQ(COLLIDE_ALL, 0xBFu);
    EXPECT_EQ(collide_category(0), 0u);
    // Number 13 gives 1 << 12, the category of the moving objects' copies; 0 gives no bit at all.
    EXPECT_EQ(collide_category(13), 0x1000u);
}

using geom_pair = std::pair<dGeomID, dGeomID>;

// The space may report a pair in either order. Putting the lower handle first makes (a, b) and (b,
// a) one entry, so sets can be compared directly.
geom_pair ordered(dGeomID a, dGeomID b) {
    return a < b ? geom_pair{a, b} : geom_pair{b, a};
}

// The callback for dSpaceCollide; data is the set whose address reported_pairs passes in.
void collect_pair(void *data, dGeomID a, dGeomID b) {
    static_cast<std::set<geom_pair> *>(data)->insert(ordered(a, b));
}

std::set<geom_pair> reported_pairs(dSpaceID space) {
    std::set<geom_pair> pairs;
    dSpaceCollide(space, &pairs, collect_pair);
    return pairs;
}

bool boxes_overlap(dGeomID a, dGeomID b) {
    dReal p[6], q[6];
    dGeomGetAABB(a, p);
    dGeomGetAABB(b, q);
    // ODE stores a bounding box as minimum and maximum per axis, so 2k is the low end and 2k + 1
    // the high end. The comparisons are strict: boxes that just touch count as overlapping.
    for (int k = 0; k < 3; ++k)
        if (p[2 * k] > q[2 * k + 1] || q[2 * k] > p[2 * k + 1]) return false;
    return true;
}

// The pairs that should reach the contact step: enabled geoms on different bodies whose
// bounding boxes meet and where one geom's category meets the other's collide bits.
std::set<geom_pair> expected_pairs(dSpaceID space) {
    std::set<geom_pair> pairs;
    int n = dSpaceGetNumGeoms(space);
    for (int i = 0; i < n; ++i) {
        dGeomID a = dSpaceGetGeom(space, i);
        // Starting at i + 1 visits each pair once and never pairs a geom with itself.
        for (int j = i + 1; j < n; ++j) {
            dGeomID b = dSpaceGetGeom(space, j);
            if (!dGeomIsEnabled(a) || !dGeomIsEnabled(b)) continue;
            // Geoms without a body both return null here. Without the first test two of them would
            // pass for parts of one body and be left out.
            if (dGeomGetBody(a) && dGeomGetBody(a) == dGeomGetBody(b)) continue;
            // One direction is enough: a static box has mask 0 but still meets a moving one, whose
            // mask 0x1FBF contains 0x20.
            bool bits = (dGeomGetCategoryBits(a) & dGeomGetCollideBits(b)) ||
                        (dGeomGetCategoryBits(b) & dGeomGetCollideBits(a));
            if (bits && boxes_overlap(a, b)) pairs.insert(ordered(a, b));
        }
    }
    return pairs;
}

const geom_info *info_of(dGeomID g) {
    return static_cast<const geom_info *>(dGeomGetData(g));
}

// Serves two questions below: whether a body may meet the ground, and whether it counts as a hand
// or foot.
bool touches_ground(int body) {
    return default_body_table[body].ground == 1;
}

// What may meet what, in words: checked on every pair the space reports.
void expect_allowed(const geom_pair &pair) {
    const geom_info *a = info_of(pair.first), *b = info_of(pair.second);
    ASSERT_TRUE(a && b);
    // With the lower kind in a, each combination needs only one branch. After this, a no longer
    // has to belong to pair.first.
    if (a->kind > b->kind) std::swap(a, b);
    SCOPED_TRACE(testing::Message() << "kinds " << a->kind << " and " << b->kind << ", parts "
                                    << a->part << " and " << b->part);
    // The ground's kind sorts after the drop's, so a drop that ends up in b has met a body, a
    // joint, an object or another drop.
    if (b->kind == GEOM_BLOOD_DROP) {
        ADD_FAILURE() << "a blood drop meets something other than the ground";
    } else if (a->kind == GEOM_BLOOD_DROP) {
        EXPECT_EQ(b->kind, GEOM_GROUND);
    } else if (b->kind == GEOM_GROUND && a->kind == GEOM_BODY) {
        // Only bodies are tested here. A joint on the ground passes through all the branches, as
        // every joint may reach it.
        EXPECT_TRUE(touches_ground(a->index)) << "body " << a->index << " meets the ground";
    } else if (a->kind <= GEOM_JOINT_SPHERE && b->kind <= GEOM_JOINT_SPHERE &&
               a->player == b->player) {
        bool hand_or_foot = (a->kind == GEOM_BODY && touches_ground(a->index)) ||
                            (b->kind == GEOM_BODY && touches_ground(b->index));
        EXPECT_TRUE(hand_or_foot) << "two parts of one fighter meet, neither a hand or foot";
    } else if (a->kind == GEOM_ENV_OBJECT && b->kind == GEOM_ENV_OBJECT) {
        // Read from the pair itself, whose order may differ from a and b; that does no harm,
        // because the check only asks whether both are static.
        bool a_static = (dGeomGetCategoryBits(pair.first) & CATEGORY_ENV_STATIC) != 0;
        bool b_static = (dGeomGetCategoryBits(pair.second) & CATEGORY_ENV_STATIC) != 0;
        EXPECT_FALSE(a_static && b_static);
    }
}

// Fighter 1 is sunk so that each of its parts has a box reaching the ground; whatever is then not
// reported is held back by its bits. Fighter 0 stays up, with its chest in the moving box and its
// left arm at the static one.
TEST_F(Collision, FightersSpaceReportsExactlyThePairsThatMayCollide) {
    sink_slot(1);
    // A drop inside the moving box and one at the ground away from everything.
    dBodySetPosition(get_blood_drop(0)->body, 1.2, 0.9, 1.9);
    dBodySetPosition(get_blood_drop(1)->body, 3, 3, 0.05);
    std::set<geom_pair> reported = reported_pairs(get_fighter_space());
    EXPECT_EQ(reported, expected_pairs(get_fighter_space()));
    for (const geom_pair &pair : reported) expect_allowed(pair);

    auto has = [&](dGeomID a, dGeomID b) { return reported.count(ordered(a, b)) == 1; };
    dGeomID ground = get_ground(0);
    dGeomID moving = get_env_object(DYNAMIC_OBJECT)->geom;
    dGeomID still = get_env_object(STATIC_OBJECT)->geom;
    for (int b = 0; b < BODY_COUNT; ++b)
        EXPECT_EQ(has(body_geom(1, b), ground), touches_ground(b)) << "body " << b;
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_TRUE(has(joint_geom(1, j), ground)) << j;
    EXPECT_TRUE(has(get_blood_drop(1)->geom, ground));
    // The drop lies inside the box, yet neither mask names the other: the drop's is 0x80 alone,
    // and the box's 0x1FBF leaves out 0x40.
    EXPECT_FALSE(has(get_blood_drop(0)->geom, moving));
    EXPECT_TRUE(has(moving, body_geom(0, 2)));
    EXPECT_TRUE(has(still, body_geom(0, 9)));
    EXPECT_TRUE(has(still, moving));
    EXPECT_TRUE(has(get_env_object(GROUND_BALL)->geom, ground));
    // The block is sunk like the ball, but it and the ground both have mask 0, so neither side
    // asks for the pair.
    EXPECT_FALSE(has(get_env_object(GROUND_BLOCK)->geom, ground));
}

TEST_F(Collision, GhostsSpaceReportsExactlyThePairsThatMayCollide) {
    for (int s = 2; s < PLAYER_SLOT_COUNT; ++s) {
        // Ghost geoms start out disabled and a disabled geom is not reported, so they must be
        // enabled before the space is asked.
        for (dGeomID g : get_player(s)->body_geoms) dGeomEnable(g);
        for (dGeomID g : get_player(s)->joint_geoms) dGeomEnable(g);
    }
    sink_slot(3);
    std::set<geom_pair> reported = reported_pairs(get_ghost_space());
    EXPECT_EQ(reported, expected_pairs(get_ghost_space()));
    for (const geom_pair &pair : reported) expect_allowed(pair);
    auto has = [&](dGeomID a, dGeomID b) { return reported.count(ordered(a, b)) == 1; };
    dGeomID ground = get_ground(1);
    for (int b = 0; b < BODY_COUNT; ++b)
        EXPECT_EQ(has(body_geom(3, b), ground), touches_ground(b)) << "body " << b;
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_TRUE(has(joint_geom(3, j), ground)) << j;
    EXPECT_TRUE(has(get_env_object_copy(DYNAMIC_OBJECT)->geom, body_geom(2, 2)));
    EXPECT_TRUE(has(get_env_object_copy(STATIC_OBJECT)->geom, body_geom(2, 9)));
    EXPECT_TRUE(has(get_env_object_copy(GROUND_BALL)->geom, ground));
    EXPECT_FALSE(has(get_env_object_copy(GROUND_BLOCK)->geom, ground));
}

TEST_F(Collision, DisabledGhostsReportNothing) {
    for (const geom_pair &pair : reported_pairs(get_ghost_space())) {
        const geom_info *a = info_of(pair.first), *b = info_of(pair.second);
        // Bodies and joints have kinds below GEOM_ENV_OBJECT, so this fails as soon as any ghost
        // part shows up.
        EXPECT_TRUE(a->kind >= GEOM_ENV_OBJECT && b->kind >= GEOM_ENV_OBJECT);
    }
}

TEST_F(Collision, HandMeetsOwnChestButChestNeverOwnStomach) {
    player_slot *p = get_player(0);
    const dReal *chest = dBodyGetPosition(p->bodies[2]);
    // The hand and the stomach both go to the chest's centre, so all three overlap and only the
    // bits can tell the two pairs apart.
    dBodySetPosition(p->bodies[R_HAND], chest[0], chest[1], chest[2]);
    dBodySetPosition(p->bodies[3], chest[0], chest[1], chest[2]);
    dContactGeom contact;
    // dCollide tests the shapes and ignores the category bits. A contact here proves that the
    // chest and stomach really intersect, so their absence from the report below is not a matter
    // of distance.
    ASSERT_GT(dCollide(body_geom(0, 2), body_geom(0, 3), 1, &contact, sizeof contact), 0);
    ASSERT_GT(dCollide(body_geom(0, 2), body_geom(0, R_HAND), 1, &contact, sizeof contact), 0);
    std::set<geom_pair> reported = reported_pairs(get_fighter_space());
    EXPECT_EQ(reported.count(ordered(body_geom(0, R_HAND), body_geom(0, 2))), 1u);
    EXPECT_EQ(reported.count(ordered(body_geom(0, 2), body_geom(0, 3))), 0u);
    // Lowered into the ground, the stomach still never meets it; the hand does.
    sink_slot(0);
    // The set is a snapshot, so it has to be collected again after the bodies have moved.
    reported = reported_pairs(get_fighter_space());
    EXPECT_EQ(reported.count(ordered(body_geom(0, 3), get_ground(0))), 0u);
    EXPECT_EQ(reported.count(ordered(body_geom(0, R_HAND), get_ground(0))), 1u);
}

} // namespace
