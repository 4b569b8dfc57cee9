#include "render/render_seam.h"

#include "platform/seam_table.h"

#include "render/plain_scene.h"

namespace {

void do_nothing() {}
int answer_zero() {
    return 0;
}
void ignore_shape(const queued_shape *) {}
void ignore_square_frame(float, float, float, float, float) {}
texture *no_texture() {
    return nullptr;
}
texture *no_loaded_texture(const char *, const char *) {
    return nullptr;
}
void ignore_texture(texture *) {}
int never_loaded(const texture *) {
    return 0;
}
unsigned no_gl_name(const texture *) {
    return 0;
}
void ignore_draw_2d(texture *, float, float, float, float) {}
void ignore_draw_quad(texture *, float, float, float, float, int) {}
void ignore_bump_box(const float *, const float *, const float *, unsigned, unsigned) {}
void ignore_bump_sphere(unsigned, unsigned) {}
void ignore_bump_capsule(float, float, float, unsigned, unsigned) {}

const render_seam defaults = {
    answer_zero,            // shaders_active
    ignore_shape,           // queue_shape
    ignore_square_frame,    // draw_square_frame
    no_texture,             // texture_init
    no_loaded_texture,      // texture_init_load
    ignore_texture,         // texture_destroy
    never_loaded,           // texture_is_loaded
    no_gl_name,             // texture_gl_name
    ignore_draw_2d,         // texture_draw_2d
    ignore_draw_quad,       // texture_draw_quad
    do_nothing,             // reload_texture_slots
    do_nothing,             // free_texture_slots
    do_nothing,             // init_renderer
    do_nothing,             // free_render_resources
    answer_zero,            // init_fonts
    do_nothing,             // free_fonts
    do_nothing,             // init_chat_overlay
    do_nothing,             // free_chat_overlay
    do_nothing,             // init_trails_and_flames
    do_nothing,             // free_trails_and_flames
    do_nothing,             // init_bump_mapping
    do_nothing,             // free_bump_meshes
    answer_zero,            // bump_available
    ignore_bump_box,        // draw_bump_box
    ignore_bump_sphere,     // draw_bump_sphere
    ignore_bump_capsule,    // draw_bump_capsule
    draw_plain_fight_scene, // draw_fight_scene
};

} // namespace

render_seam render_hooks = defaults;

void set_render_hooks(const render_seam *table) {
    install_seam(render_hooks, defaults, table);
}
