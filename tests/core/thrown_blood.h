// The blood drops thrown since the pool was last reset (reset_blood), in the order the pool
// took them: who threw each for which part, where its body stands, how it flies, and its size
// with the base size it was scaled from.
#pragma once

#include "core/sim/blood_drops.h"

#include <vector>

struct thrown_drop {
    int fighter, part;
    double position[3], velocity[3];
    float size, base_size;
};

inline std::vector<thrown_drop> thrown_drops() {
    std::vector<thrown_drop> out;
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        const blood_drop *d = get_blood_drop(i);
        if (!d->body || d->life == 0) continue;
        thrown_drop t = {d->player, d->part, {}, {}, d->size, d->base_size};
        const dReal *p = dBodyGetPosition(d->body), *v = dBodyGetLinearVel(d->body);
        for (int k = 0; k < 3; ++k) t.position[k] = p[k], t.velocity[k] = v[k];
        out.push_back(t);
    }
    return out;
}
