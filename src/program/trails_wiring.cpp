/*
 * Fills a fresh core trail table, partly with direct functions and partly with lambdas that look a
 * trail up by fighter and limb at each call.
 */
#include "program/trails_wiring.h"

#include "core/state/seams.h"
#include "render/trails.h"

void install_trails() {
    core_trails_seam trails = {};
    trails.update_trails = update_trails;
    trails.reset_trails = trails_reset_all;
    // A missing trail counts as not customised; the flag is reduced to exactly 0 or 1.
    trails.trail_customised = [](int fighter, int limb) {
        const trail *t = get_trail(fighter, limb);
        return t && t->customised ? 1 : 0;
    };
    trails.set_trail_colors = [](int fighter, int limb, const float first[4],
                                 const float second[4]) {
        trail_set_colours(get_trail(fighter, limb), first, second);
    };
    trails.trail_lifetime = [](int fighter, int limb) {
        const trail *t = get_trail(fighter, limb);
        return t ? t->lifetime : 0;
    };
    trails.set_trail_lifetime = [](int fighter, int limb, int lifetime) {
        // Without a trail for this fighter and limb, the new lifetime is dropped.
        if (trail *t = get_trail(fighter, limb)) t->lifetime = lifetime;
    };
    set_core_trails(&trails);
}
