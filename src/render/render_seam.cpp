#include "render_seam.h"

#include "plain_scene.h"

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
    do_nothing,             // free_render_targets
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

template <typename F> void fill(F &slot, F given, F fallback) {
    slot = given ? given : fallback;
}

} // namespace

render_seam render_hooks = defaults;

void set_render_hooks(const render_seam *table) {
    const render_seam empty = {};
    const render_seam &t = table ? *table : empty;
    render_seam &h = render_hooks;
    const render_seam &d = defaults;
    fill(h.shaders_active, t.shaders_active, d.shaders_active);
    fill(h.queue_shape, t.queue_shape, d.queue_shape);
    fill(h.draw_square_frame, t.draw_square_frame, d.draw_square_frame);
    fill(h.texture_init, t.texture_init, d.texture_init);
    fill(h.texture_init_load, t.texture_init_load, d.texture_init_load);
    fill(h.texture_destroy, t.texture_destroy, d.texture_destroy);
    fill(h.texture_is_loaded, t.texture_is_loaded, d.texture_is_loaded);
    fill(h.texture_gl_name, t.texture_gl_name, d.texture_gl_name);
    fill(h.texture_draw_2d, t.texture_draw_2d, d.texture_draw_2d);
    fill(h.texture_draw_quad, t.texture_draw_quad, d.texture_draw_quad);
    fill(h.reload_texture_slots, t.reload_texture_slots, d.reload_texture_slots);
    fill(h.free_texture_slots, t.free_texture_slots, d.free_texture_slots);
    fill(h.init_renderer, t.init_renderer, d.init_renderer);
    fill(h.free_render_targets, t.free_render_targets, d.free_render_targets);
    fill(h.init_fonts, t.init_fonts, d.init_fonts);
    fill(h.free_fonts, t.free_fonts, d.free_fonts);
    fill(h.init_chat_overlay, t.init_chat_overlay, d.init_chat_overlay);
    fill(h.free_chat_overlay, t.free_chat_overlay, d.free_chat_overlay);
    fill(h.init_trails_and_flames, t.init_trails_and_flames, d.init_trails_and_flames);
    fill(h.free_trails_and_flames, t.free_trails_and_flames, d.free_trails_and_flames);
    fill(h.init_bump_mapping, t.init_bump_mapping, d.init_bump_mapping);
    fill(h.free_bump_meshes, t.free_bump_meshes, d.free_bump_meshes);
    fill(h.bump_available, t.bump_available, d.bump_available);
    fill(h.draw_bump_box, t.draw_bump_box, d.draw_bump_box);
    fill(h.draw_bump_sphere, t.draw_bump_sphere, d.draw_bump_sphere);
    fill(h.draw_bump_capsule, t.draw_bump_capsule, d.draw_bump_capsule);
    fill(h.draw_fight_scene, t.draw_fight_scene, d.draw_fight_scene);
}
