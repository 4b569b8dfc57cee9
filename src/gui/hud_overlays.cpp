/*
 * Puts the chat after the scripts' hooks, so that it paints over their drawings.
 */
#include "gui/hud_overlays.h"

#include "gui/chat_render.h"
#include "render/draw2d.h"
#include "render/render_seam.h"

void draw_hud_overlays() {
    begin_2d();
    render_import.run_draw2d_hooks();
    draw_chat_overlay();
    end_2d();
}
