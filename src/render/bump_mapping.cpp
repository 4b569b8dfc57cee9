/*
 * Draws spheres, boxes and capsules with per-pixel bump lighting on the fixed-function pipeline,
 * the light sitting at the camera. init_dot3_bump needs a current GL context and builds the shared
 * meshes and two textures once. Each draw then writes positions where they depend on the size,
 * works out a light vector per vertex on the CPU, sets up four texture units, sends the strips or
 * quads and puts most of the GL state back. The meshes are shared scratch space, so a draw
 * overwrites what the last one left. A mesh with count 0 is skipped, which covers an unsupported
 * driver and a failed allocation alike.
 */
#include "render/bump_mapping.h"

#include "core/base/vector_math.h"
#include "render/camera/camera.h"
#include "render/current_color.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float PI = 3.14159265358979f;

constexpr int SPHERE_RINGS = 20;
constexpr int SPHERE_STEPS = 20;                             // 21 points around, the last closing
// Two vertices for each point around, one on either edge of the strip.
constexpr int SPHERE_STRIP = 2 * (SPHERE_STEPS + 1);         // 42
constexpr int SPHERE_VERTICES = SPHERE_RINGS * SPHERE_STRIP; // 840
constexpr int BOX_VERTICES = 24;
constexpr int CAPSULE_SEGMENTS = 12;                      // 30 degrees each
constexpr int CAPSULE_RINGS = 3;                          // cap rings of 30 degrees of elevation
constexpr int CAPSULE_STRIP = 2 * (CAPSULE_SEGMENTS + 1); // 26
constexpr int CAPSULE_STRIPS = 1 + 2 * CAPSULE_RINGS;     // 7
constexpr int CAPSULE_VERTICES = CAPSULE_STRIPS * CAPSULE_STRIP; // 182
constexpr float CAPSULE_STEP = PI / 6;                           // 30 degrees
constexpr float CAP_S_PER_RING = 1.0f / 15; // the caps' texture s: 0.2 from rim to pole
constexpr float SIDE_TOP_S = 0.2f, SIDE_BOTTOM_S = 0.8f;

// The half-sides of the cube map's directions: texel centres at 0.5 .. 31.5 from the edge.
constexpr float CUBE_HALF = static_cast<float>(CUBE_MAP_SIDE) / 2;
// The middle between the first and the last texel: with a side of 32 it is 15.5, so indices 0 to
// 31 map to offsets of 15.5 down to -15.5 or the reverse.
constexpr float CUBE_CENTRE = CUBE_HALF - 0.5f;
constexpr int CUBE_FACE_BYTES = CUBE_MAP_SIDE * CUBE_MAP_SIDE * 3; // 3072

// One unit each for the bump map, the direction cube, the image and the flat colour.
constexpr int UNITS_NEEDED = 4;
constexpr int COLOUR_SIDE = 2;

int available = 0;
bump_mesh meshes[BUMP_MESH_COUNT] = {};
GLuint cube_map = 0;
GLuint colour_texture = 0;

// True when the space-separated extension list holds the name as a whole word.
bool has_extension(const char *list, const char *name) {
    // strstr also finds the name inside a longer one, so a hit counts only with a space or the
    // list's start before it and a space or the list's end after it.
    size_t length = std::strlen(name);
    for (const char *p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

bool driver_has_path() {
    // glGetString gives null when no context is current, which counts as unsupported.
    const char *list = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    for (const char *name : {"GL_ARB_multitexture", "GL_ARB_texture_cube_map",
                             "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3"})
        if (!has_extension(list, name)) return false;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return units >= UNITS_NEEDED;
}

// The direction of texel (row i, column j) of a face, in GL's face order +X, -X, +Y, -Y, +Z, -Z.
vec3f cube_direction(int face, int i, int j) {
    // Row 0 is the top of a face and column 0 its left. On face 0, texel (0, 0) gives (16, 15.5,
    // 15.5). The signs in each case follow GL's own layout of cube faces; changing one would
    // mirror that face's lookups.
    float down = CUBE_CENTRE - i, across = j - CUBE_CENTRE;
    switch (face) {
    case 0:
        return {CUBE_HALF, down, -across};
    case 1:
        return {-CUBE_HALF, down, across};
    case 2:
        return {across, CUBE_HALF, -down};
    case 3:
        return {across, -CUBE_HALF, down};
    case 4:
        return {across, down, CUBE_HALF};
    default:
        return {-across, down, -CUBE_HALF};
    }
}

void fill_cube_map() {
    // One face's worth of memory, refilled and uploaded six times; glTexImage2D copies it, so it
    // can be freed at the end.
    unsigned char *data = static_cast<unsigned char *>(std::malloc(CUBE_FACE_BYTES));
    if (!data) {
        std::fputs("Unable to allocate memory for texture data for cube map\n", stderr);
        return;
    }
    for (int face = 0; face < 6; face++) {
        for (int i = 0; i < CUBE_MAP_SIDE; i++)
            for (int j = 0; j < CUBE_MAP_SIDE; j++) {
                vec3f v = fvec3_normalized(cube_direction(face, i, j));
                // GL_DOT3_RGB takes a half from each component before it multiplies, so a
                // direction has to be stored packed into 0 to 1, not as -1 to 1.
                vec3f_pack_normal(v);
                unsigned char *texel = data + (i * CUBE_MAP_SIDE + j) * 3;
                texel[0] = static_cast<unsigned char>(255 * v.x);
                texel[1] = static_cast<unsigned char>(255 * v.y);
                texel[2] = static_cast<unsigned char>(255 * v.z);
            }
        // A row is 32 x 3 = 96 bytes, a multiple of 4, so GL's default unpack alignment fits
        // without padding.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, CUBE_MAP_SIDE,
                     CUBE_MAP_SIDE, 0, GL_RGB, GL_UNSIGNED_BYTE, data);
    }
    std::free(data);
}

void make_cube_map() {
    glGenTextures(1, &cube_map);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_map);
    fill_cube_map();
    // Only level 0 is uploaded. GL's default minifying filter wants mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps the linear filter from blending in border texels at the rim of a face.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// The colour texture's storage is made once per context; each draw refills its texels.
void make_colour_texture() {
    glGenTextures(1, &colour_texture);
    std::fputs("gen textures \n", stdout);
    const unsigned char white[COLOUR_SIDE * COLOUR_SIDE * 4] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, colour_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, COLOUR_SIDE, COLOUR_SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void set_vec(float out[3], vec3f v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

vec3f get_vec(const float v[3]) {
    return {v[0], v[1], v[2]};
}

// The tangent follows the axis (y, else z) that is least parallel to the normal; the binormal
// completes the frame.
void set_tangent_frame(bump_vertex &v) {
    // For the normal (0, 1, 0) the product with y is zero, so the one with z is taken and the
    // tangent runs along x. Choosing the larger product keeps a zero vector from being normalised;
    // a tie goes to y.
    vec3f n = get_vec(v.normal);
    vec3f a = vec3f_cross(n, {0, 1, 0}), c = vec3f_cross(n, {0, 0, 1});
    float size_a = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z);
    float size_c = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z);
    vec3f tangent = fvec3_normalized(size_a >= size_c ? a : c);
    set_vec(v.tangent, tangent);
    set_vec(v.binormal, fvec3_normalized(vec3f_cross(n, tangent)));
}

bool allocate(bump_mesh &mesh, int count, const char *message) {
    // Zeroed memory: box and capsule positions stay 0 until their first draw sets them. On failure
    // the count of 0 makes the draw functions pass over this mesh.
    mesh.vertices = static_cast<bump_vertex *>(std::calloc(count, sizeof(bump_vertex)));
    if (!mesh.vertices) {
        std::fputs(message, stderr);
        mesh.count = 0;
        return false;
    }
    mesh.count = count;
    return true;
}

// Fills the mesh strip by strip from the +z pole down, 20 strips of 42 vertices, which must come
// to SPHERE_VERTICES. The radius is 1, so a position is its own normal, and these positions are
// not written again at draw time.
void make_sphere() {
    bump_mesh &mesh = meshes[BUMP_SPHERE];
    if (!allocate(mesh, SPHERE_VERTICES, "Unable to allocate memory for sphere vertices\n")) return;
    bump_vertex *v = mesh.vertices;
    for (int r = 0; r < SPHERE_RINGS; r++)
        for (int k = 0; k <= SPHERE_STEPS; k++)
            for (int q : {r + 1, r}) {
                float theta = PI * q / SPHERE_RINGS, phi = 2 * PI * k / SPHERE_STEPS;
                vec3f p = {std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi),
                           std::cos(theta)};
                set_vec(v->position, p);
                set_vec(v->normal, p);
                // Step 20 lies on step 0 again but has s = 0 where step 0 has 1; without that
                // extra point the last quad would squeeze the whole texture in backwards.
                v->s = 1 - float(k) / SPHERE_STEPS;
                v->t = 1 - float(q) / SPHERE_RINGS;
                set_tangent_frame(*v);
                v++;
            }
}

// The box's faces: four corners each as signs of the half-sides, their texture coordinates,
// and the face's frame.
struct box_face {
    float corners[4][3];
    float st[4][2];
    float tangent[3], binormal[3], normal[3];
};

// Corners run counter-clockwise seen from outside, and each tangent points the way s grows. The
// texture is an atlas: the +z, +y, -z and -y faces stack in quarters of t over s 0 to 0.8, while
// +x and -x take the column from 0.8 to 1, at t 0 to 0.2 and 0.2 to 0.4.
const box_face BOX_FACES[6] = {
    {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
     {{0, 0}, {0.8f, 0}, {0.8f, 0.25f}, {0, 0.25f}},
     {1, 0, 0},
     {0, -1, 0},
     {0, 0, 1}},
    {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
     {{0, 0.75f}, {0, 0.5f}, {0.8f, 0.5f}, {0.8f, 0.75f}},
     {1, 0, 0},
     {0, 1, 0},
     {0, 0, -1}},
    {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
     {{0, 0.5f}, {0, 0.25f}, {0.8f, 0.25f}, {0.8f, 0.5f}},
     {1, 0, 0},
     {0, 0, 1},
     {0, 1, 0}},
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
     {{0, 0.75f}, {0.8f, 0.75f}, {0.8f, 1}, {0, 1}},
     {1, 0, 0},
     {0, 0, -1},
     {0, -1, 0}},
    {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
     {{1, 0.2f}, {1, 0}, {0.8f, 0}, {0.8f, 0.2f}},
     {0, 0, -1},
     {0, -1, 0},
     {1, 0, 0}},
    {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
     {{0.8f, 0.4f}, {1, 0.4f}, {1, 0.2f}, {0.8f, 0.2f}},
     {0, 0, 1},
     {0, -1, 0},
     {-1, 0, 0}},
};

// Each face has its own four vertices, 24 rather than 8, because a corner shared by three faces
// needs three normals and three texture places. Positions are left for set_box_positions.
void make_box() {
    bump_mesh &mesh = meshes[BUMP_BOX];
    if (!allocate(mesh, BOX_VERTICES, "Unable to allocate memory for box vertices\n")) return;
    for (int f = 0; f < 6; f++)
        for (int c = 0; c < 4; c++) {
            bump_vertex &v = mesh.vertices[f * 4 + c];
            v.s = BOX_FACES[f].st[c][0];
            v.t = BOX_FACES[f].st[c][1];
            std::memcpy(v.tangent, BOX_FACES[f].tangent, sizeof v.tangent);
            std::memcpy(v.binormal, BOX_FACES[f].binormal, sizeof v.binormal);
            std::memcpy(v.normal, BOX_FACES[f].normal, sizeof v.normal);
        }
}

// Scales the corner signs by the half-sides: with sides (2, 1, 0.5) the corner (-1, -1, 1) lands
// at (-1, -0.5, 0.25). The mesh must be allocated, which draw_dot3_box checks by its count.
void set_box_positions(const float sides[3]) {
    bump_vertex *v = meshes[BUMP_BOX].vertices;
    for (int f = 0; f < 6; f++)
        for (int c = 0; c < 4; c++)
            for (int k = 0; k < 3; k++)
                v[f * 4 + c].position[k] = BOX_FACES[f].corners[c][k] * sides[k] / 2;
}

// The capsule's vertices in strip order, one call per vertex: the strip (0 the side, 1..3
// the upper cap's rings, 4..6 the lower cap's), the point around, and which of the pair.
// ring is the elevation ring of a cap vertex (0 the rim .. 3 the pole); side vertices say
// top or bottom.
struct capsule_point {
    int i;    // 0..12 around
    int ring; // cap elevation ring; the side: 0
    int cap;  // 1 upper, -1 lower, 0 side
    bool top; // side only
};

// Splits the index into strip, point around and edge of the strip. Index 60 is strip 2, place 8:
// point 4, first of its pair, upper cap, ring 2. Index 131 is strip 5, place 1: point 0, second of
// its pair, lower cap, ring 2.
capsule_point capsule_vertex(int index) {
    int strip = index / CAPSULE_STRIP, in_strip = index % CAPSULE_STRIP;
    int i = in_strip / 2;
    bool first = in_strip % 2 == 0;
    if (strip == 0) return {i, 0, 0, first};
    if (strip <= CAPSULE_RINGS) {
        int e = strip - 1;
        return {i, first ? e + 1 : e, 1, false};
    }
    // The pair is swapped against the upper cap, because ring numbers grow downwards here. The
    // higher vertex so comes first in every strip, and the winding stays the same.
    int e = strip - 1 - CAPSULE_RINGS;
    return {i, first ? e : e + 1, -1, false};
}

// At ring 0 a cap normal equals the side's, so the shading runs smoothly over the rim; at ring 3
// the elevation is 90 degrees and the normal points along the axis.
vec3f capsule_normal(const capsule_point &p) {
    float around = CAPSULE_STEP * p.i;
    if (p.cap == 0) return {std::cos(around), std::sin(around), 0};
    float up = CAPSULE_STEP * p.ring;
    return {std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), p.cap * std::sin(up)};
}

// Normals, texture coordinates and tangent frames do not depend on the size, so they are made once
// here; only the positions wait for set_capsule_positions.
void make_capsule() {
    bump_mesh &mesh = meshes[BUMP_CAPSULE];
    if (!allocate(mesh, CAPSULE_VERTICES,
                  "Unable to allocate memory for capped cylinder vertices\n"))
        return;
    for (int n = 0; n < CAPSULE_VERTICES; n++) {
        capsule_point p = capsule_vertex(n);
        bump_vertex &v = mesh.vertices[n];
        set_vec(v.normal, capsule_normal(p));
        v.t = float(p.i) / CAPSULE_SEGMENTS;
        // The side takes s from 0.2 to 0.8 and each cap a band beyond it: ring 2 gets 2/15 = 0.133
        // on the upper cap and 1 - 0.133 = 0.867 on the lower.
        if (p.cap == 0)
            v.s = p.top ? SIDE_TOP_S : SIDE_BOTTOM_S;
        else
            v.s = p.cap > 0 ? p.ring * CAP_S_PER_RING : 1 - p.ring * CAP_S_PER_RING;
        set_tangent_frame(v);
    }
}

void set_capsule_positions(const float sizes[3]) {
    // sizes[0] is the radius and sizes[2] the length of the straight side; sizes[1] is not read.
    // With 0.1 and 0.4, the side ends at z = 0.2 and the pole lies at 0.3.
    float r = sizes[0], h = sizes[2] / 2;
    bump_vertex *v = meshes[BUMP_CAPSULE].vertices;
    for (int n = 0; n < CAPSULE_VERTICES; n++) {
        capsule_point p = capsule_vertex(n);
        float around = CAPSULE_STEP * p.i;
        if (p.cap == 0) {
            set_vec(v[n].position, {r * std::cos(around), r * std::sin(around), p.top ? h : -h});
        } else {
            // The caps are hemispheres moved out by h, and the lower one is the upper with z
            // negated.
            float up = CAPSULE_STEP * p.ring;
            float z = h + r * std::sin(up);
            set_vec(v[n].position, {r * std::cos(up) * std::cos(around),
                                    r * std::cos(up) * std::sin(around), p.cap > 0 ? z : -z});
        }
    }
}

// The camera in the mesh's own space: through the inverse of the body's place and turn,
// then of the scale.
vec3f light_in_mesh(const float position[3], const float rotation[12], const float scale[3]) {
    double target[3], eye[3];
    get_camera(target, eye);
    vec3f d = {float(eye[0] - position[0]), float(eye[1] - position[1]),
               float(eye[2] - position[2])};
    // The transpose of the rotation undoes it.
    vec3f local = {rotation[0] * d.x + rotation[4] * d.y + rotation[8] * d.z,
                   rotation[1] * d.x + rotation[5] * d.y + rotation[9] * d.z,
                   rotation[2] * d.x + rotation[6] * d.y + rotation[10] * d.z};
    // The division matches a mesh kept at unit size: a camera 6 units off along an axis scaled by
    // 2 stands 3 units off in mesh space. No scale may be 0.
    return {local.x / scale[0], local.y / scale[1], local.z / scale[2]};
}

// Each vertex's light vector: toward the light, leaning half a unit toward the normal, in the
// vertex's tangent frame.
void set_light_vectors(bump_mesh &mesh, vec3f light) {
    for (int n = 0; n < mesh.count; n++) {
        bump_vertex &v = mesh.vertices[n];
        vec3f normal = get_vec(v.normal);
        vec3f l = fvec3_normalized(vec3f_sub(light, get_vec(v.position)));
        // The lean keeps grazing surfaces from going black. Where the light is at right angles to
        // the normal, the vector is (1, 0.5) in tangent and normal, so the normal's share is 0.5 /
        // 1.118 = 0.447 instead of 0.
        vec3f lean = vec3f_add(l, {0.5f * normal.x, 0.5f * normal.y, 0.5f * normal.z});
        v.light[0] = vec3f_dot(lean, get_vec(v.tangent));
        v.light[1] = vec3f_dot(lean, get_vec(v.binormal));
        v.light[2] = vec3f_dot(lean, normal);
    }
}

// Clamped first, since converting a float outside the byte's range is undefined. The rest is
// truncated: 0.5 becomes 127.
unsigned char colour_byte(float c) {
    if (c < 0) c = 0;
    if (c > 1) c = 1;
    return static_cast<unsigned char>(255 * c);
}

// Works on whichever unit is active and leaves the texture bound there; begin_units relies on
// both. All four texels are equal, so any coordinate reads the same colour and unit 3 needs no
// coordinate array.
void upload_current_colour() {
    const float *c = get_current_color();
    unsigned char texels[COLOUR_SIDE * COLOUR_SIDE * 4];
    for (int t = 0; t < COLOUR_SIDE * COLOUR_SIDE; t++)
        for (int k = 0; k < 4; k++) texels[t * 4 + k] = colour_byte(c[k]);
    glBindTexture(GL_TEXTURE_2D, colour_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, COLOUR_SIDE, COLOUR_SIDE, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels);
}

// A unit combining the previous result with its texture: RGB by op.
void combine_with_previous(GLint op) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
}

// Chains the units: the bump texel, its dot product with the light direction from the cube map,
// times the image, times the current colour. A dot product of 0.8 on an image value of 0.5 with
// colour 1 gives 0.4. GL lighting is off, as the dot product takes its place.
void begin_units(unsigned image, unsigned bump) {
    glDisable(GL_LIGHTING);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bump);
    glEnable(GL_TEXTURE_2D);
    // Replace keeps the vertex colour out of the packed normal, which would otherwise be scaled
    // before the dot product.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_map);
    glEnable(GL_TEXTURE_CUBE_MAP);
    combine_with_previous(GL_DOT3_RGB);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, image);
    glEnable(GL_TEXTURE_2D);
    combine_with_previous(GL_MODULATE);
    glActiveTexture(GL_TEXTURE3);
    // Must follow the switch to unit 3; on another unit it would displace the texture just bound
    // there.
    upload_current_colour();
    glEnable(GL_TEXTURE_2D);
    combine_with_previous(GL_MODULATE);
    glActiveTexture(GL_TEXTURE0);
}

void texture_coordinates(GLenum unit, int size, const float *first) {
    glClientActiveTexture(unit);
    glTexCoordPointer(size, GL_FLOAT, sizeof(bump_vertex), first);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The pointers lead straight into the mesh's memory, which GL reads during glDrawArrays, so the
// mesh must stay in place until then.
void begin_arrays(const bump_mesh &mesh) {
    const bump_vertex *v = mesh.vertices;
    glVertexPointer(3, GL_FLOAT, sizeof(bump_vertex), v->position);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Two floats are read from s on, so t must directly follow s in bump_vertex. Bump map and
    // image share these coordinates.
    texture_coordinates(GL_TEXTURE0, 2, &v->s);
    texture_coordinates(GL_TEXTURE2, 2, &v->s);
    texture_coordinates(GL_TEXTURE1, 3, v->light);
}

// Undoes begin_units and begin_arrays, but not by restoring saved values: lighting ends up on
// whatever it was before, and unit 0 keeps 2D texturing enabled with the bump map bound.
void end_drawing() {
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE3);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    // Units 1 to 3 may keep their combine modes, because a unit with texturing disabled has no
    // effect.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Unit 0 comes last so that it is the active client unit again for later drawing code.
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE0}) {
        glClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
}

// Draws the mesh as strips of the given length (or, with strip 0, as quads), lit from the
// camera brought through the place, the turn and the scale.
void draw_mesh(bump_mesh &mesh, GLenum primitive, int strip, const float position[3],
               const float rotation[12], const float scale[3], unsigned image, unsigned bump) {
    if (mesh.count == 0) return;
    // Comes before the arrays are drawn, since they read the light vectors written here.
    set_light_vectors(mesh, light_in_mesh(position, rotation, scale));
    begin_units(image, bump);
    begin_arrays(mesh);
    int length = strip ? strip : mesh.count;
    // Strips are sent one by one, as a single call would join the end of one to the start of the
    // next: the sphere takes 840 / 42 = 20 calls, the capsule 7, the box one.
    for (int first = 0; first < mesh.count; first += length) glDrawArrays(primitive, first, length);
    end_drawing();
}

// For meshes whose positions already carry the real size, so the camera needs no scaling.
const float UNIT_SCALE[3] = {1, 1, 1};

} // namespace

int dot3_bump_available() {
    return available;
}

void init_dot3_bump() {
    free_dot3_bump(); // a second start in the same context makes everything anew
    if (!driver_has_path()) {
        std::fputs("Extensions for bump mapping unsupported\n", stderr);
        return;
    }
    // Says that the driver can do it, not that each mesh was allocated; a mesh that failed is
    // skipped on its own when drawn.
    available = 1;
    make_cube_map();
    make_colour_texture();
    make_sphere();
    make_box();
    make_capsule();
}

// Needs the context that owns the textures to be current. Calling it before the first start or
// twice in a row is harmless, as the pointers are then null and the names 0.
void free_dot3_bump() {
    for (bump_mesh &mesh : meshes) {
        std::free(mesh.vertices);
        mesh = {};
    }
    // The names belong to the context being closed; the next one makes its own.
    if (cube_map) glDeleteTextures(1, &cube_map);
    if (colour_texture) glDeleteTextures(1, &colour_texture);
    cube_map = colour_texture = 0;
    available = 0;
}

// Points into the shared mesh, so its contents change with later draws, and its vertices are null
// while nothing is built.
const bump_mesh *get_bump_mesh(int id) {
    return id >= 0 && id < BUMP_MESH_COUNT ? &meshes[id] : nullptr;
}

unsigned normalisation_cube_map() {
    return cube_map;
}

unsigned bump_colour_texture() {
    return colour_texture;
}

// The vertices stay on the unit sphere and sizes only brings the light into that space. No draw
// function here touches the matrices: the caller's must place and turn the mesh, and for the
// sphere also scale it by sizes.
void draw_dot3_sphere(const float position[3], const float rotation[12], const float sizes[3],
                      unsigned image, unsigned bump) {
    draw_mesh(meshes[BUMP_SPHERE], GL_QUAD_STRIP, SPHERE_STRIP, position, rotation, sizes, image,
              bump);
}

void draw_dot3_box(const float position[3], const float rotation[12], const float sizes[3],
                   unsigned image, unsigned bump) {
    // The count is checked here because draw_mesh tests it only after the positions would have
    // been written through a null pointer.
    if (meshes[BUMP_BOX].count) set_box_positions(sizes);
    draw_mesh(meshes[BUMP_BOX], GL_QUADS, 0, position, rotation, UNIT_SCALE, image, bump);
}

void draw_dot3_capsule(const float position[3], const float rotation[12], const float sizes[3],
                       unsigned image, unsigned bump) {
    if (meshes[BUMP_CAPSULE].count) set_capsule_positions(sizes);
    draw_mesh(meshes[BUMP_CAPSULE], GL_QUAD_STRIP, CAPSULE_STRIP, position, rotation, UNIT_SCALE,
              image, bump);
}
