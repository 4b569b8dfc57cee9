/*
 * Runs a small particle simulation over a fixed set of groups. Setters store values in a context's
 * source state, particle_source copies that state into new particles at the end of the group, and
 * the actions then change the living particles in place. Calls that take a context number look it
 * up through context_at, so they do nothing until init_particle_contexts has made the groups.
 * Random draws share one generator across the contexts, so the order of calls shapes the result as
 * much as the seed does.
 */
#include "render/particles/particles.h"

#include "core/base/ranmar.h"

#include <cmath>
#include <new>

namespace {

// Emission copies these values into the particle, so a later change leaves living particles alone.
// dt is the exception: it is not copied, and the actions read it at each call.
struct particle_source_state {
    float color[3], alpha;
    float size[3];
    float velocity[3];
    float age, age_sigma;
    float dt;
};

// Entries 0 to count - 1 are alive; those beyond hold leftovers that must not be read. A null
// group marks a context that is not created.
struct particle_context {
    particle_source_state source;
    int count;
    particle *group; // PARTICLE_GROUP_CAPACITY entries
};

// The values follow the field order of particle_source_state, so moving a field there means moving
// its value here.
constexpr particle_source_state START_SOURCE = {{1, 1, 1}, 1, {1, 1, 1}, {0, 0, 0}, 0, 0, 1};

// Static storage starts zeroed, so each group is null before the first init; context_at and the
// allocation in init_particle_contexts rely on that.
particle_context contexts[PARTICLE_CONTEXT_COUNT];
ranmar generator;
bool seeded = false;

// Seeds on first use, so that particle_random also works before init_particle_contexts. Once
// seeded is set, explicit seeds are left in place.
ranmar &layer_generator() {
    if (!seeded) {
        ranmar_init_default(generator);
        seeded = true;
    }
    return generator;
}

particle_context *context_at(int context) {
    if (context < 0 || context >= PARTICLE_CONTEXT_COUNT) return nullptr;
    particle_context *c = &contexts[context];
    return c->group ? c : nullptr;
}

float dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A number of the standard normal distribution (Box-Muller over the layer's generator).
float normal_random() {
    // Turning [0, 1) round keeps zero out of the logarithm, which would give infinity. At u = 1
    // the result is 0.
    const float u = 1.0f - particle_random(); // in (0, 1]
    const float v = particle_random();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

// A unit vector in a uniformly drawn direction.
void random_direction(float out[3]) {
    // Draws points in the cube from -1 to 1 until one falls inside the unit ball; scaling points
    // from the whole cube would favour its corners. The number of draws therefore varies from call
    // to call.
    for (;;) {
        float len2 = 0;
        for (int k = 0; k < 3; ++k) {
            out[k] = 2 * particle_random() - 1;
            len2 += out[k] * out[k];
        }
        // The lower bound keeps the division below away from a zero or tiny length.
        if (len2 > 1e-6f && len2 <= 1) {
            const float len = std::sqrt(len2);
            for (int k = 0; k < 3; ++k) out[k] /= len;
            return;
        }
    }
}

// Kills the particles for which dies(p) holds.
template <typename test> void kill_where(particle_context *c, test dies) {
    // i stays put after a kill, because the particle moved in from the end has not been tested
    // yet. With three particles, killing entry 0 moves entry 2 there, count becomes 2, and entry 0
    // is tested again.
    for (int i = 0; i < c->count;) {
        if (dies(c->group[i]))
            c->group[i] = c->group[--c->count];
        else
            ++i;
    }
}

// velocity += towards x magnitude x dt / (r^2 + epsilon) / r, for 0 < r < max_radius.
void pull(particle &p, const float towards[3], float magnitude_dt, float epsilon,
          float max_radius) {
    // Two particles at the same place have no direction between them, and the test for zero also
    // prevents a division by zero when epsilon is 0.
    const float r2 = dot(towards, towards);
    if (r2 <= 0 || r2 >= max_radius * max_radius) return;
    // towards still has length r, so the extra division by r makes it a unit direction. With
    // towards (2, 0, 0), magnitude_dt 8 and epsilon 0, f is 8 / (4 x 2) = 1 and the velocity gains
    // 2, which is 8 / r^2.
    const float f = magnitude_dt / ((r2 + epsilon) * std::sqrt(r2));
    for (int k = 0; k < 3; ++k) p.velocity[k] += towards[k] * f;
}

} // namespace

particle_domain point_domain(float x, float y, float z) {
    return {DOMAIN_POINT, {x, y, z}, {0, 0, 0}, 0, 0};
}

particle_domain plane_domain(const float point[3], const float normal[3]) {
    particle_domain d = {DOMAIN_PLANE, {point[0], point[1], point[2]}, {0, 0, 0}, 0, 0};
    const float len = std::sqrt(dot(normal, normal));
    if (len > 0)
        for (int k = 0; k < 3; ++k) d.b[k] = normal[k] / len;
    return d;
}

particle_domain box_domain(const float corner[3], const float other_corner[3]) {
    particle_domain d = {DOMAIN_BOX, {}, {}, 0, 0};
    // Sorted axis by axis, since domain_within needs a <= b on each one: corners (1, 0, 5) and (0,
    // 2, 3) give a = (0, 0, 3) and b = (1, 2, 5).
    for (int k = 0; k < 3; ++k) {
        d.a[k] = std::fmin(corner[k], other_corner[k]);
        d.b[k] = std::fmax(corner[k], other_corner[k]);
    }
    return d;
}

particle_domain sphere_domain(const float centre[3], float outer, float inner) {
    return {DOMAIN_SPHERE, {centre[0], centre[1], centre[2]}, {0, 0, 0}, outer, inner};
}

bool domain_within(const particle_domain &domain, const float p[3]) {
    const float d[3] = {p[0] - domain.a[0], p[1] - domain.a[1], p[2] - domain.a[2]};
    switch (domain.kind) {
    case DOMAIN_POINT:
        // An exact comparison: a particle that is off by a rounding error counts as outside.
        return d[0] == 0 && d[1] == 0 && d[2] == 0;
    case DOMAIN_PLANE:
        return dot(d, domain.b) >= 0;
    case DOMAIN_BOX:
        for (int k = 0; k < 3; ++k)
            if (p[k] < domain.a[k] || p[k] > domain.b[k]) return false;
        return true;
    case DOMAIN_SPHERE: {
        const float r = std::sqrt(dot(d, d));
        return r >= domain.inner && r <= domain.outer;
    }
    }
    return false;
}

// The kinds use different numbers of draws: three for a box, none for a point or plane, and for a
// sphere one plus three per attempt at a direction. Changing a domain's kind thus shifts the
// random numbers that follow.
void domain_generate(const particle_domain &domain, float out[3]) {
    switch (domain.kind) {
    case DOMAIN_BOX:
        for (int k = 0; k < 3; ++k)
            out[k] = domain.a[k] + particle_random() * (domain.b[k] - domain.a[k]);
        return;
    case DOMAIN_SPHERE: {
        // Uniform by volume: the cube of the radius is uniform between the radii's cubes.
        const float inner3 = domain.inner * domain.inner * domain.inner;
        const float outer3 = domain.outer * domain.outer * domain.outer;
        // With inner 0 and outer 2, a draw of 0.125 gives the cube root of 1, so r = 1: an eighth
        // of the volume lies within half the radius.
        const float r = std::cbrt(inner3 + particle_random() * (outer3 - inner3));
        float dir[3];
        random_direction(dir);
        for (int k = 0; k < 3; ++k) out[k] = domain.a[k] + r * dir[k];
        return;
    }
    default: // a point, and a plane's own point
        for (int k = 0; k < 3; ++k) out[k] = domain.a[k];
        return;
    }
}

int init_particle_contexts() {
    for (particle_context &c : contexts) {
        // A group from an earlier call is reused, not allocated again. nothrow turns refused
        // memory into a null pointer, and the branch below then frees the groups already made, so
        // either the whole set exists or none of it.
        if (!c.group) c.group = new (std::nothrow) particle[PARTICLE_GROUP_CAPACITY];
        if (!c.group) {
            free_particle_contexts();
            return 1;
        }
        c.count = 0;
        c.source = START_SOURCE;
    }
    // Seeds directly, because layer_generator would skip a generator already seeded. Seeds of the
    // caller's own must therefore be set after this call.
    ranmar_init_default(generator);
    seeded = true;
    return 0;
}

// May be called repeatedly or on a half-made set, since deleting null does nothing. Pointers
// obtained from particle_list are invalid afterwards.
void free_particle_contexts() {
    for (particle_context &c : contexts) {
        delete[] c.group;
        c.group = nullptr;
        c.count = 0;
    }
}

void seed_particles(int32_t ij, int32_t kl) {
    ranmar_init(generator, ij, kl);
    seeded = true;
}

float particle_random() {
    return ranmar_next(layer_generator());
}

void particle_color(int context, float r, float g, float b, float alpha) {
    if (particle_context *c = context_at(context)) {
        c->source.color[0] = r;
        c->source.color[1] = g;
        c->source.color[2] = b;
        c->source.alpha = alpha;
    }
}

void particle_size(int context, float x, float y, float z) {
    if (particle_context *c = context_at(context)) {
        c->source.size[0] = x;
        c->source.size[1] = y;
        c->source.size[2] = z;
    }
}

void particle_velocity(int context, const float v[3]) {
    if (particle_context *c = context_at(context))
        for (int k = 0; k < 3; ++k) c->source.velocity[k] = v[k];
}

void particle_starting_age(int context, float age, float sigma) {
    if (particle_context *c = context_at(context)) {
        c->source.age = age;
        c->source.age_sigma = sigma;
    }
}

void particle_time_step(int context, float dt) {
    if (particle_context *c = context_at(context)) c->source.dt = dt;
}

void particle_source(int context, float rate, const particle_domain &domain) {
    particle_context *c = context_at(context);
    // Written as !(rate > 0) so that NaN is turned away too; rate <= 0 would let it through.
    if (!c || !(rate > 0) || !std::isfinite(rate)) return;
    // The cap comes before the conversion to int, so a huge rate cannot overflow it.
    const float whole = std::floor(std::fmin(rate, PARTICLE_GROUP_CAPACITY));
    int n = static_cast<int>(whole);
    // A rate of 2.25 gives two particles, and a third with chance 0.25. The draw is made even for
    // a whole rate or a full group.
    if (particle_random() < rate - whole) ++n;
    const particle_source_state &s = c->source;
    for (int i = 0; i < n && c->count < PARTICLE_GROUP_CAPACITY; ++i) {
        // The slot may hold a dead particle's values, so each field is set below; a field added to
        // particle needs setting here as well.
        particle &p = c->group[c->count++];
        domain_generate(domain, p.position);
        for (int k = 0; k < 3; ++k) {
            p.velocity[k] = s.velocity[k];
            p.size[k] = s.size[k];
            p.color[k] = s.color[k];
        }
        p.alpha = s.alpha;
        // Without a spread no numbers are drawn, which leaves the shared sequence where it was.
        // With one, the age can also fall below s.age.
        p.age = s.age_sigma != 0 ? s.age + s.age_sigma * normal_random() : s.age;
    }
}

void particle_damping(int context, const float damping[3], float low, float high) {
    particle_context *c = context_at(context);
    if (!c) return;
    // Comparing squares saves a square root per particle, but loses the sign, so low and high must
    // not be negative. The damping ignores dt: calling it twice as often damps twice as often.
    const float low2 = low * low, high2 = high * high;
    for (int i = 0; i < c->count; ++i) {
        particle &p = c->group[i];
        const float v2 = dot(p.velocity, p.velocity);
        if (v2 < low2 || v2 > high2) continue;
        for (int k = 0; k < 3; ++k) p.velocity[k] *= damping[k];
    }
}

void particle_gravity(int context, const float acceleration[3]) {
    particle_context *c = context_at(context);
    if (!c) return;
    float dv[3];
    for (int k = 0; k < 3; ++k) dv[k] = acceleration[k] * c->source.dt;
    for (int i = 0; i < c->count; ++i)
        for (int k = 0; k < 3; ++k) c->group[i].velocity[k] += dv[k];
}

void particle_gravitate(int context, float magnitude, float epsilon, float max_radius) {
    particle_context *c = context_at(context);
    if (!c) return;
    const float m = magnitude * c->source.dt;
    for (int i = 0; i < c->count; ++i) {
        // Starting at i + 1 visits each pair once, and both sides are pulled in that visit. Only
        // velocities change, so later pairs still see the same positions. The work grows with the
        // square of the count: a full group has 49,995,000 pairs.
        for (int j = i + 1; j < c->count; ++j) {
            particle &a = c->group[i], &b = c->group[j];
            float to_b[3], to_a[3];
            for (int k = 0; k < 3; ++k) {
                to_b[k] = b.position[k] - a.position[k];
                to_a[k] = -to_b[k];
            }
            pull(a, to_b, m, epsilon, max_radius);
            pull(b, to_a, m, epsilon, max_radius);
        }
    }
}

void particle_follow(int context, float magnitude, float epsilon, float max_radius) {
    particle_context *c = context_at(context);
    if (!c) return;
    const float m = magnitude * c->source.dt;
    // The bound keeps i + 1 inside the living particles. Who follows whom depends on group order,
    // so a kill that moves the last particle also changes the chain.
    for (int i = 0; i + 1 < c->count; ++i) {
        particle &p = c->group[i];
        const particle &next = c->group[i + 1];
        float to[3];
        for (int k = 0; k < 3; ++k) to[k] = next.position[k] - p.position[k];
        pull(p, to, m, epsilon, max_radius);
    }
}

void particle_orbit_point(int context, const float centre[3], float magnitude, float epsilon,
                          float max_radius) {
    particle_context *c = context_at(context);
    if (!c) return;
    const float m = magnitude * c->source.dt;
    for (int i = 0; i < c->count; ++i) {
        particle &p = c->group[i];
        float to[3];
        for (int k = 0; k < 3; ++k) to[k] = centre[k] - p.position[k];
        pull(p, to, m, epsilon, max_radius);
    }
}

void particle_sink(int context, bool kill_inside, const particle_domain &domain) {
    if (particle_context *c = context_at(context))
        kill_where(
            c, [&](const particle &p) { return domain_within(domain, p.position) == kill_inside; });
}

// The drawn point serves as an offset, so a domain around the origin jitters without drift. dt
// plays no part.
void particle_random_displace(int context, const particle_domain &domain) {
    particle_context *c = context_at(context);
    if (!c) return;
    for (int i = 0; i < c->count; ++i) {
        float d[3];
        domain_generate(domain, d);
        for (int k = 0; k < 3; ++k) c->group[i].position[k] += d[k];
    }
}

void particle_move(int context) {
    particle_context *c = context_at(context);
    if (!c) return;
    const float dt = c->source.dt;
    for (int i = 0; i < c->count; ++i) {
        particle &p = c->group[i];
        // Uses the velocity as it stands, so forces applied earlier in the step already count in
        // this move.
        for (int k = 0; k < 3; ++k) p.position[k] += p.velocity[k] * dt;
        p.age += dt;
    }
}

void particle_kill_old(int context, float age_limit) {
    if (particle_context *c = context_at(context))
        kill_where(c, [&](const particle &p) { return p.age >= age_limit; });
}

void particle_target_color(int context, const float color[3], float alpha, float scale) {
    particle_context *c = context_at(context);
    if (!c) return;
    // f is the share of the remaining distance covered per call. With f = 0.5 a value goes from 0
    // towards 1 as 0.5, 0.75, 0.875; f = 1 lands on the target, and more overshoots it.
    const float f = scale * c->source.dt;
    for (int i = 0; i < c->count; ++i) {
        particle &p = c->group[i];
        for (int k = 0; k < 3; ++k) p.color[k] += (color[k] - p.color[k]) * f;
        p.alpha += (alpha - p.alpha) * f;
    }
}

void particle_target_size(int context, const float size[3], const float scale[3]) {
    particle_context *c = context_at(context);
    if (!c) return;
    const float dt = c->source.dt;
    // Each axis has its own rate, so a scale of 0 leaves that axis unchanged.
    for (int i = 0; i < c->count; ++i)
        for (int k = 0; k < 3; ++k)
            c->group[i].size[k] += (size[k] - c->group[i].size[k]) * scale[k] * dt;
}

int particle_count(int context) {
    const particle_context *c = context_at(context);
    return c ? c->count : 0;
}

// Points into the live group, not at a copy: later actions change what it shows, and
// particle_count must be read again after a kill or an emission.
const particle *particle_list(int context) {
    const particle_context *c = context_at(context);
    return c && c->count > 0 ? c->group : nullptr;
}

void particle_clear(int context) {
    if (particle_context *c = context_at(context)) c->count = 0;
}

// Designated initialisers must keep the declaration order of particle_calls, and an entry left out
// would be a null pointer.
const particle_calls particle_layer = {
    .color = particle_color,
    .size = particle_size,
    .velocity = particle_velocity,
    .starting_age = particle_starting_age,
    .time_step = particle_time_step,
    .source = particle_source,
    .damping = particle_damping,
    .gravity = particle_gravity,
    .gravitate = particle_gravitate,
    .follow = particle_follow,
    .orbit_point = particle_orbit_point,
    .sink = particle_sink,
    .random_displace = particle_random_displace,
    .move = particle_move,
    .kill_old = particle_kill_old,
    .target_color = particle_target_color,
    .target_size = particle_target_size,
    .random = particle_random,
};
