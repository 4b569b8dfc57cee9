// The object drawers: a box, a sphere, a capsule and a half sphere at a physics body's place,
// in one of the draw modes. With the shaders-active flag set they hand the object to the
// shader path's draw list (shader/draw_list.h); otherwise they draw it at once with the
// fixed-function materials, transforms and display lists. Each drawer takes either double
// (the physics engine's) or float arguments; the double form converts to float and calls the
// float form. Rotations are three rows of four as the physics engine stores them. The colour
// is the current colour cache. Lighting is left on. Main thread only.
#pragma once

struct texture;

enum draw_mode {
    DRAW_PLAIN = 1,    // plain lit object
    DRAW_SHADOW = 4,   // flattened onto the floor (a sphere: its shadow ellipse)
    DRAW_TEXTURED = 8, // textured, bump-mapped when available
    DRAW_DISC = 32,    // spheres only: a flat disc facing the viewer
};
// The half sphere's cap flags.
enum { CAP_CLOSED = 64, CAP_OPEN = 128 };

// A batch of shapes: between begin_shape_batch and end_shape_batch the fixed-function
// drawers keep the state of opaque lit shapes, and that of floor shadows, from one shape to
// the next instead of setting it up and tearing it down around each one, so a pass of many
// shapes sets its state once per run of like shapes. The picture is the same. Only plain
// opaque shapes without sheen and shadows are batched; any other drawing returns to the usual
// state first. Shadows keep the shadow colour from one to the next until a colour setter is
// called, so a pass that sets no colour between them lets the driver draw a run of them as one.
// Inside a batch only the object drawers and the colour setters may be called: other code
// would find the batch's state. end_shape_batch leaves the usual state between drawers:
// lighting and blending on, texturing and normalisation off, flat shading. On the shader
// path a batch changes nothing.
void begin_shape_batch();
void end_shape_batch();

// The sheen (a second, highlighted drawing) applies when sheen is non-zero and the cached
// alpha is exactly 1. Any mode other than 4, 8 (and 32 for spheres) draws as mode 1.
void draw_box_shape(const float position[3], const float velocity[3], const float spin[3],
                    const float rotation[12], const float sides[3], int mode, texture *image,
                    texture *bump, int sheen);
void draw_box_shape(const double position[3], const double velocity[3], const double spin[3],
                    const double rotation[12], const double sides[3], int mode, texture *image,
                    texture *bump, int sheen);

void draw_sphere_shape(const float position[3], const float velocity[3], const float spin[3],
                       const float rotation[12], float radius, int mode, texture *image,
                       texture *bump, int sheen);
void draw_sphere_shape(const double position[3], const double velocity[3], const double spin[3],
                       const double rotation[12], float radius, int mode, texture *image,
                       texture *bump, int sheen);

// length is the distance between the two cap centres.
void draw_capsule_shape(const float position[3], const float velocity[3], const float spin[3],
                        const float rotation[12], float length, float radius, int mode,
                        texture *image, texture *bump, int sheen);
void draw_capsule_shape(const double position[3], const double velocity[3], const double spin[3],
                        const double rotation[12], float length, float radius, int mode,
                        texture *image, texture *bump, int sheen);

// A half sphere: the first non-zero of t2, t3, t1 (by sign) picks the cut; cap is CAP_CLOSED
// (the cut face drawn) or CAP_OPEN. unused is ignored.
void draw_clipped_shape(const float position[3], const float rotation[12], const void *unused,
                        float radius, float t1, float t2, float t3, int cap, texture *image,
                        texture *bump);
void draw_clipped_shape(const double position[3], const double rotation[12], const void *unused,
                        float radius, float t1, float t2, float t3, int cap, texture *image,
                        texture *bump);
