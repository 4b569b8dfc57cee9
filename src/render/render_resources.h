// The fixed resources of the immediate-mode drawers: the nine display lists of the primitive
// shapes, the two generated textures (the blood disc and the sheen ramp), the two quadrics,
// the per-fighter texture objects and the UI images; and the geometry drawers built on them
// (box, capsule, capsule sheen, sphere shadow, the sheen pass). Every name is made anew by
// create_render_resources, so nothing may keep one across a video reset. Main thread only.
#pragma once

#include "core/state/mod_definition.h"

struct texture;
struct GLUquadric;

enum display_list_id {
    LIST_ICOSPHERE = 0,   // unit sphere, icosahedron subdivided twice (320 triangles)
    LIST_LOW_SPHERE,      // unit sphere, 12 slices by 12 stacks
    LIST_TEXTURED_SPHERE, // unit sphere, 24 bands by 24 steps, texture coordinates
    LIST_OCTAGON_DISC,    // unit disc of 8 triangles in z = 0
    LIST_DISC,            // unit disc of 24 triangles in z = 0
    LIST_QUAD,            // (-1, -1) to (1, 1) in z = 0
    LIST_CAPSULE_SIDE,    // unit cylinder side from z = -1 to 1
    LIST_CAPSULE_TOP,     // unit hemisphere toward +z
    LIST_CAPSULE_BOTTOM,  // unit hemisphere toward -z
    DISPLAY_LIST_COUNT
};

// Segments around a capped cylinder.
constexpr int CAPSULE_SEGMENTS = 12;

// The GL list name of a list (0 while none is built).
unsigned display_list(int id);
// The blood-sprite disc texture (128 x 128) and the sheen ramp (16 x 64); 0 while none.
unsigned disc_texture();
unsigned sheen_texture();
// Quadric 0 or 1 (the partial disks use 1); null while none.
GLUquadric *get_quadric(int which);

// The per-fighter texture objects (null until the texture module makes them).
enum { GENERAL_TEXTURE_COUNT = 8 };
struct fighter_textures {
    texture *general[GENERAL_TEXTURE_COUNT];
    texture *part[BODY_COUNT];
    texture *part_bump[BODY_COUNT];
    texture *joint[JOINT_COUNT];
    texture *joint_bump[JOINT_COUNT];
    texture *split_colour;
    texture *icon;
    texture *dq;
    texture *ground;
};
// Fighter 0 or 1; null otherwise.
fighter_textures *get_fighter_textures(int fighter);

// The UI images.
enum ui_image_id {
    UI_SPLATT = 0,
    UI_LOGO,
    UI_BACKGROUND,
    UI_HEADER,
    UI_INDICATOR,
    UI_AV_SHADOW,
    UI_IMAGE_COUNT
};
struct ui_image_row {
    int id;
    const char *subdirectory;
    const char *name;
    texture *image;
};
// Rows 0 to 5 and the end row (id 6, empty name); null beyond.
ui_image_row *get_ui_image(int index);
// The file name of UI image index 0..5 that has a texture object; null otherwise.
const char *ui_image_name(int index);
// UI image index loaded again from directory: 0, or 1 when it has no object or did not load.
int load_ui_image(int index, const char *directory);

// The first half of init_graphics: the generated textures, the display lists (compiled,
// not run), the quadrics, the per-fighter textures and the UI images. Any old names are
// released first.
void create_render_resources();
// Release them in free_graphics's order and zero the names; null objects are skipped.
void free_generated_textures();
void free_quadrics();
void free_display_lists();
void free_fighter_and_ui_textures();

// Builds (compiles) the nine display lists.
void build_display_lists();

// A box of the side lengths centred at the origin, its six faces laid out on one texture. Each
// side lengths' faces are compiled once into a display list of their own, freed and made anew
// with the other lists.
void draw_box_geometry(float sx, float sy, float sz);
// A capped cylinder along z of the length between the cap centres and the radius.
void draw_capsule_geometry(float length, float radius);
// The same without switching normalisation (its side is scaled unevenly, so lit drawing needs
// it on).
void draw_capsule_parts(float length, float radius);
// The sheen pass of a capsule drawn in its body transform: view is the view direction.
void draw_capsule_sheen(const float rotation[12], float length, float radius, const float view[3]);
// The ellipse a sphere casts on the floor along (1, 0.4, 1): a fan of 24 points in z = 0.
void draw_sphere_shadow(float x, float y, float z, float radius);

// The sheen pass, a second drawing of an opaque object. aim_sheen_light moves light 0 (in
// the current modelview, the camera's) to the unit direction from position to the camera
// eye and gives that direction in view. begin_sheen_pass sets the pass's state and material;
// with ramp set it binds the sheen ramp and generates T in object space from the third
// rotation row and the view's z. end_sheen_pass restores the normal state; the caller then
// restores light 0 with place_scene_light outside the body transform.
void aim_sheen_light(const float position[3], float view[3]);
void begin_sheen_pass(const float rotation[12], const float view[3], int ramp);
void end_sheen_pass();
