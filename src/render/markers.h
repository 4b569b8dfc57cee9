// The markers of the 3D view: the square marker, screen rings and flat floor rings, 3D
// lines, the joint indicator and the blood sprites (billboards). Colours come from the
// current colour cache. Main thread only.
#pragma once

struct texture;

// The outline of the square of half-size size / 2 centred on (x, y, z) in the plane z, as 4
// line segments (the shader path draws its square frame with the border width instead).
// unused is ignored.
void draw_square_marker(float x, float y, float z, int unused, float border, float size);

// A screen-space partial disk at (x, y) in the current projection: radii, slices, loops,
// start and sweep in degrees; additive blending with additive set.
void draw_ring(float x, float y, float inner, float outer, int slices, int loops, float start,
               float sweep, int additive);

// A full horizontal ring of 32 segments around centre between the two radii, textured when
// image is given. slices, loops, start and sweep are ignored.
void draw_flat_ring_textured(const float centre[3], float first_radius, float second_radius,
                             int slices, int loops, float start, float sweep, int additive,
                             texture *image);
void draw_flat_ring(const float centre[3], float first_radius, float second_radius, int slices,
                    int loops, float start, float sweep, int additive);

// One unlit line segment in the cached colour.
void draw_line_3d(const double from[3], const double to[3]);

// Ten fading "indicator" billboards on an arc about the axis at the body's place: at angle
// + 150 - 15 (10 - k) degrees for k = 10 down to 1, distance along x.
void draw_indicator(const double position[3], const double rotation[12], const float axis[3],
                    float angle, float distance);

// The blood sprites: begin_billboards saves the modelview matrix that turns the sprites to
// the viewer; the sprites draw between begin_blood_sprites and end_blood_sprites.
void begin_billboards();
void begin_blood_sprites();
void draw_blood_sprite(const double position[3], float size);
void end_blood_sprites();
