#include "core/sim/blood_drops.h"

#include "core/sim/world.h"

#include <cmath>
#include <cstring>

namespace {

blood_drop drops[BLOOD_DROP_COUNT];
int next_drop;
double blood_amount;

const double drop_radius = 0.1;
const double drop_mass = 0.1;

} // namespace

blood_drop *get_blood_drop(int i) {
    return i >= 0 && i < BLOOD_DROP_COUNT ? &drops[i] : nullptr;
}

// The default blood colour is set with the colour table of the interface, which comes with
// the drawing of the drops.
int create_blood_drop_bodies() {
    dWorldID world = get_world();
    if (!world) return 1;
    geom_info *rows = take_geom_info_rows(BLOOD_DROP_COUNT, "the blood drops");
    if (!rows) return 1;
    dMass mass;
    dMassSetBoxTotal(&mass, drop_mass, 1, 1, 1);
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        blood_drop &d = drops[i];
        d.body = dBodyCreate(world);
        dBodySetPosition(d.body, 0, 10, i + 1);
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
    return 0;
}

void destroy_blood_drop_bodies() {
    for (blood_drop &d : drops) {
        if (d.geom) dGeomDestroy(d.geom);
        if (d.body) dBodyDestroy(d.body);
    }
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
    next_drop = 0;
}
