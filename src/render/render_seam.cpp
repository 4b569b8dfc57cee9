/*
 * Gives the renderer's import a default that does nothing for each of its slots.
 */
#include "render/render_seam.h"

#include "platform/seam_table.h"

namespace {

const render_import_seam defaults = {
    .select_text_color_set = ignore_slot,
    .init_chat_overlay = ignore_slot,
    .free_chat_overlay = ignore_slot,
};

} // namespace

SEAM_TABLE(render_import_seam, render_import, defaults);
