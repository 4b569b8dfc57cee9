/*
 * Builds and owns the GL objects that drawing code shares (textures, display lists, quadrics,
 * fighter texture slots, interface images) and draws boxes, capsules, sphere shadows and a
 * highlight pass. create_render_resources releases what is held, then builds everything, and needs
 * a current GL context. The names live in file-scope arrays where 0 or null means not built, and
 * the accessors answer the same for a bad index. Capsules are unit shapes scaled when drawn, while
 * boxes are compiled at their real size. Highlight drawing goes between begin_sheen_pass and
 * end_sheen_pass, which change and reset shared GL state.
 */
#include "render/render_resources.h"

#include "core/base/vector_math.h"
#include "render/camera/camera.h"
#include "render/front_material.h"
#include "render/texture.h"
#include "render/texture_upload.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180;

GLuint lists[DISPLAY_LIST_COUNT] = {};
GLuint disc_name = 0;
GLuint sheen_name = 0;
GLUquadric *quadrics[2] = {};
fighter_textures fighter_sets[2] = {};

ui_image_row ui_images[UI_IMAGE_COUNT + 1] = {
    {0, "", "splatt1", nullptr}, {1, "", "logo", nullptr},      {2, "", "background", nullptr},
    {3, "", "header", nullptr},  {4, "", "indicator", nullptr}, {5, "", "av_shadow", nullptr},
    {6, "", "", nullptr},
};

// White texels with an alpha per texel (the pixel word's top byte).
template <typename Alpha> GLuint make_white_texture(int width, int height, Alpha alpha) {
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            texels[static_cast<size_t>(row) * width + column] =
                0x00ffffffu | static_cast<uint32_t>(alpha(column, row)) << 24;
    GLuint name = upload_rgba_mipmapped(texels.data(), width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void build_generated_textures() {
    // Alpha depends on the row alone and steps up around the middle: 127 up to row 30, 131 at row
    // 31, 191 at row 32, 251 at row 33 and 255 from row 34 on. set_sheen_ramp_plane places that
    // step on the part.
    sheen_name = make_white_texture(16, 64, [](int, int row) {
        float ramp = std::clamp((row / 64.0f - 0.5f) * 60, -1.0f, 1.0f);
        return static_cast<unsigned char>(255 * (0.75f + 0.25f * ramp));
    });
    disc_name = make_white_texture(128, 128, [](int column, int row) {
        // The circle's centre lies between texels 63 and 64, and u * (u - 1) is equal on both
        // sides: columns 0 and 127 (u = -63 and 64) both give 4032. That fails the test, so the
        // outermost texels are transparent.
        int u = column - 63, v = row - 63;
        return static_cast<unsigned char>(u * (u - 1) + v * (v - 1) < 4032 ? 255 : 0);
    });
}

// On a unit sphere around the origin a point is its own normal.
void unit_vertex(const float v[3]) {
    glNormal3fv(v);
    glVertex3fv(v);
}

void midpoint_on_sphere(const float a[3], const float b[3], float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = (a[i] + b[i]) / 2;
    vec3_normalize_or_x(out);
}

// The triangle (a, b, c), split depth more times, each piece emitted as (c, b, a).
void emit_subdivided(const float a[3], const float b[3], const float c[3], int depth) {
    if (depth == 0) {
        // The face table runs clockwise seen from outside, so the reversed order here turns the
        // front faces outward. The four pieces below have to keep their parent's direction for
        // this to hold.
        unit_vertex(c);
        unit_vertex(b);
        unit_vertex(a);
        return;
    }
    float p[3], q[3], r[3];
    midpoint_on_sphere(a, b, p);
    midpoint_on_sphere(b, c, q);
    midpoint_on_sphere(a, c, r);
    emit_subdivided(a, p, r, depth - 1);
    emit_subdivided(p, b, q, depth - 1);
    emit_subdivided(p, q, r, depth - 1);
    emit_subdivided(r, q, c, depth - 1);
}

void compile_icosphere() {
    // The squares of X and Z add up to 1, so the twelve corners are unit vectors, as unit_vertex
    // needs. Two splits turn each of the 20 faces into 16, which makes 320 triangles.
    const float X = 0.525731f, Z = 0.850651f;
    const float v[12][3] = {{-X, 0, Z}, {X, 0, Z},  {-X, 0, -Z}, {X, 0, -Z},
                            {0, Z, X},  {0, Z, -X}, {0, -Z, X},  {0, -Z, -X},
                            {Z, X, 0},  {-Z, X, 0}, {Z, -X, 0},  {-Z, -X, 0}};
    const int faces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                              {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                              {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                              {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    glBegin(GL_TRIANGLES);
    for (const auto &f : faces) emit_subdivided(v[f[0]], v[f[1]], v[f[2]], 2);
    glEnd();
}

void compile_textured_sphere() {
    for (int i = 0; i < 24; ++i) {
        glBegin(GL_QUAD_STRIP);
        // j runs to 24 inclusive: the last column repeats the first one's place, but with s = 0
        // instead of 1, so the texture closes without running backwards.
        for (int j = 0; j <= 24; ++j) {
            float lambda = j * 15 * DEG;
            // The lower band edge first keeps the faces turned outward.
            for (int band : {i + 1, i}) {
                float phi = band * 7.5f * DEG;
                float p[3] = {std::sin(lambda) * std::sin(phi), std::cos(lambda) * std::sin(phi),
                              std::cos(phi)};
                glTexCoord2f(1 - j / 24.0f, 1 - band / 24.0f);
                unit_vertex(p);
            }
        }
        glEnd();
    }
}

// A unit disc in z = 0: the centre, then rim points from 360 degrees down to 0.
void compile_disc(int steps) {
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0, 0, 0);
    // With x = sin and y = cos a rising angle runs clockwise seen from +z, so counting down makes
    // the +z side the front. Both 360 and 0 degrees are emitted to close the rim.
    for (int k = steps; k >= 0; --k) {
        float a = k * (360.0f / steps) * DEG;
        glTexCoord2f((std::sin(a) + 1) / 2, (std::cos(a) + 1) / 2);
        glVertex3f(std::sin(a), std::cos(a), 0);
    }
    glEnd();
}

void compile_quad() {
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    for (const auto &c : corners) {
        glTexCoord2f((c[0] + 1) / 2, (c[1] + 1) / 2);
        glVertex3f(c[0], c[1], 0);
    }
    glEnd();
}

void compile_capsule_side() {
    // Radius 1, with z from -1 to 1. Texture s from 0.2 to 0.8 leaves the outer fifths to the
    // caps, whose rims start at the same values.
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= CAPSULE_SEGMENTS; ++i) {
        float a = i * (360.0f / CAPSULE_SEGMENTS) * DEG;
        float c = std::cos(a), s = std::sin(a);
        glNormal3f(c, s, 0);
        glTexCoord2f(0.2f, static_cast<float>(i) / CAPSULE_SEGMENTS);
        glVertex3f(c, s, 1);
        glTexCoord2f(0.8f, static_cast<float>(i) / CAPSULE_SEGMENTS);
        glVertex3f(c, s, -1);
    }
    glEnd();
}

// A unit hemisphere toward +z (side 1) or -z (side -1) as 3 rings of 30 degrees; texture s
// from rim_s at the rim by step per ring.
void compile_capsule_cap(float side, float rim_s, float step) {
    for (int ring = 0; ring < 3; ++ring) {
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= CAPSULE_SEGMENTS; ++i) {
            float a = i * (360.0f / CAPSULE_SEGMENTS) * DEG;
            // The edge nearer +z first keeps the faces turned outward on both caps.
            int first = side > 0 ? ring + 1 : ring, second = side > 0 ? ring : ring + 1;
            for (int k : {first, second}) {
                float e = k * 30 * DEG;
                float p[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a),
                              side * std::sin(e)};
                glTexCoord2f(rim_s + k * step, static_cast<float>(i) / CAPSULE_SEGMENTS);
                unit_vertex(p);
            }
        }
        glEnd();
    }
}

void compile_low_sphere() {
    GLUquadric *q = gluNewQuadric();
    if (!q) return;
    gluQuadricNormals(q, GLU_SMOOTH);
    gluSphere(q, 1, 12, 12);
    gluDeleteQuadric(q);
}

// The build function's GL calls are recorded, not drawn, and GL does not allow one list to be
// begun inside another. The name in the slot is overwritten, so an older list has to be freed
// beforehand.
void compile(int id, void (*build)()) {
    lists[id] = glGenLists(1);
    glNewList(lists[id], GL_COMPILE);
    build();
    glEndList();
}

void create_quadrics() {
    for (GLUquadric *&q : quadrics) {
        q = gluNewQuadric();
        if (q) gluQuadricTexture(q, GL_TRUE);
    }
}

// Every texture slot of both fighters, in one order for making and releasing them.
template <typename Visit> void for_each_fighter_texture(Visit visit) {
    // Slots are passed by reference because making and releasing both replace the pointer itself.
    for (fighter_textures &f : fighter_sets) {
        for (texture *&t : f.general) visit(t);
        for (texture *&t : f.part) visit(t);
        for (texture *&t : f.part_bump) visit(t);
        for (texture *&t : f.joint) visit(t);
        for (texture *&t : f.joint_bump) visit(t);
        for (texture **t : {&f.split_colour, &f.icon, &f.dq, &f.ground}) visit(*t);
    }
}

void create_fighter_textures() {
    for_each_fighter_texture([](texture *&t) { t = texture_init(); });
}

void load_ui_images() {
    for (int i = 0; i < UI_IMAGE_COUNT; ++i) {
        ui_image_row &row = ui_images[i];
        char directory[256];
        std::snprintf(directory, sizeof directory, "data/textures/%s", row.subdirectory);
        row.image = row.name[0] ? texture_init_load(directory, row.name) : texture_init();
    }
}

void destroy_texture(texture *&t) {
    if (t) texture_destroy(t);
    t = nullptr;
}

// The generated t is 0.5 - 0.2 * view[2] + 0.25 * the vertex's height above the part's centre in
// world axes, since elements 8 to 10 are the rotation's third row. GL takes the vertex before
// glScalef, so heights are in units of the unit shape. The ramp steps at t = 0.5: with view[2] =
// 0.5 and a z_weight of 1, that is 0.4 above the centre.
void set_sheen_ramp_plane(const float rotation[12], const float view[3], float z_weight) {
    const GLfloat s_plane[4] = {0, 0, 0, 0};
    const GLfloat t_plane[4] = {0.25f * rotation[8], 0.25f * rotation[9],
                                z_weight * 0.25f * rotation[10], 0.5f - 0.2f * view[2]};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, s_plane);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, t_plane);
}

void draw_capsule_caps(float length, float radius) {
    glPushMatrix();
    // Translating before scaling keeps the offset in real units; the other way round it would be
    // multiplied by the radius.
    glTranslatef(0, 0, length / 2);
    glScalef(radius, radius, radius);
    glCallList(lists[LIST_CAPSULE_TOP]);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0, 0, -length / 2);
    glScalef(radius, radius, radius);
    glCallList(lists[LIST_CAPSULE_BOTTOM]);
    glPopMatrix();
}

void draw_capsule_side(float length, float radius) {
    glPushMatrix();
    // The list is 2 long, so length / 2 stretches it to exactly the gap between the caps: a length
    // of 0.6 ends at -0.3 and 0.3.
    glScalef(radius, radius, length / 2);
    glCallList(lists[LIST_CAPSULE_SIDE]);
    glPopMatrix();
}

// The box's faces as GL_QUADS, for its display list.
void compile_box(float sx, float sy, float sz) {
    const float x = sx / 2, y = sy / 2, z = sz / 2;
    struct face {
        float normal[3];
        float corners[4][3];
        // The faces share one texture: the four across y and z take a quarter of t each with s up
        // to 0.8, and the two x faces lie in the strip from 0.8 to 1.
        float s0, s1, t0, t1;
    };
    // Corners counter-clockwise seen from outside; s runs along the first edge, t the second.
    const face faces[6] = {
        {{0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}, 0, 0.8f, 0, 0.25f},
        {{0, 0, -1}, {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}}, 0, 0.8f, 0.5f, 0.75f},
        {{0, 1, 0}, {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}}, 0, 0.8f, 0.25f, 0.5f},
        {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}, 0, 0.8f, 0.75f, 1},
        {{1, 0, 0}, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}}, 0.8f, 1, 0, 0.2f},
        {{-1, 0, 0}, {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}, 0.8f, 1, 0.2f, 0.4f},
    };
    glBegin(GL_QUADS);
    for (const face &f : faces) {
        glNormal3fv(f.normal);
        const float st[4][2] = {{f.s0, f.t0}, {f.s1, f.t0}, {f.s1, f.t1}, {f.s0, f.t1}};
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(st[k]);
            glVertex3fv(f.corners[k]);
        }
    }
    glEnd();
}

// The boxes' display lists, one for each side lengths drawn since the lists were built: a
// fighter's boxes keep their sizes, so each is compiled once. Past BOX_LIST_LIMIT sizes (a mod
// of ever-changing boxes) the lists are dropped and compiled again as drawn.
constexpr size_t BOX_LIST_LIMIT = 256;
struct box_list_entry {
    float sides[3];
    GLuint list;
};
std::vector<box_list_entry> box_lists;

void free_box_lists() {
    for (const box_list_entry &entry : box_lists) glDeleteLists(entry.list, 1);
    box_lists.clear();
}

GLuint box_list(float sx, float sy, float sz) {
    // The comparison is exact, so a size that differs only in the last bit gets a list of its own.
    for (const box_list_entry &entry : box_lists)
        if (entry.sides[0] == sx && entry.sides[1] == sy && entry.sides[2] == sz) return entry.list;
    // At the limit all the lists go at once, so a returned name may not be kept beyond the next
    // call.
    if (box_lists.size() >= BOX_LIST_LIMIT) free_box_lists();
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    compile_box(sx, sy, sz);
    glEndList();
    box_lists.push_back({{sx, sy, sz}, list});
    return list;
}

} // namespace

unsigned display_list(int id) {
    return id >= 0 && id < DISPLAY_LIST_COUNT ? lists[id] : 0;
}

unsigned disc_texture() {
    return disc_name;
}

unsigned sheen_texture() {
    return sheen_name;
}

GLUquadric *get_quadric(int which) {
    return which == 0 || which == 1 ? quadrics[which] : nullptr;
}

fighter_textures *get_fighter_textures(int fighter) {
    return fighter == 0 || fighter == 1 ? &fighter_sets[fighter] : nullptr;
}

ui_image_row *get_ui_image(int index) {
    return index >= 0 && index <= UI_IMAGE_COUNT ? &ui_images[index] : nullptr;
}

// Also null for a row whose image is not loaded, so load_ui_image can use it as one test for both
// index and image.
const char *ui_image_name(int index) {
    return index >= 0 && index < UI_IMAGE_COUNT && ui_images[index].image ? ui_images[index].name
                                                                          : nullptr;
}

int load_ui_image(int index, const char *directory) {
    if (!ui_image_name(index)) return 1;
    return texture_load(ui_images[index].image, directory, ui_images[index].name, 0) ? 0 : 1;
}

void create_render_resources() {
    // A second start without a release in between must not leak the first one's names.
    free_generated_textures();
    free_quadrics();
    free_display_lists();
    free_fighter_and_ui_textures();
    build_generated_textures();
    build_display_lists();
    create_quadrics();
    create_fighter_textures();
    load_ui_images();
}

void build_display_lists() {
    compile(LIST_ICOSPHERE, compile_icosphere);
    compile(LIST_LOW_SPHERE, compile_low_sphere);
    compile(LIST_TEXTURED_SPHERE, compile_textured_sphere);
    compile(LIST_OCTAGON_DISC, [] { compile_disc(8); });
    compile(LIST_DISC, [] { compile_disc(24); });
    compile(LIST_QUAD, compile_quad);
    compile(LIST_CAPSULE_SIDE, compile_capsule_side);
    // A cap's s goes three steps of 1/15 from the edge of the side to the end of the texture: 0.2
    // down to 0 here, 0.8 up to 1 for the bottom.
    compile(LIST_CAPSULE_TOP, [] { compile_capsule_cap(1, 0.2f, -1.0f / 15); });
    compile(LIST_CAPSULE_BOTTOM, [] { compile_capsule_cap(-1, 0.8f, 1.0f / 15); });
}

void free_generated_textures() {
    for (GLuint *name : {&sheen_name, &disc_name}) {
        if (*name) glDeleteTextures(1, name);
        *name = 0;
    }
}

void free_quadrics() {
    for (GLUquadric *&q : quadrics) {
        if (q) gluDeleteQuadric(q);
        q = nullptr;
    }
}

void free_display_lists() {
    free_box_lists();
    for (GLuint &list : lists) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
}

void free_fighter_and_ui_textures() {
    for_each_fighter_texture(destroy_texture);
    for (int i = 0; i < UI_IMAGE_COUNT; ++i) destroy_texture(ui_images[i].image);
}

void draw_box_geometry(float sx, float sy, float sz) {
    // The first draw of a size compiles its list, so it may not happen while another list is being
    // recorded.
    glCallList(box_list(sx, sy, sz));
}

void draw_capsule_geometry(float length, float radius) {
    // glScalef changes the length of the normals too, so GL has to bring them back to 1 for
    // lighting. draw_capsule_parts leaves this switch to its caller.
    glEnable(GL_NORMALIZE);
    draw_capsule_parts(length, radius);
    glDisable(GL_NORMALIZE);
}

void draw_capsule_parts(float length, float radius) {
    draw_capsule_side(length, radius);
    draw_capsule_caps(length, radius);
}

void draw_capsule_sheen(const float rotation[12], float length, float radius, const float view[3]) {
    begin_sheen_pass(rotation, view, 1);
    draw_capsule_caps(length, radius);
    // The side's ends have z = -1 and 1, while the cap rims have z = 0. A weight of 0 leaves z
    // out, so side and cap get the same t where they meet.
    set_sheen_ramp_plane(rotation, view, 0);
    draw_capsule_side(length, radius);
    end_sheen_pass();
}

void draw_sphere_shadow(float x, float y, float z, float radius) {
    // A point at height z falls on the floor at (x - z, y - 0.4 * z): a sphere at (0, 0, 2) has
    // its shadow centred at (-2, -0.8). The shadow is an ellipse, one radius from centre to edge
    // across the light and radius * sqrt(1 + 0.16 + 1), about 1.47 radii, along it.
    const float cx = x - z, cy = y - 0.4f * z;
    const float norm = std::sqrt(1.16f);
    const float along[2] = {1 / norm, 0.4f / norm}, across[2] = {-0.4f / norm, 1 / norm};
    const float major = radius * std::sqrt(2.16f);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0, 0, 1);
    for (int k = 0; k < 24; ++k) {
        float a = k * 15 * DEG;
        float px = cx + major * std::cos(a) * along[0] + radius * std::sin(a) * across[0];
        float py = cy + major * std::cos(a) * along[1] + radius * std::sin(a) * across[1];
        glTexCoord2f(px + 0.5f, py + 0.5f);
        glVertex3f(px, py, 0);
    }
    glEnd();
}

void aim_sheen_light(const float position[3], float view[3]) {
    const float *eye = get_camera_pos();
    for (int i = 0; i < 3; ++i) view[i] = eye[i] - position[i];
    vec3_normalize_or_x(view);
    // A fourth component of 0 makes this a direction, not a place. GL turns it by the modelview
    // matrix current at this call, so the part's own rotation must not be applied yet.
    const GLfloat direction[4] = {view[0], view[1], view[2], 0};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
}

void begin_sheen_pass(const float rotation[12], const float view[3], int ramp) {
    // The pass draws over a part already in the depth buffer at the same depth, which GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glShadeModel(GL_SMOOTH);
    // The diffuse of -1 takes light away where the surface faces light 0, which aim_sheen_light
    // puts toward the eye, so the pass is weakest where the part faces the viewer and grows toward
    // its outline.
    const GLfloat ambient[4] = {5, 5, 5, 0}, diffuse[4] = {-1, -1, -1, 1};
    const GLfloat specular[4] = {0, 0, 0, 0};
    set_front_material(ambient, diffuse, specular, 12.8f);
    if (ramp) {
        glBindTexture(GL_TEXTURE_2D, sheen_name);
        glEnable(GL_TEXTURE_2D);
        set_sheen_ramp_plane(rotation, view, 1);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void end_sheen_pass() {
    // Sets fixed values, not those found at the start: flat shading, GL_LESS and plain alpha
    // blending. Lighting, the depth test and blending stay enabled.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_NORMALIZE);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
}
