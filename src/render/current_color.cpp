#include "render/current_color.h"

#include <GL/glew.h>

namespace {

float current[4] = {0, 0, 0, 0};

} // namespace

void set_current_color_rgb(float r, float g, float b) {
    current[0] = r;
    current[1] = g;
    current[2] = b;
    current[3] = 1;
    glColor3f(r, g, b);
}

void set_current_color(float r, float g, float b, float a) {
    current[0] = r;
    current[1] = g;
    current[2] = b;
    current[3] = a;
    glColor4f(r, g, b, a);
}

void set_current_rgb(float r, float g, float b) {
    set_current_color(r, g, b, current[3]);
}

const float *get_current_color() {
    return current;
}
