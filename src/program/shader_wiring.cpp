/*
 * Replaces one slot in a copy of core_blood, then installs the copy.
 */
#include "program/shader_wiring.h"

#include "core/state/seams.h"
#include "render/shader/floor_stains.h"

void install_shader_path() {
    core_blood_seam blood = core_blood;
    blood.clear_blood = clear_blood;
    set_core_blood(&blood);
}
