// The 2D drawers: untextured rectangles and the UI images in the current projection, and the
// switch into and out of the window's own projection. Main thread only.
#pragma once

// Pushes the projection and loads window pixels (0 to the "width" option left to right, 0 to
// the "height" option top to bottom, depth -1 to 1); pushes the model-view and loads the
// identity; lighting and blending on, face culling off (the downward y turns every winding
// around). end_2d pops both matrices and turns face culling on again.
void begin_2d();
void end_2d();

// The quad (x1, y1), (x2, y1), (x2, y2), (x1, y2) with an identity modelview, lighting and
// depth test off (both on again afterwards).
void draw_rect_2d(float x1, float y1, float x2, float y2);

// UI image index (ui_image_id) at (x, y) in its own size, or scaled by factor both ways;
// an index outside the table draws nothing.
void draw_ui_image(int index, float x, float y);
void draw_ui_image_scaled(int index, float x, float y, float factor);
// The image as a lit textured quad of size 1 in the scene at (x, y, z).
void draw_ui_image_quad(int index, float x, float y, float z, int additive);
