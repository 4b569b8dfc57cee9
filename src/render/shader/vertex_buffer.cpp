/*
 * Puts meshes into GL buffer objects, points the client arrays at them and releases them. An
 * upload stores the counts, fills the vertex buffer and then the element buffer, and sets both
 * counts back to 0 if either fails. The three bind functions share the buffer binding and the
 * position and normal setup, then switch the remaining arrays for their layout. Draw between a
 * bind and vertex_buffer_unbind, because the client arrays are global GL state.
 */
#include "render/shader/vertex_buffer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char *const CREATE_FAILED = "Failed to create vertex buffer\n";
const char *const LOCK_FAILED = "Failed to lock vertex buffer\n";

// Generates the name when there is none yet, allocates size bytes of static storage and copies
// data in through a write-only mapping. 0, or 1 after printing what failed.
int fill_buffer(GLenum target, unsigned &name, const void *data, size_t size) {
    if (name == 0) glGenBuffers(1, &name);
    if (name == 0) {
        std::fputs(CREATE_FAILED, stderr);
        std::fputs(LOCK_FAILED, stderr);
        return 1;
    }
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    // A size of 0 skips the mapping and succeeds with an empty store; data is not read then.
    void *mapped = size ? glMapBuffer(target, GL_WRITE_ONLY) : nullptr;
    // The name survives a failed mapping, so a later upload can reuse it and vertex_buffer_free
    // still deletes it.
    if (size && !mapped) {
        glBindBuffer(target, 0);
        std::fputs(LOCK_FAILED, stderr);
        return 1;
    }
    if (mapped) {
        std::memcpy(mapped, data, size);
        glUnmapBuffer(target);
    }
    glBindBuffer(target, 0);
    return 0;
}

// Takes the first 24 bytes of each record, so stride must be at least 24; with a stride of 44,
// vertex 2 is read from byte 88. The seventh float stays 0.
void keep_copies(vertex_buffer &buffer, const void *vertices, int stride, int vertex_count,
                 const uint16_t *indices, int index_count) {
    buffer.index_copy.assign(indices, indices + index_count);
    buffer.vertex_copy.assign(static_cast<size_t>(vertex_count), kept_vertex{});
    const auto *from = static_cast<const unsigned char *>(vertices);
    for (int i = 0; i < vertex_count; ++i)
        std::memcpy(&buffer.vertex_copy[i], from + static_cast<size_t>(i) * stride,
                    sizeof(float) * 6);
}

// Must run before the pointer calls: glVertexPointer and its relatives record the GL_ARRAY_BUFFER
// binding of that moment.
void bind_buffers(const vertex_buffer &buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vertex_object);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.element_object);
}

// While a buffer is bound to GL_ARRAY_BUFFER, GL takes the pointer argument as a byte offset into
// it.
const void *at(int offset) {
    return reinterpret_cast<const void *>(static_cast<intptr_t>(offset));
}

void set_position_and_normal(int stride) {
    glVertexPointer(3, GL_FLOAT, stride, at(0));
    glNormalPointer(GL_FLOAT, stride, at(NORMAL_OFFSET));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

unsigned char color_byte(float c) {
    // Written as a negation so that NaN, which fails the comparison, also gives 0.
    if (!(c > 0)) return 0;
    if (c > 1) c = 1;
    // 1 gives 255.99, cut to 255, and 0.5 gives 127.995, cut to 127; a factor below 256 keeps the
    // result within a byte.
    return static_cast<unsigned char>(c * 255.99f);
}

} // namespace

void vertex_buffer_upload(vertex_buffer &buffer, const void *vertices, int stride, int vertex_count,
                          const uint16_t *indices, int index_count, int keep) {
    buffer.vertex_count = vertex_count;
    buffer.index_count = index_count;
    if (fill_buffer(GL_ARRAY_BUFFER, buffer.vertex_object, vertices,
                    static_cast<size_t>(vertex_count) * stride) != 0 ||
        fill_buffer(GL_ELEMENT_ARRAY_BUFFER, buffer.element_object, indices,
                    static_cast<size_t>(index_count) * sizeof(uint16_t)) != 0) {
        buffer.vertex_count = 0;
        buffer.index_count = 0;
    }
    if (keep == KEEP_COPY) {
        keep_copies(buffer, vertices, stride, vertex_count, indices, index_count);
    } else {
        // Drops copies kept by an earlier upload, which would no longer match the new contents.
        buffer.vertex_copy.clear();
        buffer.index_copy.clear();
    }
}

void vertex_buffer_bind_textured(const vertex_buffer &buffer) {
    bind_buffers(buffer);
    set_position_and_normal(TEXTURED_STRIDE);
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, TEXTURED_STRIDE, at(TEXCOORD_OFFSET));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // A colour array left on by a coloured bind would still feed the draw from its old pointer.
    glDisableClientState(GL_COLOR_ARRAY);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program == 0) return;
    GLint tangent = glGetAttribLocation(static_cast<GLuint>(program), "tangent");
    if (tangent < 0) return;
    glVertexAttribPointer(static_cast<GLuint>(tangent), 3, GL_FLOAT, GL_FALSE, TEXTURED_STRIDE,
                          at(TANGENT_OFFSET));
    glEnableVertexAttribArray(static_cast<GLuint>(tangent));
}

void vertex_buffer_bind_plain(const vertex_buffer &buffer) {
    bind_buffers(buffer);
    set_position_and_normal(PLAIN_STRIDE);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void vertex_buffer_bind_colored(const vertex_buffer &buffer) {
    bind_buffers(buffer);
    set_position_and_normal(COLORED_STRIDE);
    glColorPointer(4, GL_UNSIGNED_BYTE, COLORED_STRIDE, at(COLOR_OFFSET));
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void vertex_buffer_unbind() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void vertex_buffer_free(vertex_buffer &buffer) {
    if (buffer.vertex_object) glDeleteBuffers(1, &buffer.vertex_object);
    if (buffer.element_object) glDeleteBuffers(1, &buffer.element_object);
    // With the names back at 0, a second free does nothing and a later upload generates new ones.
    buffer = vertex_buffer{};
}

void pack_color_rgba8(const float color[4], unsigned char out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = color_byte(color[i]);
}
