/*
 * Keeps one static record per fighter, zero at start, and lends pointers to it.
 */
#include "core/match/received_values.h"

#include "core/state/player_slot.h"

namespace {

received_values received[FIGHTER_COUNT];

} // namespace

received_values *get_received_values(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT ? &received[fighter] : nullptr;
}
