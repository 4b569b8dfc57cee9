/*
 * Bakes the sky and the sun into two textures on the CPU, then draws them around the camera and
 * passes the lights to the shader programs as uniforms. A sky texel becomes a direction, the
 * direction a halved colour, and draw_sky doubles that colour again while drawing. setup_lights
 * fixes the order: the eye must be known before draw_sky_part centres on it, and draw_backdrop
 * must follow the sky because it covers or darkens pixels already drawn. The texels are not remade
 * per frame, so changed settings reach the uniforms at the next setup_lights but the textures only
 * through another build_sky_textures.
 */
#include "render/shader/sky_and_lights.h"

#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/shader/draw_list.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/meshes.h"
#include "render/shader/reflectors.h"
#include "render/shader/render_targets.h"
#include "render/shader/shader_programs.h"
#include "render/shader/uniforms.h"
#include "render/texture_upload.h"

#include <GL/glew.h>

#include <cmath>
#include <vector>

namespace {

// Written by setup_lights and zero before its first run. draw_sky_part reads it, so a separate
// draw_sky call is centred on the eye of the last setup_lights.
float eye[3];

constexpr float SKY_SCALE = 950;
constexpr float SUN_DISTANCE = 550;
constexpr float SUN_HALF_SIZE = 0.075f * SUN_DISTANCE; // 41.25
constexpr int ELEVATION_STEPS = 16;
// For unit vectors |S x D| is the sine of the angle between them; 0.002916 is 0.054 squared, an
// angular radius of about 3.1 degrees.
constexpr float SUN_DISC_CROSS_SQ = 0.002916f; // |S x D|^2 inside the sun's disc in the sky
constexpr float SUN_DISC_RADIUS_SQ = 2621.44f; // 51.2 texels, squared
// Alpha falls to 0 at d = 1.5625, as 0.5625 * 1.7777778 is 1. That is 1.25 * 51.2 = 64 texels from
// the centre, half the texture's side, so the fade ends just at the quad's edge.
constexpr float SUN_FADE = 1.7777778f;
constexpr float GROUND_HALF_SIZE = 100;
constexpr float GROUND_SKIRT = 20000;

int32_t option(int index) {
    return option_table[index].value;
}

float dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Scales v to length; false (v unchanged) for a zero vector.
bool scale_to(float v[3], float length) {
    float l = std::sqrt(dot3(v, v));
    // Written as a negated test so that a NaN length is refused as well.
    if (!(l > 0)) return false;
    for (int i = 0; i < 3; ++i) v[i] *= length / l;
    return true;
}

float clamp01(float v) {
    // A NaN fails both comparisons and comes out as 0.
    return v > 1 ? 1 : (v > 0 ? v : 0);
}

// Red in the third byte, blue in the lowest (the upload exchanges them), alpha on top.
uint32_t texel(const float rgb[3], uint32_t alpha) {
    return pack_color_int(rgb[2], rgb[1], rgb[0]) | alpha << 24;
}

// The (cos, sin) of the elevation at which (1 - sin) cos reaches r, by bisection between the
// zenith and the horizon.
void find_elevation(float r, float &c, float &s) {
    float top[2] = {0, 1}, horizon[2] = {1, 0};
    for (int step = 0; step < ELEVATION_STEPS; ++step) {
        // The normalised sum of two unit vectors halves the angle between them, so no trigonometry
        // is needed. Sixteen halvings of 90 degrees leave about 0.0014 degrees.
        float m[2] = {top[0] + horizon[0], top[1] + horizon[1]};
        float l = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        c = m[0] / l;
        s = m[1] / l;
        // The product grows from 0 at the zenith to 1 at the horizon, so a value not above r moves
        // the upper bound down. With r = 0.5 the first midpoint, 45 degrees, gives 0.207 and
        // becomes the new top. In the texture's corners r exceeds 1, top moves at every step and
        // the result settles on the horizon.
        float *side = (1 - s) * c <= r ? top : horizon;
        side[0] = c;
        side[1] = s;
    }
}

void sky_texel_color(const world_look &look, float a, float b, float out[3]) {
    float r = std::sqrt(a * a + b * b);
    float c = 0, s = 1;
    find_elevation(r, c, s);
    // Straight overhead the texel looks up.
    float d[3] = {0, 0, s};
    if (r > 0) {
        // The row coordinate a runs along world y and the column coordinate b along world x;
        // dividing by r keeps d a unit vector.
        d[0] = c * b / r;
        d[1] = c * a / r;
    }
    // The background's weight is 1 straight overhead and 2^sky_blend_power at the horizon; a power
    // of -2 gives 0.25 there.
    float w = std::exp2((1 - s) * look.sky_blend_power);
    const float *sun = look.sun_light_dir;
    float cross[3];
    cross3(sun, d, cross);
    bool in_disc = dot3(cross, cross) < SUN_DISC_CROSS_SQ;
    // Directions more than 90 degrees from the sun get no beam; without the clamp the odd fifth
    // power would subtract light there.
    float k = std::max(0.0f, dot3(sun, d));
    float k5 = k * k * k * k * k;
    float polar[3] = {look.polar_light_dir[0], look.polar_light_dir[1], look.polar_light_dir[2]};
    // A polar light without a direction adds nothing. Its direction is normalised here, while the
    // sun's is used as stored.
    float q = scale_to(polar, 1) ? std::max(0.0f, dot3(polar, d)) : 0;
    for (int i = 0; i < 3; ++i) {
        float base = look.sky_color[i] + (in_disc ? look.sun_color[i] : 0);
        float lit = base + look.sunbeam_color[i] * k5 + look.polar_light_color[i] * q * q;
        // Halving lets light up to 2 fit a byte: 1.4 is stored as 0.7 and drawn as 1.4 again.
        out[i] = clamp01(0.5f * (lit * (1 - w) + look.background_color[i] * w));
    }
}

unsigned upload(std::vector<uint32_t> &texels, int side) {
    return upload_rgba_mipmapped(texels.data(), side, side);
}

// Hands the lights to every program that reads them (the fluid blood's take their own).
void give_lights(const world_look &look) {
    // The loop changes the current program, so the caller's is remembered and put back at the end.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const float sun_color[4] = {look.sun_color[0], look.sun_color[1], look.sun_color[2], 1};
    for (int row = 0; row < SHADER_PROGRAM_COUNT; ++row) {
        unsigned p = shader_program(row);
        if (!p || row == SH_BLOOD || row == SH_BLOOD_1) continue;
        glUseProgram(p);
        set_uniform_3f(p, "lightdir", look.ambient_light_dir);
        set_uniform_3f(p, "lightdir_sun", look.sun_light_dir);
        set_uniform_4f(p, "sun_color", sun_color);
        set_uniform_4f(p, "ambient_color", look.ambient_color);
        set_uniform_3f(p, "vlightdir", look.sun_light_dir);
        // Rows outside this test keep the lightfov they already have.
        bool sunlit = row == SH_SIMP || row == SH_SIMPTEX || row >= SH_RAYTRACE;
        if (sunlit) set_uniform_2f(p, "lightfov", 1, 0);
    }
    glUseProgram(static_cast<unsigned>(current));
}

// The dome and the sun quad at the eye, mirrored or not, in colours dome and sun.
void draw_sky_part(int mirrored, int with_sun, const float dome[4], const float sun[4]) {
    unsigned program = get_program_slots().prog_topsimptex;
    // The centre follows the eye sideways only. Its height stays 0, so the dome and its mirror
    // image meet at the floor plane however high the camera is.
    const float centre[3] = {eye[0], eye[1], 0};
    set_object_color(program, dome[0], dome[1], dome[2], dome[3]);
    load_scaled_model_matrix(SKY_SCALE, centre, mirrored);
    bind_texture_unit(0, sky_texture());
    draw_render_mesh(*get_sky_dome_mesh());
    vertex_buffer_unbind();
    load_scaled_model_matrix(1, centre, mirrored);
    bind_texture_unit(0, sun_texture());
    // The sun's faded rim needs blending over the dome. With the depth test off, only the drawing
    // order puts the sun in front. Blending goes off again afterwards so that a following dome is
    // opaque.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (with_sun) {
        set_object_color(program, sun[0], sun[1], sun[2], sun[3]);
        draw_sun_quad();
    }
    glDisable(GL_BLEND);
}

void draw_backdrop(const world_look &look) {
    const float *b = look.background_color, *m = look.mirror_color;
    const float origin[3] = {0, 0, 0};
    glUseProgram(0);
    load_scaled_model_matrix(1, origin, 0);
    GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(b[0] * m[0], b[1] * m[1], b[2] * m[2], 1);
    glDisable(GL_BLEND);
    // With the depth test off no depth is written either, so the plane cannot hide anything drawn
    // later.
    glDisable(GL_DEPTH_TEST);
    if (look.sky_on && option(OPT_REFLECTION)) {
        // Darkens the mirrored sky by the mirror colour.
        glColor4f(m[0], m[1], m[2], 1);
        glEnable(GL_BLEND);
        // The result is the destination times the plane's colour: a pixel of 0.8 under a mirror
        // value of 0.5 becomes 0.4. Without this branch the plane is opaque and covers the
        // mirrored sky.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    }
    draw_ground_plane(0, 0, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (lit) glEnable(GL_LIGHTING);
}

// 32-byte vertices: position, normal and two unset floats.
struct plane_vertex {
    float position[3];
    float normal[3];
    // draw_sun_quad stores its texture coordinates here; draw_ground_plane leaves them zero.
    float unused[2];
};

} // namespace

void eye_from_modelview(const float m[16], float out[3]) {
    // The transpose stands in for the inverse, so the matrix must hold only a rotation and a
    // translation, no scale. With no rotation and a translation of (0, 0, -5) the eye is (0, 0,
    // 5).
    for (int i = 0; i < 3; ++i)
        out[i] = -(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
}

const float *eye_position() {
    return eye;
}

void make_sky_texels(uint32_t *sky) {
    const world_look &look = *get_world_look();
    for (int i = 0; i < SKY_TEXTURE_SIDE; ++i)
        for (int j = 0; j < SKY_TEXTURE_SIDE; ++j) {
            float color[3];
            // Indices 0 to 255 map to -1 up to 0.992, so texel (128, 128) is exactly the zenith.
            sky_texel_color(look, static_cast<float>(i) / 128 - 1, static_cast<float>(j) / 128 - 1,
                            color);
            sky[i * SKY_TEXTURE_SIDE + j] = texel(color, 0);
        }
}

void make_sun_texels(uint32_t *sun) {
    const float *color = get_world_look()->sun_color;
    const int half = SUN_TEXTURE_SIDE / 2;
    for (int y = -half; y < half; ++y)
        for (int x = -half; x < half; ++x) {
            float d = static_cast<float>(x * x + y * y) / SUN_DISC_RADIUS_SQ;
            float fade = 255 * (1 - (d - 1) * SUN_FADE);
            // The test comes before the cast because converting a negative float to unsigned is
            // undefined; at the corner d is 3.125 and fade about -708.
            uint32_t alpha = d < 1 ? 255 : (fade > 0 ? static_cast<uint32_t>(fade) : 0);
            sun[(y + half) * SUN_TEXTURE_SIDE + x + half] = texel(color, alpha);
        }
}

void build_sky_textures() {
    std::vector<uint32_t> sky(SKY_TEXTURE_SIDE * SKY_TEXTURE_SIDE);
    std::vector<uint32_t> sun(SUN_TEXTURE_SIDE * SUN_TEXTURE_SIDE);
    make_sky_texels(sky.data());
    make_sun_texels(sun.data());
    unsigned old[2] = {sky_texture(), sun_texture()};
    // Both names are still 0 on the first build, when there is nothing to delete.
    for (unsigned name : old)
        if (name) glDeleteTextures(1, &name);
    unsigned sky_name = upload(sky, SKY_TEXTURE_SIDE);
    set_sky_textures(sky_name, upload(sun, SUN_TEXTURE_SIDE));
}

void draw_sun_quad() {
    const world_look &look = *get_world_look();
    if (!look.sharp_shadow) return;
    float s[3] = {look.sun_light_dir[0], look.sun_light_dir[1], look.sun_light_dir[2]};
    if (!scale_to(s, 1)) return;
    const float up[3] = {0, 0, 1};
    float u[3], v[3];
    // u is horizontal and v points up the sky, both at right angles to the sun direction. For a
    // sun along +x, u points to -y and v to +z.
    cross3(s, up, u);
    // A sun straight up has no east: any horizontal side serves.
    if (!scale_to(u, SUN_HALF_SIZE)) u[0] = SUN_HALF_SIZE, u[1] = u[2] = 0;
    cross3(u, s, v);
    scale_to(v, SUN_HALF_SIZE);
    plane_vertex corners[4] = {};
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i)
            corners[k].position[i] = SUN_DISTANCE * s[i] + signs[k][0] * u[i] + signs[k][1] * v[i];
        corners[k].unused[0] = (signs[k][0] + 1) / 2;
        corners[k].unused[1] = (signs[k][1] + 1) / 2;
    }
    const plane_vertex quad[6] = {corners[0], corners[1], corners[2],
                                  corners[2], corners[3], corners[0]};
    vertex_buffer_unbind();
    // The arrays lie on the stack, so no vertex buffer may be bound, or the pointers would be
    // taken as offsets, and the draw must happen before returning.
    glVertexPointer(3, GL_FLOAT, sizeof(plane_vertex), quad[0].position);
    glNormalPointer(GL_FLOAT, sizeof(plane_vertex), quad[0].normal);
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, sizeof(plane_vertex), quad[0].unused);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Both faces: the quad faces the eye from either side of the sun direction.
    GLboolean culled = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    if (culled) glEnable(GL_CULL_FACE);
    vertex_buffer_unbind();
}

void draw_ground_plane(float x, float y, float z) {
    const float near[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    plane_vertex v[30] = {};
    auto at = [&](int k, float x0, float y0) {
        v[k].position[0] = x0;
        v[k].position[1] = y0;
        v[k].position[2] = z;
        v[k].normal[2] = 1;
    };
    auto corner = [&](int k, int c, float d) { at(k, x + near[c][0] * d, y + near[c][1] * d); };
    const int square[6] = {0, 1, 2, 2, 3, 0};
    // The square takes vertices 0 to 5 and each side's skirt the next six, up to 29. The pieces
    // share edges without overlapping, so the multiplying blend in draw_backdrop darkens a pixel
    // once. All triangles run counter-clockwise seen from above.
    for (int k = 0; k < 6; ++k) corner(k, square[k], GROUND_HALF_SIZE);
    for (int side = 0; side < 4; ++side) {
        int a = side, b = (side + 1) % 4, k = 6 + 6 * side;
        corner(k, a, GROUND_SKIRT);
        corner(k + 1, b, GROUND_SKIRT);
        corner(k + 2, b, GROUND_HALF_SIZE);
        corner(k + 3, b, GROUND_HALF_SIZE);
        corner(k + 4, a, GROUND_HALF_SIZE);
        corner(k + 5, a, GROUND_SKIRT);
    }
    vertex_buffer_unbind();
    glVertexPointer(3, GL_FLOAT, sizeof(plane_vertex), v[0].position);
    glNormalPointer(GL_FLOAT, sizeof(plane_vertex), v[0].normal);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, 30);
    vertex_buffer_unbind();
}

void draw_sky(int with_sun, int flags) {
    const world_look &look = *get_world_look();
    if (!look.sky_on) return;
    unsigned program = get_program_slots().prog_topsimptex;
    // Without the depth test the sky leaves the depth buffer untouched, so the world drawn later
    // covers it at any distance.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program);
    set_uniform_2f(program, "lightfov", 0, 2);
    set_uniform_4f(program, "konstant", 0, 0, 0, 0);
    // The dome's colour doubles the texture's half-scaled light: unclamped where the driver
    // allows it.
    const bool unclamped = GLEW_ARB_color_buffer_float;
    if (unclamped) glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
    glFrontFace(GL_CW); // the dome is seen from inside
    if (flags & SKY_DOME) {
        const float dome[4] = {2, 2, 2, 0};
        const float sun[4] = {look.sun_color[0], look.sun_color[1], look.sun_color[2], 1};
        draw_sky_part(0, with_sun, dome, sun);
    }
    // Mirroring reverses the winding, so the dome's image needs the opposite front face.
    glFrontFace(GL_CCW);
    if (flags & SKY_MIRRORED) {
        const float *m = look.mirror_color, *c = look.sun_color;
        const float dome[4] = {2 * m[0], 2 * m[1], 2 * m[2], 0};
        const float sun[4] = {m[0] * c[0], m[1] * c[1], m[2] * c[2], 1};
        glUseProgram(program);
        draw_sky_part(1, with_sun, dome, sun);
    }
    if (unclamped) glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_TRUE);
    // From here the state is set to fixed values, not to what it was on entry; the depth test ends
    // up on even if the caller had it off.
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glCullFace(GL_BACK);
    unbind_drawing();
    glEnable(GL_DEPTH_TEST);
}

void setup_lights() {
    if (!shaders_active()) return;
    float modelview[16];
    // Read before anything is drawn, since the sky and backdrop load model matrices of their own.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    eye_from_modelview(modelview, eye);
    draw_sky(1, SKY_DOME | SKY_MIRRORED);
    const world_look &look = *get_world_look();
    give_lights(look);
    // Whatever was queued before this point is dropped, so a frame's objects must be added after
    // setup_lights.
    clear_reflectors();
    clear_draw_list();
    clear_fluid_blood();
    draw_backdrop(look);
    glUseProgram(0);
}
