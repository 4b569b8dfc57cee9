// Setting a uniform of a linked program by name. A name the program does not hold (or a
// program of 0) sets nothing; the program must be the current one. Main thread, GL context
// current.
#pragma once

#include <GL/glew.h>

inline void set_uniform_1i(unsigned program, const char *name, int value) {
    glUniform1i(glGetUniformLocation(program, name), value);
}
inline void set_uniform_1f(unsigned program, const char *name, float value) {
    glUniform1f(glGetUniformLocation(program, name), value);
}
inline void set_uniform_2f(unsigned program, const char *name, float x, float y) {
    glUniform2f(glGetUniformLocation(program, name), x, y);
}
inline void set_uniform_3f(unsigned program, const char *name, const float v[3]) {
    glUniform3f(glGetUniformLocation(program, name), v[0], v[1], v[2]);
}
inline void set_uniform_4f(unsigned program, const char *name, float x, float y, float z, float w) {
    glUniform4f(glGetUniformLocation(program, name), x, y, z, w);
}
inline void set_uniform_4f(unsigned program, const char *name, const float v[4]) {
    glUniform4f(glGetUniformLocation(program, name), v[0], v[1], v[2], v[3]);
}
