/*
 * Supplies the fallback slots of the customisation loading's import and, through SEAM_TABLE, the
 * table its callers go through.
 */
#include "online/customs/customs_import.h"

#include "platform/seam_table.h"

namespace {

// No slot is left null, because callers may call through the table without testing; the loaders' 1
// sends them down their failure path.
const customs_import_seam import_defaults = {
    .load_part_texture = answer_slot<1>,
    .load_part_bump = answer_slot<1>,
    .load_joint_texture = answer_slot<1>,
    .load_joint_bump = answer_slot<1>,
    .load_icon_texture = answer_slot<1>,
    .load_dq_texture = answer_slot<1>,
    .load_ground_texture = answer_slot<1>,
    .make_part_colour_texture = answer_slot<1>,
    .make_split_colour_texture = answer_slot<1>,
    .load_player_trails = ignore_slot,
    .load_flame_texture = ignore_slot,
    .interface_image_name = no_object_slot,
    .load_interface_image = answer_slot<1>,
};

} // namespace

SEAM_TABLE(customs_import_seam, customs_import, import_defaults);
