/*
 * Holds the HUD's table of outside calls, which starts as a copy of the offline defaults and
 * returns to them slot by slot when set_hud_import is given nulls.
 */
#include "gui/hud_import.h"

#include "platform/seam_table.h"

namespace {

constexpr int NO_QUEUE_PLACE = -1;

const hud_import_seam defaults = {
    .in_fighter_queue = answer_slot<0>,
    .queue_place = answer_slot<NO_QUEUE_PLACE>,
    .money_shown = answer_slot<0>,
    .live_shout = no_object_slot,
    .menu_shows_scene = answer_slot<1>,
    .editable_pick = answer_slot<0>,
    .belt_min_qi = answer_slot<int32_t{0}>,
};

} // namespace

hud_import_seam hud_import = defaults;

void set_hud_import(const hud_import_seam *table) {
    install_seam(hud_import, defaults, table);
}

namespace {

const seam_reset hud_import_reset(hud_import, defaults);

} // namespace
