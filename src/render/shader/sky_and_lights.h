// The look of the shader path's world from the world-shader settings: the generated sky and
// sun textures, the sky dome with the sun and their images in the floor, the light directions
// and colours handed to the programs, and the backdrop plane under the world. setup_lights
// starts every frame of the shader path right after the camera is placed: it finds the eye,
// draws the sky, hands the lights over, empties the frame's draw list, occluders, reflector
// shapes and fluid blood, and lays the backdrop. A sky texel straight overhead and a sun
// straight up (or of no direction) never divide by zero; a sun of no direction draws no sun
// quad. Main thread, GL context current.
#pragma once

#include <cstdint>

constexpr int SKY_TEXTURE_SIDE = 256;
constexpr int SUN_TEXTURE_SIDE = 128;

// The frame's start; nothing while the shaders-active flag is clear.
void setup_lights();
// The camera's world position found by the last setup_lights.
const float *eye_position();
// The eye -(R^T t) of a column-major modelview matrix.
void eye_from_modelview(const float modelview[16], float eye[3]);

// The sky (256 x 256) and sun (128 x 128) texels from the settings, as 32-bit words with red
// in the third byte, green in the second, blue in the lowest and alpha in the highest.
void make_sky_texels(uint32_t *sky);
void make_sun_texels(uint32_t *sun);
// Both made and uploaded (the old ones deleted), their names handed to set_sky_textures.
void build_sky_textures();

enum sky_flags {
    SKY_DOME = 1,
    SKY_MIRRORED = 2,
};
// The dome and the sun (the sun only when with_sun), each part per its flag; nothing when
// sky_on is off.
void draw_sky(int with_sun, int flags);
// The sun quad in the current program and colour, 550 along the sun direction; nothing when
// sharp_shadow is off or the direction is zero.
void draw_sun_quad();
// The backdrop: 10 triangles at the point's height, a square of half-size 100 and four skirts
// out to 20,000.
void draw_ground_plane(float x, float y, float z);
