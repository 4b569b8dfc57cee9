// The fixed-function renderer's import: what it needs from the render modules built on top of
// it or beside it (the shader path's draw list and start-up, the world-shader presets, the
// texture objects, the fighters' texture slots and their drawers, the fonts, the chat
// overlay, trails and flames, bump mapping, and the scripts' drawing hooks above it), one
// table handed over once. The wiring installs the real functions once they exist; tests
// install recorders.
// The program, above the renderer, reaches those modules through the same table. Every slot
// is always callable: until something is installed it is a default that does nothing (and
// answers as the fixed-function path alone would, noted at the slot). Main thread only.
#pragma once

struct texture;
struct texture_slots;

enum queued_shape_kind {
    QUEUED_BOX = 0,
    QUEUED_SPHERE = 1,
    QUEUED_CAPSULE = 2,
    QUEUED_CLIPPED_SPHERE = 3,
};

// One object handed to the shader path's draw list instead of being drawn at once.
struct queued_shape {
    int kind;               // queued_shape_kind
    float position[3];      //
    float rotation[9];      // row-major 3 x 3
    float base_rotation[9]; // clipped sphere: the rotation before the cut's turns; else as above
    float sizes[3];         // box: half sides; sphere: radius; capsule: length, radius
    float velocity[3];      // linear, for the draw list's extrapolation
    float spin[3];          // angular
    int mode;               // the draw mode, or the clipped sphere's flags
    texture *image, *bump;  // either may be null
};

struct render_import_seam {
    // The shaders-active flag: 1 selects the shader path. Default: 0.
    int (*shaders_active)();
    // The shader path's draw list (entries and occluders).
    void (*queue_shape)(const queued_shape *shape);
    // The shader path's square frame: centre, half-size, border width.
    void (*draw_square_frame)(float x, float y, float z, float half_size, float border);

    // The texture objects. Defaults: no objects (null), so nothing textured is drawn.
    texture *(*texture_init)();
    texture *(*texture_init_load)(const char *directory, const char *name);
    // Deletes the GL texture and frees the object.
    void (*texture_destroy)(texture *image);
    int (*texture_is_loaded)(const texture *image);    // default 0
    unsigned (*texture_gl_name)(const texture *image); // default 0
    // The texture at (x, y) in its own size scaled by (sx, sy), and as a lit quad in the scene.
    void (*texture_draw_2d)(texture *image, float x, float y, float sx, float sy);
    void (*texture_draw_quad)(texture *image, float x, float y, float z, float scale, int multiply);
    void (*reload_texture_slots)();
    void (*free_texture_slots)();
    // The fighters' texture slots object; null (the default) leaves it out.
    texture_slots *(*create_texture_slots)();
    void (*destroy_texture_slots)(texture_slots *slots);

    // The start-up and release steps of the other render modules.
    void (*apply_world_preset)(); // the world-shader settings to their start values
    // Showing changed world-shader settings: the shader path's sky and sun textures made again
    // from them, and the GUI's text colour set for the current menu state.
    void (*rebuild_sky_textures)();
    void (*select_text_color_set)();
    void (*init_renderer)();
    void (*free_render_resources)(); // the shader path's targets and its own textures
    int (*init_fonts)();             // 0 when the fonts opened; default 0
    void (*free_fonts)();
    void (*init_chat_overlay)();
    void (*free_chat_overlay)();
    void (*init_trails_and_flames)();
    void (*free_trails_and_flames)();
    void (*init_bump_mapping)();
    void (*free_bump_meshes)();

    // Bump-mapped drawing: available (default 0), and the three shapes, each drawn in the
    // current (body) transform, lit from the camera: the body's world place and turn (three
    // rows of four), the sizes (the box's sides; the sphere's radius three times, in a
    // transform already scaled by it; the capsule's radius, radius and length between the cap
    // centres) and the GL names of the colour texture (0 none) and the normal map.
    int (*bump_available)();
    void (*draw_bump_box)(const float position[3], const float rotation[12], const float sides[3],
                          unsigned image, unsigned bump);
    void (*draw_bump_sphere)(const float position[3], const float rotation[12],
                             const float sizes[3], unsigned image, unsigned bump);
    void (*draw_bump_capsule)(const float position[3], const float rotation[12],
                              const float sizes[3], unsigned image, unsigned bump);

    // The scripts' draw2d hooks, in the frame's 2D pass, and their draw3d hooks in the scene.
    void (*run_draw2d_hooks)();
    void (*run_draw3d_hooks)();

    // The trails and flames of the HUD pass: the flames' new particles of the frame, and the
    // trails and the flames drawn on the fixed-function path (the shader path's scene draws
    // them in its own place); the shader path's scene.
    void (*emit_flames)();
    void (*draw_trails)();
    void (*draw_flames)();
    void (*draw_scene_shaded)();
};

extern render_import_seam render_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_render_import(const render_import_seam *table);
