/*
 * Remembers the colour last handed to OpenGL so that drawing code can read it back without
 * querying the driver. The setters all end in one of two functions that write the cache, advance
 * the serial and make the GL call together; a colour set around them leaves the cache and serial
 * behind.
 */
#include "render/current_color.h"

#include "core/base/named_colors.h"

#include <GL/glew.h>

namespace {

float current[4] = {0, 0, 0, 0};
unsigned serial = 0;

} // namespace

void set_current_color_rgb(float r, float g, float b) {
    current[0] = r;
    current[1] = g;
    current[2] = b;
    current[3] = 1;
    ++serial;
    glColor3f(r, g, b);
}

void set_current_color(float r, float g, float b, float a) {
    current[0] = r;
    current[1] = g;
    current[2] = b;
    current[3] = a;
    // Counts calls, not changes: setting the same colour again still advances it.
    ++serial;
    glColor4f(r, g, b, a);
}

// After set_current_color with alpha 0.5, this keeps 0.5, while set_color_rgb would reset it to 1.
void set_current_rgb(float r, float g, float b) {
    set_current_color(r, g, b, current[3]);
}

const float *get_current_color() {
    return current;
}

unsigned current_color_serial() {
    return serial;
}

void set_color_index(int index) {
    set_color_alpha(index, 1);
}

void set_color_alpha(int index, float alpha) {
    const float *rgb = get_color(index);
    set_current_color(rgb[0], rgb[1], rgb[2], alpha);
}

void set_color_or_default(int a, int b) {
    set_color_index(a != COLOR_NONE ? a : b);
}

void set_color_rgb(const float rgb[3]) {
    set_current_color(rgb[0], rgb[1], rgb[2], 1);
}

void set_color_rgba(const float rgba[4]) {
    set_current_color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void set_text_color_index(int index) {
    const float *rgb = get_color(index);
    set_current_rgb(rgb[0], rgb[1], rgb[2]);
}
