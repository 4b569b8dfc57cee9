/*
 * Runs a fixed pool of blood drops as physics bodies, which are created once, woken when thrown
 * and reused in turn, so nothing is allocated during a match. create_blood_drop_bodies must
 * succeed before a throw has any effect. Throws fill a slot, drag acts on the live ones, and floor
 * hits add to a running blood total.
 */
#include "core/sim/blood_drops.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/sim/ode_util.h"
#include "core/sim/world_handles.h"

#include <cmath>
#include <cstring>

namespace {

// The create loop fills the whole array, so a null body in slot 0 means that there is no pool.
blood_drop drops[BLOOD_DROP_COUNT];
int next_drop;
double blood_amount;
int floor_hits;
float default_color[3];

const double drop_radius = 0.1;
const double drop_mass = 0.1;
const int default_color_row = 20;
const int thrown_life = 50;
const float smallest_size = 0.01f, largest_size = 0.05f, cut_size = 0.03f;

// The next slot in turn; last is the highest slot the caller may take.
int take_slot(int last) {
    // The wrap is tested before taking, as next_drop may stand one past the highest slot after the
    // last throw.
    if (next_drop > last) next_drop = 0;
    return next_drop++;
}

// What both throws set: the thrower, a fresh life, the body and geom in play.
blood_drop *throw_drop(int slot, int fighter, int part) {
    blood_drop &d = drops[slot];
    d.player = fighter;
    d.life = thrown_life;
    d.color_index = get_player(fighter)->customs.blood_color;
    d.part = part;
    dBodyEnable(d.body);
    dGeomEnable(d.geom);
    return &d;
}

bool thrower_ok(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT && drops[0].body;
}

} // namespace

blood_drop *get_blood_drop(int i) {
    return i >= 0 && i < BLOOD_DROP_COUNT ? &drops[i] : nullptr;
}

int create_blood_drop_bodies() {
    dWorldID world = get_world();
    if (!world) return 1;
    // Each geom keeps a pointer to its row, so the rows must outlive the geoms.
    geom_info *rows = take_geom_info_rows(BLOOD_DROP_COUNT, "the blood drops");
    if (!rows) return 1;
    dMass mass;
    dMassSetBoxTotal(&mass, drop_mass, 1, 1, 1);
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        blood_drop &d = drops[i];
        d.body = dBodyCreate(world);
        dBodySetPosition(d.body, 0, 10, i + 1);
        // A fixed pattern by index, the same on every run, from 0.005 to 0.025: drop 0 gets 0.005
        // and drop 1 about 0.025.
        d.size = d.base_size = std::fabs(2 * std::sin(std::tan(i))) * 0.01f + 0.005f;
        d.geom = dCreateSphere(get_fighter_space(), drop_radius);
        rows[i].kind = GEOM_BLOOD_DROP;
        rows[i].index = i;
        rows[i].drop = i;
        dGeomSetData(d.geom, &rows[i]);
        d.life = 0;
        dGeomSetBody(d.geom, d.body);
        dBodySetMass(d.body, &mass);
        dGeomSetCategoryBits(d.geom, CATEGORY_BLOOD);
        dGeomSetCollideBits(d.geom, COLLIDE_BLOOD);
        dBodyDisable(d.body);
    }
    // Replaces any colour set earlier, so call set_default_blood_color after creating the pool.
    get_color_rgb(default_color_row, default_color);
    return 0;
}

void destroy_blood_drop_bodies() {
    for (blood_drop &d : drops) {
        if (d.geom) dGeomDestroy(d.geom);
        if (d.body) dBodyDestroy(d.body);
    }
    // Clearing the pointers makes a second call harmless and turns later throws into no-ops.
    std::memset(drops, 0, sizeof drops);
    next_drop = 0;
}

void reset_blood() {
    blood_amount = 0;
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        blood_drop &d = drops[i];
        if (d.body) {
            dBodySetPosition(d.body, 0, i + 20, i + 2);
            dBodyDisable(d.body);
        }
        if (d.geom) dGeomDisable(d.geom);
        d.life = 0;
        d.color_index = 0;
        d.part = 0;
    }
    // Starting again at slot 0 makes equal throws use equal slots, and so equal base sizes.
    next_drop = 0;
}

void spawn_blood_at_body(int fighter, int part, const double position[3], const double direction[3],
                         double speed, double size_factor) {
    if (!thrower_ok(fighter)) return;
    blood_drop *d = throw_drop(take_slot(BLOOD_DROP_COUNT - 1), fighter, part);
    float size = static_cast<float>(d->base_size * size_factor);
    if (size < smallest_size) size = smallest_size;
    // Too large a size falls to the middle value and not to the limit: 0.02 times 3 is 0.06, which
    // becomes 0.03.
    if (size > largest_size) size = cut_size;
    d->size = size;
    get_color_rgb(d->color_index, d->rgb);
    const double offset = d->base_size;
    dBodySetPosition(d->body, position[0] + offset, position[1] + offset, position[2] + offset);
    dBodySetAngularVel(d->body, 0, 0, 0);
    dBodySetLinearVel(d->body, direction[0] * speed, direction[1] * speed, direction[2] * speed);
}

void spawn_blood_at_joint(int fighter, int part, double x, double y, double z) {
    if (!thrower_ok(fighter)) return;
    // The last slot is left out here: if it is next in turn, the throw wraps to slot 0.
    blood_drop *d = throw_drop(take_slot(BLOOD_DROP_COUNT - 2), fighter, part);
    dBodySetPosition(d->body, x, y, z);
    dBodySetLinearVel(d->body, 0, 0, 0);
    dBodySetAngularVel(d->body, 0, 0, 0);
}

void disable_blood_bodies() {
    for (blood_drop &d : drops)
        if (d.body) dBodyDisable(d.body);
}

// Undoes disable_blood_bodies for drops with life left; spent ones stay asleep.
void enable_blood_bodies() {
    for (blood_drop &d : drops)
        if (d.body && d.life > 0) dBodyEnable(d.body);
}

void apply_blood_drag() {
    for (blood_drop &d : drops)
        if (d.body && d.life > 0)
            apply_default_drag(d.body, dBodyGetLinearVel(d.body), dBodyGetAngularVel(d.body));
}

void count_floor_hit(int drop, double speed) {
    if (drop < 0 || drop >= BLOOD_DROP_COUNT) return;
    ++floor_hits;
    // A drop of size 0.03 landing at speed 2 adds 0.03 * 2 * 100 = 6.
    blood_amount += drops[drop].size * speed * 100;
}

void set_default_blood_color(const float rgb[3]) {
    for (int c = 0; c < 3; ++c) default_color[c] = rgb[c];
}

// Points at the live array, so a later change of the default shows through it.
const float *get_default_blood_color() {
    return default_color;
}

void set_all_blood_color_refs(int index) {
    for (blood_drop &d : drops) d.color_index = index;
}

// Uses the thrower's present colour, so a change recolours drops in flight. The drop's own index
// matters only when it is 0, which selects the default.
void blood_drop_color(blood_drop *drop, int clamp, float rgb[3]) {
    const player_slot *thrower = get_player(drop->player);
    int index = thrower ? thrower->customs.blood_color : 0;
    if (index == 0 || drop->color_index == 0) {
        for (int c = 0; c < 3; ++c) rgb[c] = default_color[c];
        return;
    }
    if (clamp)
        get_color_rgb_clamped(index, drop->rgb);
    else
        get_color_rgb(index, drop->rgb);
    for (int c = 0; c < 3; ++c) rgb[c] = drop->rgb[c];
}

double get_blood_amount() {
    return blood_amount;
}

// Setting the total also restarts the hit count; reset_blood leaves that count alone.
void set_blood_amount(double value) {
    blood_amount = value;
    floor_hits = 0;
}

int get_floor_hit_count() {
    return floor_hits;
}
