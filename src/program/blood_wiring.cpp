/*
 * Hands the core the renderer's two blood functions to call through its table.
 */
#include "program/blood_wiring.h"

#include "core/state/seams.h"
#include "render/blood_sprites.h"
#include "render/shader/floor_stains.h"

void install_blood() {
    const core_blood_seam blood = {
        .blood_hits_floor = blood_hits_floor,
        .clear_blood = clear_blood,
    };
    set_core_blood(&blood);
}
