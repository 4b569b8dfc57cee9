// The shader path's meshes: their triangle soups, welding, tangents, shadow volumes, the
// buffers read back from the GL, and the static batch.
#include "core/base/vector_math.h"
#include "render/shader/draw_list_entry.h"
#include "render/shader/meshes.h"
#include "render/shader/vertex_buffer.h"
#include "render_test_support.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

vec3f position_of(const build_vertex &v) {
    return {v.position[0], v.position[1], v.position[2]};
}

// The cross product of the two edges leaving the first corner points to the side from which the
// corners run counter-clockwise. Its dot product with the first corner's stored normal is
// therefore positive when winding and normal agree. Neither factor is scaled to unit length here,
// so only the sign means anything.
float face_dot_normal(const build_vertex *t) {
    vec3f a = position_of(t[0]), b = position_of(t[1]), c = position_of(t[2]);
    vec3f e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
    vec3f n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    return n.x * t[0].normal[0] + n.y * t[0].normal[1] + n.z * t[0].normal[2];
}

struct soup_case {
    const char *name;
    std::vector<build_vertex> soup;
    int triangles;
    bool closed; // a shadow mesh of 12 T indices
};

std::vector<soup_case> soup_cases() {
    std::vector<soup_case> cases;
    for (int d = 1; d <= 4; ++d) {
        // Each depth splits every triangle into four: 8, 32, 128 and 512 for depths 1 to 4. The
        // ring below only doubles: 4, 8, 16 and 32. A capsule of depth 2 so has 32 + 2 * 8 = 48
        // triangles and a hemisphere 16 + 8 = 24.
        int sphere = 8 << (2 * (d - 1));
        int ring = 4 << (d - 1);
        cases.push_back({"sphere", sphere_soup(d), sphere, true});
        cases.push_back({"capsule", capsule_soup(d), sphere + 2 * ring, true});
        cases.push_back({"hemisphere", hemisphere_soup(d), sphere / 2 + ring, true});
    }
    cases.push_back({"box", box_soup(), 12, true});
    cases.push_back({"box grid", box_grid_soup(), 108, true});
    cases.push_back({"sky dome", sky_dome_soup(), 1152, false});
    return cases;
}

// The GL context must be current and size, in bytes, must lie within the buffer; otherwise the GL
// records an error and the vector keeps its zeros. The target is left unbound afterwards.
std::vector<unsigned char> read_buffer(GLenum target, unsigned name, size_t size) {
    std::vector<unsigned char> bytes(size);
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(size), bytes.data());
    glBindBuffer(target, 0);
    return bytes;
}

// The normal is the same for every corner, so only position and texture coordinates can keep two
// of them from welding.
build_vertex at(float x, float y, float z, float u = 0, float v = 0) {
    return {{x, y, z}, {0, 0, 1}, {u, v}};
}

// Two triangles whose second one's first corner lies offset away from the first's.
int welded_count(float offset, int flags) {
    // The corner (0, 1, 0) occurs twice and always welds, which leaves five vertices of the six.
    // The offset corner decides between five and four.
    build_vertex soup[6] = {at(0, 0, 0),      at(1, 0, 0), at(0, 1, 0),
                            at(offset, 0, 0), at(1, 1, 0), at(0, 1, 0)};
    vertex_buffer buffer;
    build_mesh(buffer, soup, 2, flags);
    int count = buffer.vertex_count;
    vertex_buffer_free(buffer);
    return count;
}

} // namespace

TEST(MeshSoups, HaveTheirTriangleCountsAndWindOutward) {
    for (const soup_case &c : soup_cases()) {
        // An assertion that stops the test, because the loop below indexes three vertices for each
        // expected triangle.
        ASSERT_EQ(static_cast<int>(c.soup.size()), 3 * c.triangles) << c.name;
        if (!c.closed) continue; // the sky is seen from inside
        for (int t = 0; t < c.triangles; ++t)
            EXPECT_GT(face_dot_normal(&c.soup[3 * t]), 0) << c.name << " triangle " << t;
    }
    EXPECT_EQ(sky_dome_soup().size(), 3456u);
}

TEST(MeshSoups, ASphereTriangleOnTheSeamTakesUAboveOne) {
    std::vector<build_vertex> soup = sphere_soup(3);
    bool above_one = false;
    for (size_t t = 0; t < soup.size(); t += 3) {
        // Triangles touching a pole are skipped, since the spread of their u says nothing about
        // the seam.
        bool at_pole = false; // where u has no meaning
        for (int k = 0; k < 3; ++k)
            at_pole = at_pole || std::fabs(soup[t + k].position[2]) > 0.999f;
        if (at_pole) continue;
        float lo = soup[t].uv[0], hi = lo;
        for (int k = 0; k < 3; ++k) {
            lo = std::fmin(lo, soup[t + k].uv[0]);
            hi = std::fmax(hi, soup[t + k].uv[0]);
            above_one = above_one || soup[t + k].uv[0] > 1;
        }
        // A triangle across the seam with u kept within 0 to 1 might run from 0.95 to 0.05, a
        // spread of 0.9. With the low corner raised to 1.05 the spread is 0.1.
        EXPECT_LE(hi - lo, 0.5f) << "triangle " << t / 3;
    }
    // The spread alone would also pass if no triangle reached the seam, so at least one raised u
    // has to be seen.
    EXPECT_TRUE(above_one);
}

class mesh_gl : public gl_window_test {};

TEST_F(mesh_gl, PositionsWeldAtASquaredDistanceOfExactlyTheTolerance) {
    // The largest offset whose square, in floats, is still within the tolerance.
    float d = std::sqrt(WELD_DISTANCE_SQ);
    while (d * d > WELD_DISTANCE_SQ) d = std::nextafter(d, 0.0f);
    // The square root may have been rounded either way. The loop above steps down while the square
    // is too large, this one up while the next float still fits, so d ends as the last float that
    // welds and its successor as the first that does not.
    while (std::nextafter(d, 1.0f) * std::nextafter(d, 1.0f) <= WELD_DISTANCE_SQ)
        d = std::nextafter(d, 1.0f);
    EXPECT_EQ(welded_count(d, WELD_NORMALS), 4);
    EXPECT_EQ(welded_count(std::nextafter(d, 1.0f), WELD_NORMALS), 5);
}

TEST_F(mesh_gl, TextureCoordinatesKeepVerticesApartOnlyUnderTheirFlag) {
    build_vertex soup[6] = {at(0, 0, 0, 0, 0), at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1),
                            at(0, 0, 0, 1, 0), at(1, 1, 0, 1, 1), at(0, 1, 0, 0, 1)};
    vertex_buffer buffer;
    // The corner at the origin comes with u 0 and with u 1, so it stays two vertices here and
    // becomes one under WELD_NORMALS.
    build_mesh(buffer, soup, 2, WELD_UVS);
    EXPECT_EQ(buffer.vertex_count, 5);
    // The same buffer is built a second time without being freed, so the new count has to replace
    // the old one and not add to it.
    build_mesh(buffer, soup, 2, WELD_NORMALS);
    EXPECT_EQ(buffer.vertex_count, 4);
    vertex_buffer_free(buffer);
}

TEST_F(mesh_gl, ATriangleWithoutUvAreaGivesNoTangentInsteadOfNaN) {
    // The first triangle's texture coordinates are all equal; the second's span the plane.
    build_vertex soup[6] = {at(0, 0, 0, 0.5f, 0.5f), at(1, 0, 0, 0.5f, 0.5f),
                            at(0, 1, 0, 0.5f, 0.5f), at(5, 0, 0, 0, 0),
                            at(6, 0, 0, 1, 0),       at(5, 1, 0, 0, 1)};
    vertex_buffer buffer;
    build_mesh(buffer, soup, 2, WELD_UVS);
    // No two corners agree in both position and texture coordinates, so all six survive in their
    // soup order. The read below and the split at i < 3 rely on that.
    ASSERT_EQ(buffer.vertex_count, 6);
    std::vector<unsigned char> bytes =
        read_buffer(GL_ARRAY_BUFFER, buffer.vertex_object, 6 * TEXTURED_STRIDE);
    for (int i = 0; i < 6; ++i) {
        float tangent[3];
        // Copied out byte by byte, as the offset into a byte vector carries no promise of float
        // alignment.
        std::memcpy(tangent, &bytes[i * TEXTURED_STRIDE + TANGENT_OFFSET], sizeof tangent);
        for (float t : tangent) EXPECT_TRUE(std::isfinite(t)) << "vertex " << i;
        float expected_x = i < 3 ? 0.0f : 1.0f; // along +s, which runs along +x
        EXPECT_FLOAT_EQ(tangent[0], expected_x) << "vertex " << i;
    }
    vertex_buffer_free(buffer);
}

TEST_F(mesh_gl, ClosedMeshesGiveTwelveShadowIndicesPerTriangle) {
    for (const soup_case &c : soup_cases()) {
        if (!c.closed) continue;
        // A mesh with a border reports it on stderr, so silence is the proof that every edge found
        // its neighbour.
        testing::internal::CaptureStderr();
        vertex_buffer shadow;
        build_mesh(shadow, c.soup.data(), c.triangles, SHADOW_VOLUME);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        // A triangle brings its own 3 indices, and each edge shared by two triangles brings 6
        // more. The box has 12 triangles and 18 edges: 36 + 108 = 144 = 12 * 12.
        EXPECT_EQ(shadow.index_count, 12 * c.triangles) << c.name;
        // Shadow vertices are not merged: every triangle keeps its own three, even where positions
        // coincide.
        EXPECT_EQ(shadow.vertex_count, 3 * c.triangles) << c.name;
        EXPECT_TRUE(shadow.vertex_copy.empty());
        vertex_buffer_free(shadow);
    }
}

TEST_F(mesh_gl, AnOpenSurfaceReportsItsBorderAndIsStillUploaded) {
    // Each edge is looked at once, from the corner of the lower welded index: here (0, 2).
    build_vertex soup[3] = {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)};
    testing::internal::CaptureStderr();
    vertex_buffer shadow;
    build_mesh(shadow, soup, 1, SHADOW_VOLUME);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Bug: create elementbuffer\nBug: 2 create elementbuffer\n");
    // Only the triangle itself is left, as its edges have no neighbour to be joined to.
    EXPECT_EQ(shadow.index_count, 3);
    vertex_buffer_free(shadow);
}

TEST_F(mesh_gl, TheBuffersHoldWhatTheCopiesKeep) {
    build_meshes();
    for (int kind = 0; kind < MESH_KIND_COUNT; ++kind) {
        for (int level = 0; level < MESH_LEVELS; ++level) {
            const mesh_pair *mesh = get_mesh(kind, level);
            // Not every kind has every level; the box, for one, has no level 1 and gives a null
            // pointer.
            if (!mesh) continue;
            const vertex_buffer &render = mesh->render;
            ASSERT_GT(render.vertex_count, 0);
            ASSERT_EQ(render.vertex_copy.size(), static_cast<size_t>(render.vertex_count));
            ASSERT_EQ(render.index_copy.size(), static_cast<size_t>(render.index_count));
            std::vector<unsigned char> vertices = read_buffer(
                GL_ARRAY_BUFFER, render.vertex_object, render.vertex_count * TEXTURED_STRIDE);
            // Only the first 24 bytes of each vertex are compared with the kept copy, stepping by
            // the full stride in the GL's data. What follows them in the vertex is not checked
            // here.
            for (int i = 0; i < render.vertex_count; ++i)
                ASSERT_EQ(std::memcmp(&vertices[i * TEXTURED_STRIDE], &render.vertex_copy[i], 24),
                          0)
                    << "kind " << kind << " level " << level << " vertex " << i;
            // Indices are two bytes each, hence the size of twice the count.
            std::vector<unsigned char> indices =
                read_buffer(GL_ELEMENT_ARRAY_BUFFER, render.element_object, render.index_count * 2);
            EXPECT_EQ(std::memcmp(indices.data(), render.index_copy.data(), indices.size()), 0);
            EXPECT_GT(mesh->shadow.index_count, 0);
        }
    }
    EXPECT_EQ(get_mesh(MESH_SPHERE, 0)->render.index_count, 24);
    EXPECT_EQ(get_mesh(MESH_BOX, 0)->render.index_count, 36);
    EXPECT_EQ(get_sky_dome_mesh()->index_count, 3456);
    EXPECT_EQ(get_mesh(MESH_BOX, 1), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    free_meshes();
    // After the meshes are freed the entry can still be fetched, but its buffer name is zero and
    // its copies are empty.
    EXPECT_EQ(get_mesh(MESH_SPHERE, 3)->render.vertex_object, 0u);
    EXPECT_TRUE(get_mesh(MESH_SPHERE, 3)->render.vertex_copy.empty());
}

TEST_F(mesh_gl, TheStaticBatchLeavesOutTheEntryPastItsCapacity) {
    build_meshes();
    const mesh_pair *sphere = get_mesh(MESH_SPHERE, 3);
    int per_entry = sphere->render.vertex_count;
    // Vertices and indices are each limited to the same capacity, so the scarcer of the two
    // decides how many whole entries fit.
    int fitting = std::min(STATIC_BATCH_CAPACITY / per_entry,
                           STATIC_BATCH_CAPACITY / sphere->render.index_count);
    // Two more than fit: one is skipped as translucent, and the last one finds no room.
    std::vector<draw_list_entry> entries(fitting + 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        draw_list_entry &e = entries[i];
        e = {};
        float scale = 2;
        // Elements 0, 4 and 8 are the diagonal of the 3x3 matrix, so this is a pure scaling by
        // two.
        e.rotation[0] = e.rotation[4] = e.rotation[8] = scale;
        e.position[0] = static_cast<float>(i);
        e.color[0] = 1;
        e.color[3] = 1;
        e.mesh = sphere;
    }
    entries[1].translucent = 1; // left out as well
    build_static_batch(entries.data(), static_cast<int>(entries.size()));
    const static_batch *batch = get_static_batch();
    EXPECT_EQ(batch->vertex_count, fitting * per_entry);
    EXPECT_EQ(batch->index_count, fitting * sphere->render.index_count);
    // The first vertex of the third entry (the second in the batch): turned, scaled and moved.
    const kept_vertex &kept = sphere->render.vertex_copy[0];
    float placed[3];
    // The second block of per_entry vertices belongs to entries[2], because entries[1] was
    // skipped. Its x position is 2, which is the + 2 expected below.
    std::memcpy(placed, &batch->vertices[per_entry * COLORED_STRIDE], sizeof placed);
    EXPECT_FLOAT_EQ(placed[0], 2 * kept.position[0] + 2);
    EXPECT_FLOAT_EQ(placed[2], 2 * kept.position[2]);
    // Each entry's indices are moved up by the vertices placed before it, here one sphere's worth.
    EXPECT_EQ(batch->indices[sphere->render.index_count], sphere->render.index_copy[0] + per_entry);
    EXPECT_EQ(batch->vertices[COLOR_OFFSET], 255);
    EXPECT_EQ(batch->vertices[COLOR_OFFSET + 1], 0);

    // An empty list must also clear what the last batch left behind.
    build_static_batch(nullptr, 0);
    EXPECT_EQ(get_static_batch()->vertex_count, 0);
    EXPECT_EQ(get_static_batch()->index_count, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    free_static_batch();
    free_meshes();
}

TEST(PackColorRgba8, ClampsEachComponentIntoItsByte) {
    // 0.5 * 255 is 127.5 and gives 127, while 0.999 * 255 is about 254.7 and gives 255, so the
    // result is the nearest byte with this tie going down. The second row holds values outside the
    // range and a NaN, which becomes 0.
    struct row {
        float in[4];
        unsigned char out[4];
    } rows[] = {
        {{0, 0.5f, 1, 0.999f}, {0, 127, 255, 255}},
        {{-0.5f, 2, 1.0001f, NAN}, {0, 255, 255, 0}},
    };
    for (const row &r : rows) {
        unsigned char out[4];
        pack_color_rgba8(r.in, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], r.out[i]) << i;
    }
}
