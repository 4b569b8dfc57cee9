#include "render/scene.h"

#include "core/base/vector_math.h"
#include "platform/options.h"
#include "render/bump_mapping.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/flames.h"
#include "render/fonts.h"
#include "render/front_material.h"
#include "render/glyph_pages.h"
#include "render/render_resources.h"
#include "render/render_seam.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/texture_slots.h"
#include "render/trails.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int FRAMERATE_30 = 30;

float clear_color[3] = {1, 1, 1};
int texture_flag = 0;
int shadow_flag = 0;
unsigned char second_pass = 0;

const GLfloat MATERIAL_SPECULAR[4] = {0.34f, 0.34f, 0.34f, 1};

// Column-major GL matrix of rotation rows R and position p: local p' lands at R p' + p.
void body_matrix(const float position[3], const float rotation[12], GLfloat out[16]) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[column * 4 + row] = rotation[row * 4 + column];
    out[3] = out[7] = out[11] = 0;
    out[12] = position[0];
    out[13] = position[1];
    out[14] = position[2];
    out[15] = 1;
}

// The trails' and the flames' memory, with the graphics; a refusal leaves them out.
void init_trails_and_flames() {
    if (init_trails() != 0 || init_flames() != 0)
        std::fputs("Unable to allocate the trails and flames\n", stderr);
}

void free_trails_and_flames() {
    free_flames();
    free_trails();
}

} // namespace

void render_frame(int, int, void (*frame)(int arg), int arg) {
    second_pass = 0;
    // Code outside the renderer (the GUI) may have set materials since the last frame.
    forget_front_material();
    place_queued_glyphs(); // made in the last frame, which is finished
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float *eye = get_camera_pos();
    const float *target = get_camera_target();
    gluLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0, 0, 1);
    place_scene_light();
    glColor3f(1, 1, 1);

    if (frame) {
        frame(arg);
        if (option_table[OPT_FRAMERATE].value == FRAMERATE_30) {
            second_pass = 1;
            frame(arg);
            second_pass = 0;
        }
    }
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}

int is_second_pass() {
    return second_pass;
}

void set_clear_color(float r, float g, float b) {
    clear_color[0] = r;
    clear_color[1] = g;
    clear_color[2] = b;
    glClearColor(r, g, b, 0);
}

void place_scene_light() {
    float d[3] = {get_camera_pos()[0], get_camera_pos()[1], get_camera_pos()[2]};
    vec3_normalize_or_x(d);
    const GLfloat position[4] = {4 * d[0] + 1, 4 * d[1] + 0.4f, 4 * d[2] + 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void set_material(float r, float g, float b, float a) {
    const GLfloat ambient[4] = {2.5f * r, 2.5f * g, 2.5f * b, 1};
    const GLfloat diffuse[4] = {0.425f * r, 0.425f * g, 0.425f * b, a};
    set_front_material(ambient, diffuse, MATERIAL_SPECULAR, 12.8f);
}

void set_highlight_material(float r, float g, float b, float a) {
    const GLfloat ambient[4] = {0.5f * r, 0.5f * g, 0.5f * b, 1};
    const GLfloat diffuse[4] = {0.765f * r, 0.765f * g, 0.765f * b, a};
    set_front_material(ambient, diffuse, MATERIAL_SPECULAR, 25.6f);
}

void begin_material() {
    const float *c = get_current_color();
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    set_material(c[0], c[1], c[2], c[3]);
    if (c[3] < 1) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void begin_shadow_color() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    give_shadow_color();
    // The far end of 1.5 is clamped to 1 by GL; giving 1 itself sets the same range but
    // does not look like a change to a driver that compares the value as given, so
    // consecutive shadows keep their state.
    glDepthRange(0, 1);
}

void give_shadow_color() {
    glColor4f(0.8f * clear_color[0], 0.8f * clear_color[1], 0.8f * clear_color[2], 0.9f);
}

void push_body_transform(const float position[3], const float rotation[12]) {
    GLfloat m[16];
    body_matrix(position, rotation, m);
    glPushMatrix();
    glMultMatrixf(m);
}

void push_shadow_projection() {
    // Columns: x stays x, y stays y, z goes to (-1, -0.4, 0), nothing keeps a height.
    const GLfloat flatten[16] = {1, 0, 0, 0, 0, 1, 0, 0, -1, -0.4f, 0, 0, 0, 0, 0, 1};
    glPushMatrix();
    glMultMatrixf(flatten);
}

void rotate_rows_about_x(float m[3][3], float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        float y = m[i][1], z = m[i][2];
        m[i][2] = c * z - s * y;
        m[i][1] = s * z + c * y;
    }
}

void rotate_rows_about_y(float m[3][3], float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        float x = m[i][0], z = m[i][2];
        m[i][0] = c * x - s * z;
        m[i][2] = s * x + c * z;
    }
}

void set_texture_flag(int on) {
    texture_flag = on;
}

void set_shadow_flag(int on) {
    shadow_flag = on;
}

int init_graphics() {
    // Every context needs its own entry points; a failure leaves the core GL 1.x calls,
    // which are all the fixed-function path uses.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status != GLEW_OK)
        std::fprintf(stderr, "GLEW: %s\n",
                     reinterpret_cast<const char *>(glewGetErrorString(status)));
    create_render_resources();
    glClearColor(clear_color[0], clear_color[1], clear_color[2], 0);
    reload_texture_slots();
    init_renderer();
    if (init_font_ttf() != 0) {
        std::fputs("Failed to load fonts\n", stderr);
        return 1;
    }
    render_import.init_chat_overlay();
    init_trails_and_flames();
    init_dot3_bump();
    return 0;
}

void free_graphics() {
    free_generated_textures();
    // Whatever the shader path made, also when its start failed half-way.
    free_render_resources();
    free_quadrics();
    free_fonts();
    free_display_lists();
    free_fighter_and_ui_textures();
    free_texture_slots();
    render_import.free_chat_overlay();
    free_trails_and_flames();
    free_dot3_bump();
}
