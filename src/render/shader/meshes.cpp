/*
 * Builds the triangle meshes for the shader path on the CPU and uploads them: spheres, capsules,
 * hemispheres, two boxes and a sky dome. A soup function writes loose triangles, three
 * build_vertex each with position, normal and texture coordinates. build_mesh then turns the soup
 * into a welded, indexed render form with tangents, or into a shadow form with unshared corners
 * and a quad on each edge. The results sit in file-level objects that get_mesh, get_sky_dome_mesh
 * and get_static_batch hand out by pointer. build_static_batch copies from the CPU-side data kept
 * with the render meshes, so build_meshes has to run before it.
 */
#include "render/shader/meshes.h"

#include "core/base/vector_math.h"
#include "render/shader/draw_list_entry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Level i holds the mesh built at subdivision depth i + 1. Callers get pointers into these arrays,
// so the objects stay in place for the whole run and only their contents are built and freed.
mesh_pair sphere_meshes[MESH_LEVELS];
mesh_pair capsule_meshes[MESH_LEVELS];
mesh_pair hemisphere_meshes[MESH_LEVELS];
mesh_pair box_mesh;
mesh_pair box_grid_mesh;
vertex_buffer sky_dome_mesh;
static_batch batch;

// Scales atan2's range of -pi to pi to -0.5 to 0.5, one full texture repeat around the axis.
constexpr float INV_TWO_PI = 0.15915494f;
constexpr float INV_PI = 0.31830987f;
constexpr float QUARTER_TURN = 1.5707964f;
constexpr float FULL_TURN = 6.2831855f;
// A UV triangle whose determinant is this small has no usable tangent direction.
constexpr float DEGENERATE_UV_DET = 1e-12f;

// The build flags of each mesh.
constexpr int SPHERE_FLAGS = WELD_UVS;
// Normals need no comparison here: where a cap meets the wall, both have the same horizontal
// normal.
constexpr int CAPSULE_FLAGS = WELD_UVS;
// The rim of the dome and the rim of the flat base share positions but not normals, so comparing
// normals keeps the edge between them sharp.
constexpr int HEMISPHERE_FLAGS = WELD_NORMALS;
// Each corner position belongs to three faces with different normals. Comparing normals leaves 24
// vertices for the plain box instead of 8, which keeps the faces flat shaded.
constexpr int BOX_FLAGS = WELD_NORMALS;
constexpr int SKY_FLAGS = SKY_MESH | WELD_UVS; // 130

// Sky dome: 12 rings of 48 cells.
constexpr int SKY_RINGS = 12;
constexpr int SKY_CELLS = 48;
constexpr float SKY_RING_STEP = 0.24166098f;
constexpr float SKY_CELL_STEP = 0.1308997f; // 2 pi / 48
constexpr float GRID_STEP = 0.33333334f;
constexpr int GRID_CELLS = 3;

// The textured layout's vertex, as uploaded.
struct textured_vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[3];
};
// The vertices are uploaded as raw bytes with this stride, so a field added to the struct without
// changing the constant has to stop the build. The same holds for the two layouts below.
static_assert(sizeof(textured_vertex) == TEXTURED_STRIDE);

struct plain_vertex {
    float position[3];
    float normal[3];
};
static_assert(sizeof(plain_vertex) == PLAIN_STRIDE);

struct colored_vertex {
    float position[3];
    float normal[3];
    unsigned char color[4];
};
static_assert(sizeof(colored_vertex) == COLORED_STRIDE);

vec3f vec(const float v[3]) {
    return {v[0], v[1], v[2]};
}
float distance_sq(const float a[3], const float b[3]) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

build_vertex make_vertex(vec3f position, vec3f normal) {
    return {{position.x, position.y, position.z}, {normal.x, normal.y, normal.z}, {0, 0}};
}

// Splits a unit-sphere triangle into four at its edge midpoints, pushed out to the sphere, until
// depth reaches 1. Depth 1 writes the triangle itself, depth 2 writes 4 and depth 3 writes 16. The
// offset is added only when a corner is written: the midpoints must be normalised about the
// origin, and the unshifted corner serves as the normal.
void subdivide_sphere_triangle(vec3f a, vec3f b, vec3f c, int depth, vec3f offset,
                               std::vector<build_vertex> &out) {
    if (depth <= 1) {
        for (vec3f corner : {a, b, c})
            out.push_back(make_vertex(vec3f_add(corner, offset), corner));
        return;
    }
    vec3f ab = fvec3_normalized(vec3f_add(a, b));
    vec3f bc = fvec3_normalized(vec3f_add(b, c));
    vec3f ca = fvec3_normalized(vec3f_add(c, a));
    // The three corner triangles and the middle one keep the parent's winding, so the outward
    // direction set by octant_corners survives all levels.
    subdivide_sphere_triangle(a, ab, ca, depth - 1, offset, out);
    subdivide_sphere_triangle(ab, b, bc, depth - 1, offset, out);
    subdivide_sphere_triangle(bc, c, ca, depth - 1, offset, out);
    subdivide_sphere_triangle(ca, ab, bc, depth - 1, offset, out);
}

// The octahedron's triangle of octant i (0..7), wound outward.
void octant_corners(int i, vec3f corners[3]) {
    // Bits 0, 1 and 2 of i mirror x, y and z. Octants 0 to 3 are therefore the upper half, which
    // hemisphere_soup and capsule_soup rely on.
    float sx = (i & 1) ? -1.0f : 1.0f;
    float sy = (i & 2) ? -1.0f : 1.0f;
    float sz = (i & 4) ? -1.0f : 1.0f;
    corners[0] = {sx, 0, 0};
    corners[1] = {0, sy, 0};
    corners[2] = {0, 0, sz};
    // Mirroring an odd number of axes reverses the winding. That happens for 1, 2 and 4 (one axis)
    // and 7 (three), so two corners are swapped back.
    if (i == 1 || i == 2 || i == 4 || i == 7) std::swap(corners[1], corners[2]);
}

// Octants first to last (exclusive), subdivided to depth; offset_of gives each one's offset.
template <class Offset>
void add_octants(int first, int last, int depth, Offset offset_of, std::vector<build_vertex> &out) {
    for (int i = first; i < last; ++i) {
        vec3f c[3];
        octant_corners(i, c);
        subdivide_sphere_triangle(c[0], c[1], c[2], depth, offset_of(i), out);
    }
}

// The number of edges around the equator of the subdivided octahedron: four octant edges, each
// halved depth - 1 times, so 4, 8, 16 for depths 1, 2, 3. The capsule's wall and the hemisphere's
// base must use this count, or their rims would not meet the dome edge for edge and the shadow
// form would find no partner for those edges.
int ring_segments(int depth) {
    return 4 << (depth - 1);
}

float horizontal(const build_vertex &v) {
    return std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1]);
}

// u is the angle around z and v the elevation, both scaled to 0 to 1. The point (1, 0, 0) gets
// atan2(-1, -0) = -pi/2, so u = 0.5 + 0.25 = 0.75 and v = 0.5; the top (0, 0, 1) gets v = 1. u
// jumps between 0 and 1 where x = 0 and y is positive, which fix_uv_seams repairs.
void map_latitude_longitude(build_vertex &v) {
    float x = v.position[0], y = v.position[1], z = v.position[2];
    v.uv[0] = 0.5f - std::atan2(-x, -y) * INV_TWO_PI;
    v.uv[1] = std::atan2(z, horizontal(v)) * INV_PI + 0.5f;
}

// Here u runs along the axis and v around it. The elevation is taken from the shifted position, so
// the top (0, 0, 2) gives u = 0 and the upper rim (1, 0, 1), at 45 degrees, gives u = 1 - 0.75 =
// 0.25; the wall takes the middle half of the texture.
void map_capsule(build_vertex &v) {
    float x = v.position[0], y = v.position[1], z = v.position[2];
    v.uv[0] = 1 - (std::atan2(z, horizontal(v)) * INV_PI + 0.5f);
    v.uv[1] = 0.25f - std::atan2(x, y) * INV_TWO_PI;
}

// The dome's v runs from 0.5 at the rim to 1 at the top. The whole flat base lies at z = 0 and so
// has v = 0.5; its triangles span no texture area and add nothing in compute_tangents.
void map_hemisphere(build_vertex &v) {
    float x = v.position[0], y = v.position[1], z = v.position[2];
    v.uv[0] = -std::atan2(x, y) * INV_TWO_PI;
    v.uv[1] = std::atan2(z, horizontal(v)) * INV_PI + 0.5f;
}

// Projects the direction onto a disc in the texture: straight up or down gives k = 0 and the
// centre (0.5, 0.5), the horizon gives k = 1 and the rim, for example (1, 0.5) for the direction
// (1, 0, 0).
void map_polar(build_vertex &v) {
    vec3f n = fvec3_normalized(vec(v.position));
    float k = 1 - std::fabs(n.z);
    v.uv[0] = (n.x * k + 1) / 2;
    v.uv[1] = (n.y * k + 1) / 2;
}

template <class Mapping> void map_all(std::vector<build_vertex> &soup, Mapping mapping) {
    for (build_vertex &v : soup) mapping(v);
}

// Within each triangle, a coordinate pair more than half a repeat apart gets 1 added to the
// smaller value: the texture repeats, so the triangle samples across the seam, not back.
void fix_uv_seams(std::vector<build_vertex> &soup) {
    static const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (size_t t = 0; t + 2 < soup.size(); t += 3) {
        for (int axis = 0; axis < 2; ++axis) {
            for (const auto &pair : pairs) {
                float &a = soup[t + pair[0]].uv[axis];
                float &b = soup[t + pair[1]].uv[axis];
                // With u values 0.02, 0.95 and 0.04, the first pair raises 0.02 to 1.02, the
                // second raises 0.04 to 1.04, and the third is then close enough. The references
                // write straight into the soup, so later pairs see the raised values.
                if (std::fabs(a - b) > 0.5f) (a < b ? a : b) += 1;
            }
        }
    }
}

// Render form, step 1: the index of the first welded vertex that v may share, or a new one.
uint16_t weld(std::vector<build_vertex> &welded, const build_vertex &v, int flags) {
    // A linear search over all vertices so far, so the cost grows with the square of the mesh
    // size. The first match wins, and its normal and texture coordinates stand for all corners
    // welded to it. Indices are 16 bits wide, so a mesh may hold at most 65536 welded vertices.
    for (size_t i = 0; i < welded.size(); ++i) {
        const build_vertex &w = welded[i];
        if (distance_sq(w.position, v.position) > WELD_DISTANCE_SQ) continue;
        if ((flags & WELD_NORMALS) && distance_sq(w.normal, v.normal) > WELD_DISTANCE_SQ) continue;
        // Texture coordinates must be equal, not just near. Corners on either side of a seam, with
        // u and u + 1 after fix_uv_seams, stay separate vertices.
        if ((flags & WELD_UVS) && (w.uv[0] != v.uv[0] || w.uv[1] != v.uv[1])) continue;
        return static_cast<uint16_t>(i);
    }
    welded.push_back(v);
    return static_cast<uint16_t>(welded.size() - 1);
}

// Each vertex's tangent: the sum of its triangles' s directions, made orthogonal to its
// normal and normalised. A triangle whose texture coordinates span no area adds nothing.
void compute_tangents(const std::vector<build_vertex> &welded, const std::vector<uint16_t> &indices,
                      std::vector<textured_vertex> &out) {
    std::vector<vec3f> sums(welded.size(), vec3f{0, 0, 0});
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const build_vertex &v1 = welded[indices[t]];
        const build_vertex &v2 = welded[indices[t + 1]];
        const build_vertex &v3 = welded[indices[t + 2]];
        vec3f e1 = vec3f_sub(vec(v2.position), vec(v1.position));
        vec3f e2 = vec3f_sub(vec(v3.position), vec(v1.position));
        // Solves for the direction in which s grows across the triangle. With texture coordinates
        // (0, 0), (1, 0), (0, 1) the determinant is 1 and the direction is simply e1.
        float s1 = v2.uv[0] - v1.uv[0], t1 = v2.uv[1] - v1.uv[1];
        float s2 = v3.uv[0] - v1.uv[0], t2 = v3.uv[1] - v1.uv[1];
        float det = s1 * t2 - s2 * t1;
        // Written as a negated comparison so that a NaN determinant is skipped too; it would
        // otherwise spoil the sums of all three vertices.
        if (!(std::fabs(det) >= DEGENERATE_UV_DET)) continue;
        float r = 1 / det;
        vec3f direction = {(t2 * e1.x - t1 * e2.x) * r, (t2 * e1.y - t1 * e2.y) * r,
                           (t2 * e1.z - t1 * e2.z) * r};
        for (int k = 0; k < 3; ++k)
            sums[indices[t + k]] = vec3f_add(sums[indices[t + k]], direction);
    }
    for (size_t i = 0; i < welded.size(); ++i) {
        vec3f n = vec(welded[i].normal);
        vec3f s = sums[i];
        // Taking away the part of the sum that lies along the unit normal leaves a vector in the
        // surface plane.
        float d = vec3f_dot(n, s);
        vec3f tangent = fvec3_normalized({s.x - n.x * d, s.y - n.y * d, s.z - n.z * d});
        std::memcpy(out[i].tangent, &tangent, sizeof out[i].tangent);
    }
}

void build_render_mesh(vertex_buffer &target, const build_vertex *soup, int triangle_count,
                       int flags) {
    std::vector<build_vertex> welded;
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(triangle_count) * 3);
    // One index per soup corner, in soup order, so each triangle keeps its place and its winding.
    for (int i = 0; i < triangle_count * 3; ++i) indices.push_back(weld(welded, soup[i], flags));
    std::vector<textured_vertex> out(welded.size());
    for (size_t i = 0; i < welded.size(); ++i) {
        std::memcpy(out[i].position, welded[i].position, sizeof out[i].position);
        std::memcpy(out[i].normal, welded[i].normal, sizeof out[i].normal);
        std::memcpy(out[i].uv, welded[i].uv, sizeof out[i].uv);
    }
    compute_tangents(welded, indices, out);
    // The CPU copy kept here is what append_entry reads when it builds the static batch.
    vertex_buffer_upload(target, out.data(), TEXTURED_STRIDE, static_cast<int>(out.size()),
                         indices.data(), static_cast<int>(indices.size()), KEEP_COPY);
}

// The triangle (other than k) holding the directed edge first -> second (welded indices):
// its number and the corners of first and second, when exactly one holds it.
struct edge_match {
    // The other fields mean something only when count is 1: at 0 they stay -1, and with several
    // matches they describe the last one found.
    int count = 0;
    int triangle = -1;
    int first_corner = -1, second_corner = -1;
};

edge_match find_opposite_edge(const std::vector<uint16_t> &welded, int triangle_count, int k,
                              uint16_t first, uint16_t second) {
    // The triangle's own edges in winding order, each as start corner and end corner.
    static const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
    edge_match match;
    for (int m = 0; m < triangle_count; ++m) {
        if (m == k) continue;
        for (const auto &edge : edges) {
            if (welded[3 * m + edge[0]] != first || welded[3 * m + edge[1]] != second) continue;
            ++match.count;
            match.triangle = m;
            match.first_corner = edge[0];
            match.second_corner = edge[1];
        }
    }
    return match;
}

// Writes a vertex for each soup corner, then the faces, then a quad joining the two faces at each
// edge. The quads have no area as built, since both sides lie at the same positions; they open up
// only when the vertices of the two faces are moved apart. The mesh must be closed and
// consistently wound. A closed mesh of T triangles has 3T/2 edges at 6 indices each, plus 3T for
// the faces, hence 12T: the plain box gives 36 + 108 = 144.
void build_shadow_mesh(vertex_buffer &target, const build_vertex *soup, int triangle_count) {
    int n = triangle_count * 3;
    std::vector<build_vertex> positions;
    std::vector<uint16_t> welded(n);
    // With no flags only positions count, so faces that differ in normal or texture coordinates
    // still connect. The result serves only to find neighbours; the uploaded vertices stay
    // unshared.
    for (int i = 0; i < n; ++i) welded[i] = weld(positions, soup[i], 0);
    std::vector<plain_vertex> out(n);
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(triangle_count) * 12);
    for (int k = 0; k < triangle_count; ++k) {
        vec3f p1 = vec(soup[3 * k].position), p2 = vec(soup[3 * k + 1].position),
              p3 = vec(soup[3 * k + 2].position);
        // All three corners take the normal of their face, so corners of neighbouring faces at one
        // position can be told apart by normal.
        vec3f normal = vec3f_cross(vec3f_sub(p2, p1), fvec3_normalized(vec3f_sub(p3, p1)));
        for (int c = 0; c < 3; ++c) {
            std::memcpy(out[3 * k + c].position, soup[3 * k + c].position, sizeof(float) * 3);
            std::memcpy(out[3 * k + c].normal, &normal, sizeof(float) * 3);
        }
    }
    for (int i = 0; i < n; ++i) indices.push_back(static_cast<uint16_t>(i));
    // These are the triangle's edges run backwards. In a consistently wound mesh the neighbour
    // runs the same edge in this direction, which is what find_opposite_edge looks for.
    static const int pairs[3][2] = {{0, 2}, {1, 0}, {2, 1}};
    for (int k = 0; k < triangle_count; ++k) {
        for (const auto &pair : pairs) {
            uint16_t first = welded[3 * k + pair[0]], second = welded[3 * k + pair[1]];
            // Both triangles of an edge reach this point, one with the pair (a, b) and the other
            // with (b, a). Taking only the ascending pair writes each quad once; an edge whose two
            // ends welded together is dropped as well.
            if (first >= second) continue;
            edge_match other = find_opposite_edge(welded, triangle_count, k, first, second);
            // An edge with no neighbour or with several gets no quad. Building goes on, and the
            // size check after the loop reports the shortfall as well.
            if (other.count != 1) {
                std::fputs("Bug: create elementbuffer\n", stderr);
                continue;
            }
            auto this_first = static_cast<uint16_t>(3 * k + pair[0]);
            auto this_second = static_cast<uint16_t>(3 * k + pair[1]);
            auto other_second = static_cast<uint16_t>(3 * other.triangle + other.second_corner);
            auto other_first = static_cast<uint16_t>(3 * other.triangle + other.first_corner);
            // Two triangles around the quad: this face's edge, then back along the neighbour's
            // copy of it.
            indices.insert(indices.end(), {this_first, this_second, other_second, other_second,
                                           other_first, this_first});
        }
    }
    if (indices.size() != static_cast<size_t>(triangle_count) * 12)
        std::fputs("Bug: 2 create elementbuffer\n", stderr);
    vertex_buffer_upload(target, out.data(), PLAIN_STRIDE, n, indices.data(),
                         static_cast<int>(indices.size()), NO_COPY);
}

int triangles_of(const std::vector<build_vertex> &soup) {
    return static_cast<int>(soup.size() / 3);
}

// Both forms come from the same soup, so the shadow form matches the rendered shape triangle for
// triangle.
void build_pair(mesh_pair &pair, const std::vector<build_vertex> &soup, int flags) {
    build_mesh(pair.render, soup.data(), triangles_of(soup), flags);
    build_mesh(pair.shadow, soup.data(), triangles_of(soup), SHADOW_VOLUME);
}

// Walks from A along AB and then along BC: (0, 0) gives A, (1, 0) gives B, (1, 1) gives C and (0,
// 1) the fourth corner of the parallelogram.
vec3f box_corner(vec3f a, vec3f b, vec3f c, float along_ab, float along_bc) {
    return {a.x + along_ab * (b.x - a.x) + along_bc * (c.x - b.x),
            a.y + along_ab * (b.y - a.y) + along_bc * (c.y - b.y),
            a.z + along_ab * (b.z - a.z) + along_bc * (c.z - b.z)};
}

// The cube's faces: normal, then the corners A to D with their texture coordinates.
struct box_face {
    float normal[3];
    float corner[4][3];
    float uv[4][2];
};
// The corners run counterclockwise seen from outside, so the triangles 0 1 2 and 2 3 0 face
// outward. D must equal A + C - B in both position and texture coordinates, because face_vertex
// derives it from the other three while face_corner reads it directly.
const box_face box_faces[] = {
    {{0, 0, 1},
     {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
     {{0, 0}, {0.8f, 0}, {0.8f, 0.25f}, {0, 0.25f}}},
    {{0, 0, -1},
     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
     {{0, 0.75f}, {0, 0.5f}, {0.8f, 0.5f}, {0.8f, 0.75f}}},
    {{0, 1, 0},
     {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
     {{0, 0.5f}, {0, 0.25f}, {0.8f, 0.25f}, {0.8f, 0.5f}}},
    {{0, -1, 0},
     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
     {{0, 0.75f}, {0.8f, 0.75f}, {0.8f, 1}, {0, 1}}},
    {{1, 0, 0},
     {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
     {{1, 0.2f}, {1, 0}, {0.8f, 0}, {0.8f, 0.2f}}},
    {{-1, 0, 0},
     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
     {{0.8f, 0.4f}, {1, 0.4f}, {1, 0.2f}, {0.8f, 0.2f}}},
};

build_vertex face_vertex(const box_face &face, float along_ab, float along_bc) {
    vec3f a = vec(face.corner[0]), b = vec(face.corner[1]), c = vec(face.corner[2]);
    build_vertex v = make_vertex(box_corner(a, b, c, along_ab, along_bc), vec(face.normal));
    for (int i = 0; i < 2; ++i)
        v.uv[i] = face.uv[0][i] + along_ab * (face.uv[1][i] - face.uv[0][i]) +
                  along_bc * (face.uv[2][i] - face.uv[1][i]);
    return v;
}

build_vertex face_corner(const box_face &face, int corner) {
    build_vertex v = make_vertex(vec(face.corner[corner]), vec(face.normal));
    v.uv[0] = face.uv[corner][0];
    v.uv[1] = face.uv[corner][1];
    return v;
}

colored_vertex place_vertex(const draw_list_entry &entry, const kept_vertex &kept,
                            const unsigned char color[4]) {
    colored_vertex out;
    for (int r = 0; r < 3; ++r) {
        // The rotation is stored row by row, three floats to a row. The normal gets the rotation
        // but not the translation.
        const float *row = entry.rotation + 3 * r;
        out.position[r] = row[0] * kept.position[0] + row[1] * kept.position[1] +
                          row[2] * kept.position[2] + entry.position[r];
        out.normal[r] = row[0] * kept.normal[0] + row[1] * kept.normal[1] + row[2] * kept.normal[2];
    }
    std::memcpy(out.color, color, 4);
    return out;
}

void append_entry(const draw_list_entry &entry) {
    const vertex_buffer &mesh = entry.mesh->render;
    // Must be taken before the loop below advances vertex_count. Mesh indices start at 0, so with
    // 24 vertices already in the batch, index 5 becomes 29. The caller has checked that the entry
    // fits; nothing here tests the capacity.
    auto base = static_cast<uint16_t>(batch.vertex_count);
    unsigned char color[4];
    pack_color_rgba8(entry.color, color);
    for (const kept_vertex &kept : mesh.vertex_copy) {
        colored_vertex v = place_vertex(entry, kept, color);
        std::memcpy(&batch.vertices[static_cast<size_t>(batch.vertex_count++) * COLORED_STRIDE], &v,
                    sizeof v);
    }
    for (uint16_t index : mesh.index_copy)
        batch.indices[batch.index_count++] = static_cast<uint16_t>(index + base);
}

} // namespace

void build_mesh(vertex_buffer &target, const build_vertex *soup, int triangle_count, int flags) {
    // SHADOW_VOLUME is compared as a whole value, not tested as a bit, so it can't be combined
    // with the weld flags.
    if (flags == SHADOW_VOLUME)
        build_shadow_mesh(target, soup, triangle_count);
    else
        build_render_mesh(target, soup, triangle_count, flags);
}

mesh_pair *get_mesh(int kind, int level) {
    // Meshes without levels accept only level 0. An out-of-range level or an unknown kind gives
    // null, which callers must check.
    bool leveled = kind == MESH_SPHERE || kind == MESH_CAPSULE || kind == MESH_HEMISPHERE;
    if (level < 0 || level >= (leveled ? MESH_LEVELS : 1)) return nullptr;
    switch (kind) {
    case MESH_SPHERE:
        return &sphere_meshes[level];
    case MESH_CAPSULE:
        return &capsule_meshes[level];
    case MESH_HEMISPHERE:
        return &hemisphere_meshes[level];
    case MESH_BOX:
        return &box_mesh;
    case MESH_BOX_GRID:
        return &box_grid_mesh;
    default:
        return nullptr;
    }
}

vertex_buffer *get_sky_dome_mesh() {
    return &sky_dome_mesh;
}

std::vector<build_vertex> sphere_soup(int depth) {
    std::vector<build_vertex> soup;
    add_octants(
        0, 8, depth,
        [](int) {
            return vec3f{0, 0, 0};
        },
        soup);
    map_all(soup, map_latitude_longitude);
    fix_uv_seams(soup);
    return soup;
}

std::vector<build_vertex> capsule_soup(int depth) {
    std::vector<build_vertex> soup;
    add_octants(
        0, 8, depth,
        [](int i) {
            // Octants 0 to 3 form the upper cap, moved to z = 1, and the others the lower cap at z
            // = -1. The wall fills the gap, giving a capsule of radius 1 that reaches from z = -2
            // to 2.
            return vec3f{0, 0, i < 4 ? 1.0f : -1.0f};
        },
        soup);
    int n = ring_segments(depth);
    float s = FULL_TURN / static_cast<float>(n);
    // The negated sine makes growing t run clockwise seen from above. With the corner order used
    // below, top edge first and then down, the wall faces outward.
    auto point = [](float t, float h) {
        return make_vertex({std::cos(t), -std::sin(t), h}, {std::cos(t), -std::sin(t), 0});
    };
    for (int k = 0; k < n; ++k) {
        float t0 = QUARTER_TURN + static_cast<float>(k + 1) * s, t1 = t0 + s;
        soup.insert(soup.end(), {point(t0, 1), point(t1, 1), point(t1, -1), point(t1, -1),
                                 point(t0, -1), point(t0, 1)});
    }
    map_all(soup, map_capsule);
    fix_uv_seams(soup);
    return soup;
}

std::vector<build_vertex> hemisphere_soup(int depth) {
    std::vector<build_vertex> soup;
    add_octants(
        0, 4, depth,
        [](int) {
            return vec3f{0, 0, 0};
        },
        soup);
    int n = ring_segments(depth);
    float s = FULL_TURN / static_cast<float>(n);
    vec3f down = {0, 0, -1};
    for (int k = 0; k < n; ++k) {
        float t0 = static_cast<float>(k + 1) * s, t1 = t0 + s;
        // Rim points running clockwise from above are counterclockwise from below, so the base
        // faces down like its normal and closes the dome for the shadow form.
        soup.insert(soup.end(), {make_vertex({std::cos(t0), -std::sin(t0), 0}, down),
                                 make_vertex({std::cos(t1), -std::sin(t1), 0}, down),
                                 make_vertex({0, 0, 0}, down)});
    }
    map_all(soup, map_hemisphere);
    return soup;
}

std::vector<build_vertex> box_soup() {
    std::vector<build_vertex> soup;
    for (const box_face &face : box_faces)
        for (int corner : {0, 1, 2, 2, 3, 0}) soup.push_back(face_corner(face, corner));
    return soup;
}

std::vector<build_vertex> box_grid_soup() {
    std::vector<build_vertex> soup;
    for (const box_face &face : box_faces) {
        for (int i = 0; i < GRID_CELLS; ++i) {
            for (int j = 0; j < GRID_CELLS; ++j) {
                // i steps along BC and j along AB, each in thirds, giving 9 cells and 18 triangles
                // per face, 108 for the cube.
                float a = static_cast<float>(i) * GRID_STEP, a2 = a + GRID_STEP;
                float c = static_cast<float>(j) * GRID_STEP, c2 = c + GRID_STEP;
                soup.insert(soup.end(), {face_vertex(face, c, a), face_vertex(face, c2, a),
                                         face_vertex(face, c2, a2), face_vertex(face, c2, a2),
                                         face_vertex(face, c, a2), face_vertex(face, c, a)});
            }
        }
    }
    return soup;
}

std::vector<build_vertex> sky_dome_soup() {
    auto point = [](int i, int j) {
        float r = SKY_RING_STEP * static_cast<float>(i), f = SKY_CELL_STEP * static_cast<float>(j);
        // The point lies on the unit sphere at elevation r and heading f, so it serves as its own
        // outward normal.
        vec3f p = {std::cos(r) * std::cos(f), std::cos(r) * std::sin(f), std::sin(r)};
        return make_vertex(p, p);
    };
    std::vector<build_vertex> soup;
    for (int i = 0; i < SKY_RINGS; ++i)
        for (int j = 0; j < SKY_CELLS; ++j)
            soup.insert(soup.end(), {point(i, j), point(i, j + 1), point(i + 1, j + 1),
                                     point(i + 1, j + 1), point(i + 1, j), point(i, j)});
    map_all(soup, map_polar);
    fix_uv_seams(soup);
    return soup;
}

void build_sphere_meshes() {
    // Depth 1 is the bare octahedron with 8 triangles, and each further level has four times as
    // many.
    for (int d = 1; d <= MESH_LEVELS; ++d)
        build_pair(sphere_meshes[d - 1], sphere_soup(d), SPHERE_FLAGS);
}

void build_capsule_meshes() {
    for (int d = 1; d <= MESH_LEVELS; ++d)
        build_pair(capsule_meshes[d - 1], capsule_soup(d), CAPSULE_FLAGS);
}

void build_hemisphere_meshes() {
    for (int d = 1; d <= MESH_LEVELS; ++d)
        build_pair(hemisphere_meshes[d - 1], hemisphere_soup(d), HEMISPHERE_FLAGS);
}

void build_box_meshes() {
    build_pair(box_mesh, box_soup(), BOX_FLAGS);
    build_pair(box_grid_mesh, box_grid_soup(), BOX_FLAGS);
}

// The dome gets a render form only; it has no shadow mesh.
void build_sky_dome_mesh() {
    std::vector<build_vertex> soup = sky_dome_soup();
    build_mesh(sky_dome_mesh, soup.data(), triangles_of(soup), SKY_FLAGS);
}

void build_meshes() {
    build_sphere_meshes();
    build_box_meshes();
    build_capsule_meshes();
    build_hemisphere_meshes();
    build_sky_dome_mesh();
}

void free_meshes() {
    for (mesh_pair *levels : {sphere_meshes, capsule_meshes, hemisphere_meshes})
        for (int i = 0; i < MESH_LEVELS; ++i) {
            vertex_buffer_free(levels[i].render);
            vertex_buffer_free(levels[i].shadow);
        }
    for (mesh_pair *pair : {&box_mesh, &box_grid_mesh}) {
        vertex_buffer_free(pair->render);
        vertex_buffer_free(pair->shadow);
    }
    vertex_buffer_free(sky_dome_mesh);
}

// Rebuilds the batch from the start, dropping earlier contents. Both arrays are sized to full
// capacity first because append_entry writes by position and never grows them.
void build_static_batch(const draw_list_entry *entries, int count) {
    batch.index_count = 0;
    batch.vertex_count = 0;
    batch.indices.resize(STATIC_BATCH_CAPACITY);
    batch.vertices.resize(static_cast<size_t>(STATIC_BATCH_CAPACITY) * COLORED_STRIDE);
    for (int i = 0; i < count; ++i) {
        const draw_list_entry &entry = entries[i];
        // Translucent entries are left out, as are those without a mesh or without kept vertices,
        // which have nothing to copy.
        if (entry.translucent || !entry.mesh || entry.mesh->render.vertex_copy.empty()) continue;
        const vertex_buffer &mesh = entry.mesh->render;
        // Vertices and indices are each held to the capacity. An entry that fits in neither or
        // only one is skipped whole, and the loop goes on, so a smaller entry later in the list
        // may still get in.
        if (batch.vertex_count + static_cast<int>(mesh.vertex_copy.size()) >
                STATIC_BATCH_CAPACITY ||
            batch.index_count + static_cast<int>(mesh.index_copy.size()) > STATIC_BATCH_CAPACITY)
            continue;
        append_entry(entry);
    }
    vertex_buffer_upload(batch.buffer, batch.vertices.data(), COLORED_STRIDE, batch.vertex_count,
                         batch.indices.data(), batch.index_count, NO_COPY);
}

const static_batch *get_static_batch() {
    return &batch;
}

// Pointers from get_static_batch stay valid and then show zero counts. build_static_batch sizes
// the arrays again, so the batch can be rebuilt afterwards.
void free_static_batch() {
    vertex_buffer_free(batch.buffer);
    batch.index_count = 0;
    batch.vertex_count = 0;
    batch.indices = {};
    batch.vertices = {};
}
