// The current colour cache: the last colour given to OpenGL through the setters below. The
// materials, the object drawers and the shader path's draw list take the object colour from
// it. All four values are 0 at start. Main thread only.
#pragma once

// Caches (r, g, b, 1) and sets it with glColor3f.
void set_current_color_rgb(float r, float g, float b);
// Caches all four and sets them with glColor4f.
void set_current_color(float r, float g, float b, float a);
// Caches r, g, b, keeps the cached alpha and sets the four with glColor4f.
void set_current_rgb(float r, float g, float b);
// The cache: r, g, b, a.
const float *get_current_color();
