/*
 * Adds the bump-mapping functions to the renderer's import table.
 */
#include "program/bump_wiring.h"

#include "render/bump_mapping.h"
#include "render/render_seam.h"

void install_bump_mapping() {
    // Starting from an empty table would pass the slots not assigned below as null.
    render_import_seam render = render_import;
    render.init_bump_mapping = init_dot3_bump;
    render.free_bump_meshes = free_dot3_bump;
    render.bump_available = dot3_bump_available;
    render.draw_bump_box = draw_dot3_box;
    render.draw_bump_sphere = draw_dot3_sphere;
    render.draw_bump_capsule = draw_dot3_capsule;
    set_render_import(&render);
}
