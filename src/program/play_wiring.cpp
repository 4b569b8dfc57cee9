#include "program/play_wiring.h"

#include "core/match/ghost_preview.h"
#include "core/sim/blood_drops.h"
#include "core/state/seams.h"
#include "render/blood_sprites.h"

void install_play_controls() {
    const core_ghost_seam ghost = {.ghost_restart = ghost_restart};
    set_core_ghost(&ghost);

    core_blood_seam blood = core_blood;
    blood.spawn_blood_at_body = spawn_blood_at_body;
    blood.spawn_blood_at_joint = [](int fighter, int part, double x, double y, double z,
                                    const double *) {
        spawn_blood_at_joint(fighter, part, x, y, z);
    };
    blood.blood_hits_floor = blood_hits_floor;
    blood.apply_blood_drag = apply_blood_drag;
    set_core_blood(&blood);
}
