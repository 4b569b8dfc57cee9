/*
 * Runs the fighters' customised flames as particles and draws them as camera-facing squares. Each
 * flame record has its own particle context, numbered fighter * FLAME_COUNT + record, and emission
 * and drawing must agree on that number. emit_flames feeds the records to the particle calls and
 * moves the particles one step; draw_flames then reads the lists back and fills one shared vertex
 * buffer per context. init_flames comes first, then load_flame_texture, since a fighter without a
 * loaded image neither emits nor draws. The emitted flag links the two halves: with no record
 * emitting, drawing is skipped.
 */
#include "render/flames.h"

#include "core/content/flame_params.h"
#include "core/content/players.h"
#include "core/state/player_slot.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/particles/particles.h"
#include "render/texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <new>

namespace {

constexpr float FIXED_TINT = 0.5f;
constexpr float NO_LIMIT = 1e16f; // the pulls' and the damping's "any distance, any speed"
constexpr float VELOCITY_LIMIT = 10;
// Two triangles make one square.
constexpr int VERTICES_PER_PARTICLE = 6;
enum { FOLDER_SIZE = 64 };
const char *const FALLBACK_FOLDER = "custom/uke";
const char *const FLAME_IMAGE = "flame";

// The interleaved layout handed to OpenGL in draw_particles. The pointers there use this struct's
// size as the stride, so fields can be added without changing them.
struct flame_vertex {
    float u, v;
    float color[4];
    float x, y, z;
};

texture *flame_textures[FLAME_FIGHTERS];
// Sharing one buffer works because glDrawArrays has read client memory by the time it returns, so
// the next context may overwrite it.
flame_vertex *vertices; // one context's particles at a time
bool emitted = false;
// Emission goes through this table, which set_flame_particle_calls can replace.
const particle_calls *layer = &particle_layer;

bool texture_ready(int fighter) {
    return texture_is_loaded(flame_textures[fighter]);
}

float clamped(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// base unchanged when amount is 0; else base + amount x r, each component held to lo..hi.
void jitter(const float base[3], float amount, const float r[3], float lo, float hi, float out[3]) {
    // A base of 0.9 with amount 0.5 and r 0.4 gives 1.1, held to 1. With amount 0 the base passes
    // through unclamped, even outside lo..hi.
    for (int k = 0; k < 3; ++k)
        out[k] = amount == 0 ? base[k] : clamped(base[k] + amount * r[k], lo, hi);
}

// The three scaled values from parameter first on.
void triple(const flame_record &f, int first, float out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = f.scaled[first + k];
}

void body_place(const player_slot *p, int body, float out[3]) {
    const dReal *at = dBodyGetPosition(p->bodies[body]);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(at[k]);
}

// The source's domain at the body: a sphere's shell or a box's extent scaled by emit_scale,
// else its centre.
particle_domain source_domain(const player_slot *p, int body, float scale) {
    float at[3];
    body_place(p, body, at);
    const dGeomID geom = p->body_geoms[body];
    // A body without a geom gets -1, matches neither class and emits from its centre.
    const int kind = geom ? dGeomGetClass(geom) : -1;
    if (kind == dSphereClass) {
        const float r = static_cast<float>(dGeomSphereGetRadius(geom)) * scale;
        return sphere_domain(at, r, r);
    }
    if (kind == dBoxClass) {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            // A side of 0.4 at scale 1.5 reaches 0.3 to either side of the centre. The box stays
            // aligned with the world axes however the body is turned.
            const float half = static_cast<float>(sides[k]) * scale / 2;
            lo[k] = at[k] - half;
            hi[k] = at[k] + half;
        }
        return box_domain(lo, hi);
    }
    return point_domain(at[0], at[1], at[2]);
}

bool has_body(const player_slot *p, int body) {
    // The range test comes first because the index is a raw customisation value.
    return body >= 0 && body < BODY_COUNT && p->bodies[body];
}

// One record's emission into its context (the algorithm of flames.h).
void emit_record(int context, const flame_record &f, const player_slot *p, const float r[3]) {
    const int32_t *raw = f.raw;
    const float *s = f.scaled;
    if (raw[FLAME_AGE_LIMIT] == 0 || raw[FLAME_EMIT_AMOUNT] == 0) return;
    const int body = raw[FLAME_BODYPART];
    if (!has_body(p, body)) return;
    // Set only once the record is known to have an age limit, an amount and an existing body.
    emitted = true;

    layer->time_step(context, s[FLAME_TIMESTEP]);
    float size = s[FLAME_SIZE];
    if (s[FLAME_SIZE_RANDOM] != 0) size = clamped(size + r[0] * s[FLAME_SIZE_RANDOM], 0, 1);
    layer->size(context, size, size, size);

    const float target_base[3] = {s[FLAME_TARGET_SIZE], s[FLAME_TARGET_SIZE], s[FLAME_TARGET_SIZE]};
    const float target_scale[3] = {s[FLAME_TARGET_SIZE_SCALE], s[FLAME_TARGET_SIZE_SCALE],
                                   s[FLAME_TARGET_SIZE_SCALE]};
    float target_size[3];
    jitter(target_base, s[FLAME_TARGET_SIZE_RANDOM], r, 0, 1, target_size);
    layer->target_size(context, target_size, target_scale);

    float base[3], v[3];
    triple(f, FLAME_VELOCITY_X, base);
    jitter(base, s[FLAME_VELOCITY_RANDOM], r, -VELOCITY_LIMIT, VELOCITY_LIMIT, v);
    // Turns the velocity from the body's frame into the world's. The limit of 10 was applied
    // before the turn, so (10, 10, 0) turned by 45 degrees can have a world component of about
    // 14.1.
    if (raw[FLAME_ROTATABLE] != 0) {
        const dReal *m = dBodyGetRotation(p->bodies[body]); // rows of four
        const float turned[3] = {
            static_cast<float>(m[0] * v[0] + m[1] * v[1] + m[2] * v[2]),
            static_cast<float>(m[4] * v[0] + m[5] * v[1] + m[6] * v[2]),
            static_cast<float>(m[8] * v[0] + m[9] * v[1] + m[10] * v[2]),
        };
        for (int k = 0; k < 3; ++k) v[k] = turned[k];
    }
    layer->velocity(context, v);

    float color[3];
    triple(f, FLAME_COLOR_R, base);
    jitter(base, s[FLAME_COLOR_RANDOM], r, 0, 1, color);
    // The fourth value after the colour's start is its alpha, which gets no random part.
    layer->color(context, color[0], color[1], color[2], s[FLAME_COLOR_R + 3]);
    triple(f, FLAME_TARGET_COLOR_R, base);
    jitter(base, s[FLAME_TARGET_COLOR_RANDOM], r, 0, 1, color);
    layer->target_color(context, color, s[FLAME_TARGET_COLOR_R + 3], s[FLAME_TARGET_COLOR_SCALE]);
    layer->starting_age(context, s[FLAME_AGE_START], s[FLAME_AGE_SIGMA]);
    layer->source(context, s[FLAME_EMIT_AMOUNT], source_domain(p, body, s[FLAME_EMIT_SCALE]));

    if (raw[FLAME_GRAVITATE] != 0)
        layer->gravitate(context, s[FLAME_GRAVITATE_MAGNITUDE], s[FLAME_GRAVITATE_EPSILON],
                         s[FLAME_GRAVITATE_MAX_RADIUS]);
    // A raw value of 100 leaves damping out altogether; otherwise it acts from speed 0 up without
    // a practical limit.
    if (raw[FLAME_DAMPING] != 100) {
        const float damping[3] = {s[FLAME_DAMPING], s[FLAME_DAMPING], s[FLAME_DAMPING]};
        layer->damping(context, damping, 0, NO_LIMIT);
    }
    if (raw[FLAME_FOLLOW] != 0)
        layer->follow(context, s[FLAME_FOLLOW_MAGNITUDE], s[FLAME_FOLLOW_EPSILON], NO_LIMIT);
    // The plane through the origin facing up is the floor, z = 0.
    if (raw[FLAME_SINK] != 0) {
        const float origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        layer->sink(context, false, plane_domain(origin, up));
    }
    // A missing target body drops this one action and the rest of the record still runs. The orbit
    // below follows the same rule.
    if (raw[FLAME_SINK_BODY] != 0 && has_body(p, raw[FLAME_SINK_BODY_BODYPART])) {
        float at[3];
        body_place(p, raw[FLAME_SINK_BODY_BODYPART], at);
        layer->sink(context, true, sphere_domain(at, s[FLAME_SINK_BODY_RADIUS], 0));
    }
    if (raw[FLAME_ORBIT] != 0 && has_body(p, raw[FLAME_ORBIT_BODYPART])) {
        float at[3];
        body_place(p, raw[FLAME_ORBIT_BODYPART], at);
        layer->orbit_point(context, at, s[FLAME_ORBIT_MAGNITUDE], s[FLAME_ORBIT_EPSILON], NO_LIMIT);
    }
    if (raw[FLAME_GRAVITY_X] != 0 || raw[FLAME_GRAVITY_X + 1] != 0 ||
        raw[FLAME_GRAVITY_X + 2] != 0) {
        float g[3];
        triple(f, FLAME_GRAVITY_X, g);
        layer->gravity(context, g);
    }
    float far[3], near[3];
    triple(f, FLAME_RANDOM_DISPLACE_X, base);
    jitter(base, s[FLAME_RANDOM_DISPLACE_RANDOM], r, -1, 1, far);
    // Only one corner is jittered: a base of 0.2 with amount 0.1 and r 0.5 gives corners at 0.25
    // and -0.2.
    for (int k = 0; k < 3; ++k) near[k] = -base[k];
    layer->random_displace(context, box_domain(far, near));
    layer->move(context);
    layer->kill_old(context, s[FLAME_AGE_LIMIT]);
}

// A context's particles as squares facing the camera (right and up of the modelview), each
// vertex in the particle's colour times tint; mirrored below the floor when mirror is set.
void draw_particles(int context, const float tint[4], bool mirror) {
    // The loop below writes six vertices per particle without a bounds check, so the count must
    // stay within PARTICLE_GROUP_CAPACITY, the size used by init_flames.
    const int n = particle_count(context);
    const particle *list = particle_list(context);
    if (!list || !vertices) return;
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores the matrix by columns, so these are its first two rows: the camera's right and
    // up directions in world coordinates.
    const float right[3] = {m[0], m[4], m[8]}, up[3] = {m[1], m[5], m[9]};
    static const float corner_u[VERTICES_PER_PARTICLE] = {0, 1, 1, 1, 0, 0};
    static const float corner_v[VERTICES_PER_PARTICLE] = {0, 0, 1, 1, 1, 0};
    flame_vertex *out = vertices;
    for (int i = 0; i < n; ++i) {
        const particle &p = list[i];
        // Only the centre is mirrored, from z 1.2 to -1.2 for example. The square still faces the
        // camera.
        const float z_sign = mirror ? -1.0f : 1.0f;
        const float centre[3] = {p.position[0], p.position[1], z_sign * p.position[2]};
        const float color[4] = {p.color[0] * tint[0], p.color[1] * tint[1], p.color[2] * tint[2],
                                p.alpha * tint[3]};
        for (int c = 0; c < VERTICES_PER_PARTICLE; ++c) {
            flame_vertex &vx = *out++;
            // (u, v) (0, 0) is -(right + up), (1, 0) +(right - up), (1, 1) +(right + up) ...
            const float a = (2 * corner_u[c] - 1) * p.size[0];
            // Maps the corner values 0 and 1 to -1 and +1, so the size is half a side: 0.1 gives a
            // square 0.2 wide.
            const float b = (2 * corner_v[c] - 1) * p.size[0];
            vx.u = corner_u[c];
            vx.v = corner_v[c];
            for (int k = 0; k < 4; ++k) vx.color[k] = color[k];
            vx.x = centre[0] + a * right[0] + b * up[0];
            vx.y = centre[1] + a * right[1] + b * up[1];
            vx.z = centre[2] + a * right[2] + b * up[2];
        }
    }
    const GLsizei stride = sizeof(flame_vertex);
    // These are addresses in client memory, which OpenGL reads as such only while no array buffer
    // is bound.
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
    glColorPointer(4, GL_FLOAT, stride, vertices[0].color);
    glVertexPointer(3, GL_FLOAT, stride, &vertices[0].x);
    glDrawArrays(GL_TRIANGLES, 0, n * VERTICES_PER_PARTICLE);
}

void draw_fighter_flames(int fighter, const float tint[4], const float *mirror_tint) {
    const player_slot *p = get_player(fighter);
    if (!p) return;
    glBindTexture(GL_TEXTURE_2D, texture_gl_name(flame_textures[fighter]));
    for (int i = 0; i < FLAME_COUNT; ++i) {
        const flame_record &f = p->customs.flames[i];
        if (f.raw[FLAME_AGE_LIMIT] <= 0) continue;
        // Blend 1 adds light. Any other value darkens: a source of 0.3 over 0.8 leaves 0.8 * 0.7 =
        // 0.56, and alpha plays no part in it.
        if (f.raw[FLAME_BLEND] == 1)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
        const int context = fighter * FLAME_COUNT + i;
        draw_particles(context, tint, false);
        if (mirror_tint) draw_particles(context, mirror_tint, true);
    }
}

} // namespace

int init_flames() {
    // Makes a repeated init release the earlier textures, buffer and contexts.
    free_flames();
    for (texture *&t : flame_textures) t = texture_init();
    vertices = new (std::nothrow) flame_vertex[PARTICLE_GROUP_CAPACITY * VERTICES_PER_PARTICLE];
    emitted = false;
    // The particle contexts are set up only if the buffer was allocated. After a failure,
    // free_flames releases what was already created.
    return vertices && init_particle_contexts() == 0 ? 0 : 1;
}

void free_flames() {
    for (texture *&t : flame_textures) {
        texture_destroy(t);
        t = nullptr;
    }
    // The buffer and texture pointers are cleared, so a later load or draw finds nothing to use.
    delete[] vertices;
    vertices = nullptr;
    free_particle_contexts();
    emitted = false;
}

void load_flame_texture(int fighter) {
    const player_slot *p = fighter >= 0 && fighter < FLAME_FIGHTERS ? get_player(fighter) : nullptr;
    texture *image = p ? flame_textures[fighter] : nullptr;
    if (!image) return;
    char folder[FOLDER_SIZE];
    // The fighter's own folder is tried only when its name passes the check; a rejected name or a
    // failed load falls through to the shared folder.
    if (check_plain_name(p->lower_name, MK_PLAIN_NAME_MAX, "fighter name")) {
        std::snprintf(folder, sizeof folder, "custom/%s", p->lower_name);
        if (texture_load(image, folder, FLAME_IMAGE, 0)) return;
    }
    if (!texture_load(image, FALLBACK_FOLDER, FLAME_IMAGE, 0))
        std::fprintf(stderr, "failed to load %s/%s.tga\n", FALLBACK_FOLDER, FLAME_IMAGE);
}

texture *get_flame_texture(int fighter) {
    return fighter >= 0 && fighter < FLAME_FIGHTERS ? flame_textures[fighter] : nullptr;
}

void emit_flames() {
    emitted = false;
    for (int fighter = 0; fighter < FLAME_FIGHTERS; ++fighter) {
        const player_slot *p = get_player(fighter);
        if (!p || !texture_ready(fighter)) continue;
        // Maps random values from 0..1 to -1..1, so 0.25 becomes -0.5. One triple serves all the
        // fighter's records in this call.
        const float r[3] = {2 * layer->random() - 1, 2 * layer->random() - 1,
                            2 * layer->random() - 1};
        for (int i = 0; i < FLAME_COUNT; ++i)
            emit_record(fighter * FLAME_COUNT + i, p->customs.flames[i], p, r);
    }
}

void draw_flames() {
    // Returns before any OpenGL state is touched. Particles left from earlier calls are not drawn
    // either.
    if (!emitted) return;
    const bool shaded = shaders_active() != 0;
    const world_look *look = get_world_look();
    float tint[4] = {FIXED_TINT, FIXED_TINT, FIXED_TINT, FIXED_TINT}, mirror_tint[4];
    if (shaded)
        for (int k = 0; k < 4; ++k) {
            tint[k] = look->sunshine_color[k];
            // A reflection takes both colours: 0.5 for the mirror and 0.8 for the sunshine give
            // 0.4.
            mirror_tint[k] = look->mirror_color[k] * look->sunshine_color[k];
        }
    // mirror_tint is filled only with shaders on, and this condition keeps it from being read
    // otherwise.
    const bool mirrored = shaded && option_table[OPT_REFLECTION].value != 0;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Flames are tested against the scene's depth but write none, so overlapping squares do not
    // cut each other out.
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    GLint depth_func = GL_LESS;
    // The caller's depth function is saved because the passes do not all use the same one; it is
    // put back at the end.
    glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_TEXTURE);
    // Texture coordinates must arrive unchanged, so any matrix left there is set aside until the
    // glPopMatrix below.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // No normals are supplied, and an array left enabled would be read from an old pointer during
    // the draw.
    glDisableClientState(GL_NORMAL_ARRAY);
    for (int fighter = 0; fighter < FLAME_FIGHTERS; ++fighter)
        if (texture_ready(fighter))
            draw_fighter_flames(fighter, tint, mirrored ? mirror_tint : nullptr);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Apart from the depth function and the texture matrix, state is set to fixed values, not
    // restored: blending stays on with normal alpha, lighting is on and texturing off.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glDepthFunc(static_cast<GLenum>(depth_func)); // as the passes around it expect
}

int flames_emitted() {
    return emitted ? 1 : 0;
}

void set_flame_particle_calls(const particle_calls *calls) {
    // Null brings back the built-in layer. The pointer is kept, so the table must outlive its use.
    // Drawing does not go through it: draw_particles reads particle_count and particle_list
    // directly.
    layer = calls ? calls : &particle_layer;
}
