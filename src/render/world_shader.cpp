/*
 * Changing the world-shader settings, by values or from a file, ends in one refresh through
 * apply_world_shader, which serves either the shader path or the fixed-function path, but not
 * both.
 */
#include "render/world_shader.h"

#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/render_seam.h"
#include "render/shader/sky_and_lights.h"

void apply_world_shader() {
    if (shaders_active())
        build_sky_textures();
    else
        render_import.select_text_color_set();
}

int set_world_shader(unsigned id, float a, float b, float c, float) {
    int result = set_background(id, a, b, c);
    apply_world_shader();
    return result;
}

int load_world_shader(const char *path) {
    if (read_world_shader_file(path) != 0) return 1;
    apply_world_shader();
    return 0;
}
