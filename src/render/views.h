// The projections and the small views: the window's perspective, a viewport looking at a
// point, and the square preview projection. Main thread only.
#pragma once

// The window's perspective: the field of view in degrees (remembered), the aspect of the
// "width" and "height" options, near 0.1, far 1000; then the modelview matrix is current.
void set_perspective(double field_of_view);

// A viewport (x, y from the top left, width, height) looking at point from 3 units toward
// -y with up (0, 0, 1); clears depth and stencil.
void set_view(float x, float y, float width, float height, const float point[3]);

// Pushes the modelview matrix and sets a 50-degree square perspective; pop restores the
// window's projection, the matrix and the whole-window viewport.
void push_preview_projection();
void pop_preview_projection();
