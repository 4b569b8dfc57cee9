#include "render/object_drawers.h"

#include "core/base/float_copy.h"
#include "platform/setup_settings.h"
#include "render/bump_mapping.h"
#include "render/current_color.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/shader/draw_list.h"
#include "render/texture.h"

#include <GL/glew.h>

namespace {

constexpr float HALF_PI = 1.57079632679490f;
constexpr int CLIPPED_FLAG = 256;

int sheen_applies(int sheen) {
    return sheen != 0 && get_current_color()[3] == 1;
}

int bump_drawn(const texture *bump) {
    return dot3_bump_available() && texture_is_loaded(bump);
}

// The given texture (or none) bound with 2D texturing on.
void bind_given(const texture *image) {
    glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
    glEnable(GL_TEXTURE_2D);
}

// Blending only for a see-through colour; fragments below half the alpha are dropped.
void begin_textured_alpha() {
    float alpha = get_current_color()[3];
    if (!(alpha < 1)) glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, alpha * 0.5f);
}

// Opaque colours skip blending: the picture is the same and no colour is read back.
void blend_only_see_through() {
    if (!(get_current_color()[3] < 1)) glDisable(GL_BLEND);
}

void highlight_current() {
    const float *c = get_current_color();
    set_highlight_material(c[0], c[1], c[2], c[3]);
}

// A rotation of rows of four as the draw list's rows of three.
struct rows_of_three {
    float v[9];
};

rows_of_three rows_of(const float rotation[12]) {
    rows_of_three rows;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows.v[i * 3 + j] = rotation[i * 4 + j];
    return rows;
}

// The sheen pass of a box or sphere: light 0 aimed from the object at the eye, the object drawn
// again through its transform, then the scene light put back.
template <typename Draw>
void draw_sheen_pass(const float position[3], const float rotation[12], int ramp, Draw draw) {
    float view[3];
    aim_sheen_light(position, view);
    begin_sheen_pass(rotation, view, ramp);
    push_body_transform(position, rotation);
    draw();
    glPopMatrix();
    end_sheen_pass();
    place_scene_light();
}

void draw_flattened_shadow_start(const float position[3], const float rotation[12]) {
    begin_shadow_color();
    push_shadow_projection();
    push_body_transform(position, rotation);
}

void draw_flattened_shadow_end() {
    glEnable(GL_BLEND);
    glPopMatrix();
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

// The clip plane and the turn of a half sphere's cut; 1 when the cap is flipped.
struct sphere_cut {
    double plane[4];
    float turn_angle, turn_x, turn_y;
    int flipped;
};

sphere_cut choose_cut(float t1, float t2, float t3) {
    if (t2 < 0) return {{0, 0, 1, 0}, 90, 1, 0, 0};
    if (t2 > 0) return {{0, 0, -1, 0}, -90, 1, 0, 0};
    if (t3 < 0) return {{0, -1, 0, 0}, -180, 1, 0, 0};
    if (t3 > 0) return {{0, 1, 0, 0}, 0, 1, 0, 0};
    if (t1 < 0) return {{0, 1, 0, 0}, 90, 0, 1, 0};
    if (t1 > 0) return {{0, -1, 0, 0}, 90, 0, 1, 1};
    // No cut chosen: the plane keeps the whole sphere.
    return {{0, 0, 0, 1}, 0, 1, 0, 0};
}

// The batch (begin_shape_batch): closed, open in the usual state, or open in the state of
// lit opaque shapes, of textured opaque shapes or of shadows.
enum batch_mode { BATCH_CLOSED = 0, BATCH_USUAL, BATCH_LIT, BATCH_TEXTURED, BATCH_SHADOW };
int batch = BATCH_CLOSED;
// What a lit run has switched so far.
struct lit_switches {
    GLenum shade;
    bool normalize;
} lit;

void leave_batch_state() {
    if (batch == BATCH_LIT || batch == BATCH_TEXTURED) {
        if (batch == BATCH_TEXTURED) {
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_ALPHA_TEST);
        }
        glEnable(GL_BLEND);
        if (lit.normalize) glDisable(GL_NORMALIZE);
        if (lit.shade != GL_FLAT) glShadeModel(GL_FLAT);
    } else if (batch == BATCH_SHADOW) {
        glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
    if (batch != BATCH_CLOSED) batch = BATCH_USUAL;
}

void set_switch(GLenum cap, bool on, bool &now) {
    if (now == on) return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
    now = on;
}

// A lit opaque shape in the batch: lighting on, texturing and blending off, depth test on;
// the shading and the normalisation as the shape needs them; the material of the current
// colour. (Normals are renormalised rather than rescaled: under multisampling Mesa's
// rescaled normals light a few edge samples one level differently.)
void enter_lit(GLenum shade, bool normalize) {
    if (batch != BATCH_LIT) {
        leave_batch_state();
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        lit = {GL_FLAT, false};
        batch = BATCH_LIT;
    }
    if (lit.shade != shade) glShadeModel(shade);
    lit.shade = shade;
    set_switch(GL_NORMALIZE, normalize, lit.normalize);
    const float *c = get_current_color();
    set_material(c[0], c[1], c[2], c[3]);
}

// A textured opaque shape in the batch: the lit state with texturing on and the alpha test
// of an opaque colour (fragments up to half alpha dropped), the shape's texture bound.
void enter_textured(const texture *image, GLenum shade, bool normalize) {
    if (batch != BATCH_TEXTURED) {
        enter_lit(shade, normalize);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_TEXTURE_2D);
        batch = BATCH_TEXTURED;
    } else {
        if (lit.shade != shade) glShadeModel(shade);
        lit.shade = shade;
        set_switch(GL_NORMALIZE, normalize, lit.normalize);
        const float *c = get_current_color();
        set_material(c[0], c[1], c[2], c[3]);
    }
    glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
}

// The colour setters' serial when the batch's shadows were last given their colour.
unsigned shadow_color_serial = 0;

// A shadow in the batch: the shadow state, and the shadow colour given again only when a colour
// setter has been called since (a colour given between shapes would make the driver draw each
// shadow on its own instead of running one shadow after the other).
void enter_shadow() {
    if (batch != BATCH_SHADOW) {
        leave_batch_state();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDepthRange(0, 1);
        batch = BATCH_SHADOW;
    } else if (shadow_color_serial == current_color_serial()) {
        return;
    }
    give_shadow_color();
    shadow_color_serial = current_color_serial();
}

// Whether a shape of the mode takes the batch's lit state: an opaque plain shape without
// sheen, inside a batch.
bool batched_lit(int mode, int sheen) {
    return batch != BATCH_CLOSED && mode != DRAW_SHADOW && mode != DRAW_TEXTURED &&
           mode != DRAW_DISC && sheen == 0 && get_current_color()[3] == 1;
}

// Whether a textured shape takes the batch's textured state: opaque, without sheen, its
// texture loaded and no bump map drawn, inside a batch.
bool batched_textured(int mode, int sheen, const texture *image, const texture *bump) {
    return batch != BATCH_CLOSED && mode == DRAW_TEXTURED && sheen == 0 &&
           texture_is_loaded(image) && !bump_drawn(bump) && get_current_color()[3] == 1;
}

// Every drawing that the batch does not take starts from the usual state.
void unbatched() {
    leave_batch_state();
}

// A box's or capsule's geometry in its body transform, in the batch's shadow or lit state
// (with the shading and normalisation given); false, in the usual state, when the batch does
// not take the shape.
template <typename Geometry>
bool draw_batched(int mode, int sheen, const texture *image, const texture *bump,
                  const float position[3], const float rotation[12], GLenum shade, bool normalize,
                  Geometry geometry) {
    const bool shadow = mode == DRAW_SHADOW && batch != BATCH_CLOSED;
    if (shadow) {
        enter_shadow();
        push_shadow_projection();
    } else if (batched_lit(mode, sheen)) {
        enter_lit(shade, normalize);
    } else if (batched_textured(mode, sheen, image, bump)) {
        enter_textured(image, shade, normalize);
    } else {
        unbatched();
        return false;
    }
    push_body_transform(position, rotation);
    geometry();
    glPopMatrix();
    if (shadow) glPopMatrix();
    return true;
}

} // namespace

void begin_shape_batch() {
    if (!shaders_active()) batch = BATCH_USUAL;
}

void end_shape_batch() {
    leave_batch_state();
    batch = BATCH_CLOSED;
}

void draw_box_shape(const float position[3], const float velocity[3], const float spin[3],
                    const float rotation[12], const float sides[3], int mode, texture *image,
                    texture *bump, int sheen) {
    if (shaders_active()) {
        const float half[3] = {sides[0] / 2, sides[1] / 2, sides[2] / 2};
        queue_box(rows_of(rotation).v, position, half, spin, velocity, mode, image, bump);
        return;
    }
    if (draw_batched(mode, sheen, image, bump, position, rotation, GL_FLAT, false,
                     [&] { draw_box_geometry(sides[0], sides[1], sides[2]); }))
        return;
    if (mode == DRAW_SHADOW) {
        draw_flattened_shadow_start(position, rotation);
        draw_box_geometry(sides[0], sides[1], sides[2]);
        draw_flattened_shadow_end();
        return;
    }
    int with_sheen = sheen_applies(sheen);
    if (mode == DRAW_TEXTURED) {
        glEnable(GL_BLEND);
        push_body_transform(position, rotation);
        begin_material();
        glEnable(GL_DEPTH_TEST);
        begin_textured_alpha();
        if (bump_drawn(bump)) {
            draw_dot3_box(position, rotation, sides, texture_gl_name(image), texture_gl_name(bump));
            with_sheen = 0;
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (image) bind_given(image);
            if (with_sheen) highlight_current();
            draw_box_geometry(sides[0], sides[1], sides[2]);
        }
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
    } else {
        push_body_transform(position, rotation);
        begin_material();
        blend_only_see_through();
        glEnable(GL_DEPTH_TEST);
        if (with_sheen) highlight_current();
        draw_box_geometry(sides[0], sides[1], sides[2]);
        glPopMatrix();
        glEnable(GL_BLEND);
    }
    if (with_sheen)
        draw_sheen_pass(position, rotation, 0,
                        [&] { draw_box_geometry(sides[0], sides[1], sides[2]); });
    glEnable(GL_LIGHTING);
}

void draw_box_shape(const double position[3], const double velocity[3], const double spin[3],
                    const double rotation[12], const double sides[3], int mode, texture *image,
                    texture *bump, int sheen) {
    draw_box_shape(floats<3>(position).v, floats<3>(velocity).v, floats<3>(spin).v,
                   floats<12>(rotation).v, floats<3>(sides).v, mode, image, bump, sheen);
}

void draw_sphere_shape(const float position[3], const float velocity[3], const float spin[3],
                       const float rotation[12], float radius, int mode, texture *image,
                       texture *bump, int sheen) {
    if (shaders_active()) {
        queue_sphere(rows_of(rotation).v, position, spin, velocity, radius, mode, image, bump);
        return;
    }
    if (mode == DRAW_SHADOW && batch != BATCH_CLOSED) {
        enter_shadow();
        draw_sphere_shadow(position[0], position[1], position[2], radius);
        return;
    }
    const bool lit_shape = batched_lit(mode, sheen);
    if (lit_shape || batched_textured(mode, sheen, image, bump)) {
        if (lit_shape)
            enter_lit(GL_SMOOTH, true);
        else
            enter_textured(image, GL_SMOOTH, true);
        push_body_transform(position, rotation);
        glScalef(radius, radius, radius);
        glCallList(display_list(lit_shape ? LIST_ICOSPHERE : LIST_TEXTURED_SPHERE));
        glPopMatrix();
        return;
    }
    unbatched();
    const float *color = get_current_color();
    if (mode == DRAW_SHADOW) {
        begin_shadow_color();
        draw_sphere_shadow(position[0], position[1], position[2], radius);
        glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
        return;
    }
    int with_sheen = sheen_applies(sheen);
    if (mode == DRAW_DISC) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        begin_material();
        glDisable(GL_LIGHTING);
        // The modelview's columns taken as rows are its inverse rotation: the disc faces the
        // viewer.
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        push_body_transform(position, modelview);
        glColor4fv(color);
        glScalef(radius, radius, radius);
        glCallList(display_list(LIST_OCTAGON_DISC));
        glPopMatrix();
    } else if (mode == DRAW_TEXTURED) {
        begin_material();
        push_body_transform(position, rotation);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glScalef(radius, radius, radius);
        begin_textured_alpha();
        glShadeModel(GL_SMOOTH);
        if (bump_drawn(bump)) {
            const float sizes[3] = {radius, radius, radius};
            draw_dot3_sphere(position, rotation, sizes, texture_gl_name(image),
                             texture_gl_name(bump));
        } else {
            glEnable(GL_TEXTURE_2D);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
            glCallList(display_list(LIST_TEXTURED_SPHERE));
        }
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_NORMALIZE);
        glPopMatrix();
        glShadeModel(GL_FLAT);
    } else {
        begin_material();
        blend_only_see_through();
        push_body_transform(position, rotation);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glScalef(radius, radius, radius);
        glShadeModel(GL_SMOOTH);
        if (with_sheen) highlight_current();
        glCallList(display_list(LIST_ICOSPHERE));
        glDisable(GL_NORMALIZE);
        glPopMatrix();
        glShadeModel(GL_FLAT);
        glEnable(GL_BLEND);
    }
    if (with_sheen && (mode & (DRAW_PLAIN | DRAW_TEXTURED)))
        draw_sheen_pass(position, rotation, 1, [&] {
            glScalef(radius, radius, radius);
            glCallList(display_list(mode & DRAW_TEXTURED ? LIST_TEXTURED_SPHERE : LIST_ICOSPHERE));
        });
    glEnable(GL_LIGHTING);
}

void draw_sphere_shape(const double position[3], const double velocity[3], const double spin[3],
                       const double rotation[12], float radius, int mode, texture *image,
                       texture *bump, int sheen) {
    draw_sphere_shape(floats<3>(position).v, floats<3>(velocity).v, floats<3>(spin).v,
                      floats<12>(rotation).v, radius, mode, image, bump, sheen);
}

void draw_capsule_shape(const float position[3], const float velocity[3], const float spin[3],
                        const float rotation[12], float length, float radius, int mode,
                        texture *image, texture *bump, int sheen) {
    if (shaders_active()) {
        queue_capsule(rows_of(rotation).v, position, length, radius, spin, velocity, mode, image,
                      bump);
        return;
    }
    if (draw_batched(mode, sheen, image, bump, position, rotation, GL_SMOOTH, true,
                     [&] { draw_capsule_parts(length, radius); }))
        return;
    if (mode == DRAW_SHADOW) {
        draw_flattened_shadow_start(position, rotation);
        draw_capsule_geometry(length, radius);
        draw_flattened_shadow_end();
        return;
    }
    int with_sheen = sheen_applies(sheen);
    begin_material();
    if (mode == DRAW_TEXTURED) {
        push_body_transform(position, rotation);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_SMOOTH);
        begin_textured_alpha();
        if (bump_drawn(bump)) {
            const float sizes[3] = {radius, radius, length};
            draw_dot3_capsule(position, rotation, sizes, texture_gl_name(image),
                              texture_gl_name(bump));
            with_sheen = 0;
        } else {
            glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
            if (with_sheen) highlight_current();
            draw_capsule_geometry(length, radius);
        }
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    } else {
        if (with_sheen) highlight_current();
        glShadeModel(GL_SMOOTH);
        push_body_transform(position, rotation);
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        blend_only_see_through();
        draw_capsule_geometry(length, radius);
        glEnable(GL_BLEND);
    }
    glPopMatrix();
    glShadeModel(GL_FLAT);
    if (with_sheen) {
        float view[3];
        aim_sheen_light(position, view);
        push_body_transform(position, rotation);
        draw_capsule_sheen(rotation, length, radius, view);
        glPopMatrix();
        place_scene_light();
    }
    glEnable(GL_LIGHTING);
}

void draw_capsule_shape(const double position[3], const double velocity[3], const double spin[3],
                        const double rotation[12], float length, float radius, int mode,
                        texture *image, texture *bump, int sheen) {
    draw_capsule_shape(floats<3>(position).v, floats<3>(velocity).v, floats<3>(spin).v,
                       floats<12>(rotation).v, length, radius, mode, image, bump, sheen);
}

void draw_clipped_shape(const float position[3], const float rotation[12], const void *,
                        float radius, float t1, float t2, float t3, int cap, texture *image,
                        texture *bump) {
    if (shaders_active()) {
        float m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = rotation[i * 4 + j];
        rotate_rows_about_x(m, t1 * HALF_PI);
        if (t2 != 0) rotate_rows_about_y(m, (t2 + 1) * HALF_PI);
        rotate_rows_about_x(m, -t3 * HALF_PI);
        int flags = cap | CLIPPED_FLAG | (texture_is_loaded(image) ? DRAW_TEXTURED : DRAW_PLAIN) |
                    (texture_is_loaded(bump) ? DRAW_TEXTURED : DRAW_PLAIN);
        queue_clipped_sphere(&m[0][0], rows_of(rotation).v, position, nullptr, nullptr, radius,
                             flags, image, bump);
        return;
    }
    unbatched();
    glShadeModel(GL_FLAT);
    begin_material();
    push_body_transform(position, rotation);
    glScalef(radius, radius, radius);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_CLIP_PLANE0);
    sphere_cut cut = choose_cut(t1, t2, t3);
    glClipPlane(GL_CLIP_PLANE0, cut.plane);
    int bumped = bump_drawn(bump);
    int textured = texture_is_loaded(image) || bumped;
    if (!textured) glRotatef(cut.turn_angle, cut.turn_x, cut.turn_y, 0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (bumped) {
        const float sizes[3] = {radius, radius, radius};
        draw_dot3_sphere(position, rotation, sizes, texture_gl_name(image), texture_gl_name(bump));
    } else if (texture_is_loaded(image)) {
        glShadeModel(GL_SMOOTH);
        glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
        glCallList(display_list(LIST_TEXTURED_SPHERE));
    } else {
        glShadeModel(GL_FLAT);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glCallList(display_list(LIST_LOW_SPHERE));
    }
    if (textured) glRotatef(cut.turn_angle, cut.turn_x, cut.turn_y, 0);
    glDisable(GL_CLIP_PLANE0);
    if (cap == CAP_CLOSED) {
        glRotatef(90, cut.flipped ? -1.0f : 1.0f, 0, 0);
        glCallList(display_list(LIST_DISC));
    }
    glPopMatrix();
    glDisable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void draw_clipped_shape(const double position[3], const double rotation[12], const void *unused,
                        float radius, float t1, float t2, float t3, int cap, texture *image,
                        texture *bump) {
    draw_clipped_shape(floats<3>(position).v, floats<12>(rotation).v, unused, radius, t1, t2, t3,
                       cap, image, bump);
}
