// The current colour cache: the last colour given to OpenGL through the setters below. The
// materials, the object drawers and the shader path's draw list take the object colour from
// it. All four values are 0 at start. The named-colour setters below take a row of the
// named-colour table (core/base/named_colors.h); none checks the index. Main thread only.
#pragma once

// Caches (r, g, b, 1) and sets it with glColor3f.
void set_current_color_rgb(float r, float g, float b);
// Caches all four and sets them with glColor4f.
void set_current_color(float r, float g, float b, float a);
// Caches r, g, b, keeps the cached alpha and sets the four with glColor4f.
void set_current_rgb(float r, float g, float b);
// The cache: r, g, b, a.
const float *get_current_color();
// How many colours the setters have given so far (it wraps): code that gives OpenGL a colour
// of its own can tell from it whether that colour still holds.
unsigned current_color_serial();

// The row's r, g, b with alpha 1.
void set_color_index(int index);
// The row's r, g, b with the given alpha.
void set_color_alpha(int index, float alpha);
// Row a, or row b when a is 0, with alpha 1.
void set_color_or_default(int a, int b);
// r, g, b with alpha 1; and all four.
void set_color_rgb(const float rgb[3]);
void set_color_rgba(const float rgba[4]);
// The row's r, g, b, keeping the cached alpha (the text colour codes).
void set_text_color_index(int index);
