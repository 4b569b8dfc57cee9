/*
 * Hands the core one callback, ghost_restart, through its ghost table.
 */
#include "program/play_wiring.h"

#include "core/match/ghost_preview.h"
#include "core/state/seams.h"

void install_play_controls() {
    const core_ghost_seam ghost = {.ghost_restart = ghost_restart};
    set_core_ghost(&ghost);
}
