/*
 * Turns the simulated blood drops into what the frame shows. draw_blood walks the whole drop pool
 * once per call, sets each live drop's colour as the current colour and hands it to
 * draw_blood_drop, which picks the fluid or the sprite. blood_hits_floor is the separate path for
 * a contact: it counts the hit, then offers a stain that the options may turn down.
 */
#include "render/blood_sprites.h"

#include "core/sim/blood_drops.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/current_color.h"
#include "render/markers.h"
#include "render/shader/floor_stains.h"
#include "render/shader/fluid_blood.h"

#include <ode/ode.h>

namespace {

constexpr double DROP_LIFT = 0.1;

int shaders_on() {
    return option_table[OPT_SHADERS].value != 0;
}

} // namespace

void draw_blood_drop(const double position[3], const double velocity[3], float size) {
    if (!shaders_active() || !option_table[OPT_FLUID].value) {
        draw_blood_sprite(position, size);
        return;
    }
    const float at[3] = {float(position[0]), float(position[1]), float(position[2])};
    const float v[3] = {float(velocity[0]), float(velocity[1]), float(velocity[2])};
    add_fluid_drop(at, v, size);
}

int add_floor_stain(const float position[3], const float velocity[3], float size,
                    const float color[3]) {
    if (!option_table[OPT_BLOODSTAINS].value || !shaders_active()) return 0;
    add_stain_splash(position, velocity, size, color);
    return 1;
}

void draw_blood() {
    begin_billboards();
    begin_blood_sprites();
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        blood_drop *d = get_blood_drop(i);
        // A drop without a geom has no position to ask ODE for, so it is skipped even while its
        // life is above 0.
        if (d->life <= 0 || !d->geom) continue;
        float rgb[3];
        blood_drop_color(d, shaders_on(), rgb);
        set_current_color(rgb[0], rgb[1], rgb[2], 1);
        const dReal *at = dGeomGetPosition(d->geom);
        // A drop of size 0.04 is drawn 0.06 lower than its geom; one of size 0.1 is not moved.
        const double position[3] = {at[0], at[1], at[2] - (DROP_LIFT - d->size)};
        const dReal *v = dBodyGetLinearVel(d->body);
        const double velocity[3] = {v[0], v[1], v[2]};
        draw_blood_drop(position, velocity, d->size);
    }
    end_blood_sprites();
}

void blood_hits_floor(int drop, double speed) {
    blood_drop *d = get_blood_drop(drop);
    if (!d || !d->geom) return;
    // Counted first and regardless of the options, so the count does not depend on whether a stain
    // is made.
    count_floor_hit(drop, speed);
    float rgb[3];
    blood_drop_color(d, shaders_on(), rgb);
    const dReal *at = dGeomGetPosition(d->geom);
    const dReal *v = dBodyGetLinearVel(d->body);
    const float position[3] = {float(at[0]), float(at[1]), float(at[2])};
    const float velocity[3] = {float(v[0]), float(v[1]), float(v[2])};
    add_floor_stain(position, velocity, d->size, rgb);
}
