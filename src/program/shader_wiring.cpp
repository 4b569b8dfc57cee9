#include "program/shader_wiring.h"

#include "platform/setup_settings.h"
#include "render/render_seam.h"
#include "render/shader/draw_list.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/shader/sky_and_lights.h"

void install_shader_path() {
    render_import_seam render = render_import;
    render.shaders_active = shaders_active;
    render.queue_shape = queue_shape;
    render.rebuild_sky_textures = build_sky_textures;
    render.setup_lights = setup_lights;
    render.draw_scene_shaded = draw_scene_shaded;
    render.init_renderer = init_renderer;
    render.free_render_resources = free_render_resources;
    render.draw_square_frame = draw_square_frame;
    set_render_import(&render);
}
