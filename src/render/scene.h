// The start of every display frame and the fixed-function scene state: the clear colour,
// the second-pass flag, the scene light, the materials (given through front_material.h), the
// body and shadow transforms, the
// texture and shadow flags, and the creation and release of every
// render resource (init_graphics, free_graphics). Main thread only.
#pragma once

// One frame's start: the glyphs made in the last frame go into their glyph pages
// (render/glyph_pages.h); clears colour, depth and stencil once; lighting with light 0, flat
// shading, depth test (less), back-face culling and blending; the camera's look-at with up
// (0, 0, 1); the scene light; white; the frame callback (when there is one) with arg, and
// again under the second-pass flag when the "framerate" option is 30; then blending and
// lighting on, texturing off. width and height are not used.
void render_frame(int width, int height, void (*frame)(int arg), int arg);

// 1 only while render_frame runs the frame callback the second time.
int is_second_pass();

// Stores the clear colour and sets it with alpha 0. Start value (1, 1, 1).
void set_clear_color(float r, float g, float b);

// Light 0's directional position from the camera eye e normalised (d, or (1, 0, 0) at zero
// length): (4dx + 1, 4dy + 0.4, 4dz + 1, 0).
void place_scene_light();

// Front-face materials from a colour: ambient 2.5 x, diffuse 0.425 x (alpha a), specular
// 0.34, shininess 12.8; the highlight form ambient 0.5 x, diffuse 0.765 x, shininess 25.6.
void set_material(float r, float g, float b, float a);
void set_highlight_material(float r, float g, float b, float a);
// Lighting on, texturing off, set_material of the current colour, blending on (with the
// alpha blend function when the current alpha is below 1).
void begin_material();
// Lighting, texturing and blending off; 0.8 x the clear colour with alpha 0.9; depth range
// 0 to 1 (a far end of 1.5 would clamp to the same).
void begin_shadow_color();
// The shadow colour alone (glColor4f).
void give_shadow_color();

// Pushes the modelview matrix and multiplies it by the rigid transform of a physics body:
// rotation is three rows of four (the fourth of each row ignored), so a local point p lands
// at R p + position.
void push_body_transform(const float position[3], const float rotation[12]);
// Pushes the modelview matrix and multiplies it by the floor flattening (x, y, z) ->
// (x - z, y - 0.4 z, 0).
void push_shadow_projection();

// Turns each row of m: about x its (y, z) pair, about y its (x, z) pair, by angle radians.
void rotate_rows_about_x(float m[3][3], float angle);
void rotate_rows_about_y(float m[3][3], float angle);

// The fixed-function path's texture and shadow flags (the second argument scan sets them, as
// it sets the clear colour). Start values: both 0.
void set_texture_flag(int on);
void set_shadow_flag(int on);

// Creates every render resource in its fixed order (glewInit for the current context
// first): the generated textures, the display lists, the quadrics, the per-fighter textures,
// the UI images, the clear colour, the texture slots, the shader renderer, the fonts, the
// chat overlay, trails and flames, bump mapping. 0; 1 when the fonts did not load ("Failed
// to load fonts\n" on stderr), and then nothing after them is made.
int init_graphics();
// Releases them; safe after a partial start and when called twice.
void free_graphics();
