// The shader path's GPU meshes: one vertex buffer object and one element buffer object per
// mesh, drawn as indexed triangle lists with unsigned 16-bit indices, in one of three vertex
// layouts. An upload fills both buffers with static-draw usage and, when asked, keeps CPU
// copies of the positions, normals and indices (the static batch reads those every frame
// instead of GPU memory). A failed creation or mapping prints its message and leaves the
// buffer empty (both counts 0), so it draws nothing. A second upload into the same buffer
// reuses its names and replaces its contents. Main thread, GL context current.
#pragma once

#include <cstdint>
#include <vector>

// The vertex layouts: byte strides and field offsets.
enum vertex_layout_size {
    TEXTURED_STRIDE = 44, // position 0, normal 12, texture coordinate 24, tangent 32
    PLAIN_STRIDE = 24,    // position 0, normal 12
    COLORED_STRIDE = 28,  // position 0, normal 12, RGBA bytes 24
    NORMAL_OFFSET = 12,
    TEXCOORD_OFFSET = 24,
    COLOR_OFFSET = 24,
    TANGENT_OFFSET = 32,
};

// A kept vertex: position and normal, 28 bytes apart (the coloured layout's spacing).
struct kept_vertex {
    float position[3];
    float normal[3];
    float unused;
};
static_assert(sizeof(kept_vertex) == COLORED_STRIDE);

struct vertex_buffer {
    unsigned vertex_object = 0;  // GL buffer name, 0 = none yet
    unsigned element_object = 0; // GL buffer name, 0 = none yet
    int32_t vertex_count = 0;
    int32_t index_count = 0;
    std::vector<kept_vertex> vertex_copy; // empty unless kept
    std::vector<uint16_t> index_copy;     // empty unless kept
};

enum keep_copy_mode {
    NO_COPY = 0,
    KEEP_COPY = 1,
};

// Fills the buffer's GPU buffers from vertices (count records of stride bytes, position and
// normal first) and indices; keep is a keep_copy_mode.
void vertex_buffer_upload(vertex_buffer &buffer, const void *vertices, int stride, int vertex_count,
                          const uint16_t *indices, int index_count, int keep);

// Bind both buffers and set the client arrays of the layout; the textured form also points
// the current program's attribute "tangent" (when it has one) at the tangents.
void vertex_buffer_bind_textured(const vertex_buffer &buffer);
void vertex_buffer_bind_plain(const vertex_buffer &buffer);
void vertex_buffer_bind_colored(const vertex_buffer &buffer);
// Unbinds both buffers and switches the vertex, normal, texture-coordinate and colour arrays
// off.
void vertex_buffer_unbind();

// Deletes the GL buffers and the copies; the buffer is empty with names 0 afterwards.
void vertex_buffer_free(vertex_buffer &buffer);

// Four colour components in [0, 1] as RGBA bytes (component times 255.99, truncated);
// components outside [0, 1] count as the nearer end, NaN as 0.
void pack_color_rgba8(const float color[4], unsigned char out[4]);
