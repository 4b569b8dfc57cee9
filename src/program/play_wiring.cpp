#include "program/play_wiring.h"

#include "core/match/ghost_preview.h"
#include "core/sim/blood_drops.h"
#include "core/state/seams.h"
#include "render/blood_sprites.h"

void install_play_controls() {
    core_ghost_seam ghost = core_ghost;
    ghost.ghost_restart = ghost_restart;
    ghost.ghost_stop = ghost_stop;
    ghost.ghost_start = ghost_start;
    ghost.ghost_start_all = ghost_start_all;
    ghost.ghost_toggle_one = ghost_toggle_one;
    ghost.ghost_toggle_all = ghost_toggle_all;
    ghost.ghost_set_mode = ghost_set_mode;
    ghost.ghost_choice = get_ghost_choice;
    ghost.set_ghost_choice = set_ghost_choice;
    ghost.set_ghost_playback = set_ghost_playback;
    ghost.playback_on = ghost_playback_on;
    ghost.playback_step = ghost_playback_step;
    ghost.ghost_step = ghost_step;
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
