/*
 * Derives the floor and fog colours from the live world look and hands both to a ray-trace
 * program.
 */
#include "render/shader/background_uniforms.h"

#include "core/base/vector_math.h"
#include "render/assets/world_shader_settings.h"
#include "render/shader/uniforms.h"

#include <cmath>

void compute_floor_color(float out[4], int with_sun) {
    const world_look &look = *get_world_look();
    float s[3] = {look.sun_light_dir[0], look.sun_light_dir[1], look.sun_light_dir[2]};
    float l = vec3_length(s);
    // The length test keeps a zero sun direction from dividing by zero. A direction of (0, 3, 4)
    // has length 5 and gives height 0.8.
    float height = with_sun && l > 0 ? s[2] / l : 0;
    for (int i = 0; i < 3; ++i)
        out[i] = look.floor_color[i] * (look.ambient_color[i] + height * look.sunshine_color[i]);
    out[3] = 1;
}

void compute_fog_color(float out[4]) {
    const world_look &look = *get_world_look();
    for (int i = 0; i < 3; ++i) out[i] = look.background_color[i];
    // With this factor w, 2^(w z) equals e^(-z / fog_distance).
    out[3] = -1 / (look.fog_distance * std::log(2.0f));
}

void set_background_uniforms(unsigned program) {
    float fog[4], floor[4];
    compute_fog_color(fog);
    compute_floor_color(floor, 1);
    set_uniform_4f(program, "fogcolor", fog);
    set_uniform_4f(program, "floorcolor", floor);
}
