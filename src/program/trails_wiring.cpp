#include "program/trails_wiring.h"

#include "core/state/seams.h"
#include "render/flames.h"
#include "render/render_seam.h"
#include "render/trails.h"

#include <cstdio>

namespace {

void init_trails_and_flames() {
    if (init_trails() != 0 || init_flames() != 0)
        std::fputs("Unable to allocate the trails and flames\n", stderr);
}

void free_trails_and_flames() {
    free_flames();
    free_trails();
}

} // namespace

void install_trails_and_flames() {
    render_import_seam render = render_import;
    render.init_trails_and_flames = init_trails_and_flames;
    render.free_trails_and_flames = free_trails_and_flames;
    render.emit_flames = emit_flames;
    render.draw_trails = draw_trails;
    render.draw_flames = draw_flames;
    set_render_import(&render);

    core_trails_seam trails = {};
    trails.update_trails = update_trails;
    trails.reset_trails = trails_reset_all;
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
        if (trail *t = get_trail(fighter, limb)) t->lifetime = lifetime;
    };
    set_core_trails(&trails);
}
