// The flames' particle layer: PARTICLE_CONTEXT_COUNT contexts, each one group of at most
// PARTICLE_GROUP_CAPACITY particles with a source state that new particles take (colour and
// alpha, size, velocity, starting age with its spread, time step dt), and the immediate
// actions that change a context's particles at once, over point, plane, box and sphere
// domains. Everything random (a place in a domain, the spread of the starting age, a
// fractional emission rate) draws from the layer's one RANMAR generator, so a run seeded the
// same way makes the same particles. Window-free; main thread.
//
// A context outside 0..PARTICLE_CONTEXT_COUNT-1, or one not created, changes nothing and holds
// no particles; a group never grows past its capacity (a source adds what still fits).
// Killing a particle moves the group's last particle into its place.
#pragma once

#include <cstdint>

enum { PARTICLE_CONTEXT_COUNT = 10, PARTICLE_GROUP_CAPACITY = 10000 };

struct particle {
    float position[3];
    float velocity[3];
    float size[3];
    float color[3];
    float alpha;
    float age;
};

enum particle_domain_kind {
    DOMAIN_POINT = 0,  // a: the point
    DOMAIN_PLANE = 1,  // a: a point of the plane; b: its unit normal
    DOMAIN_BOX = 2,    // a: the lowest corner; b: the highest
    DOMAIN_SPHERE = 3, // a: the centre; outer and inner radius
};

struct particle_domain {
    particle_domain_kind kind;
    float a[3], b[3];
    float outer, inner;
};

// The domains. A box takes its two corners in any order; a plane's normal is made unit length
// (a zero normal gives a plane that holds every point); a sphere's radii are taken as given
// (inner above outer holds no point).
particle_domain point_domain(float x, float y, float z);
particle_domain plane_domain(const float point[3], const float normal[3]);
particle_domain box_domain(const float corner[3], const float other_corner[3]);
particle_domain sphere_domain(const float centre[3], float outer, float inner);

// Whether the domain holds p: the point only itself; a plane every point on the side its normal
// points to, the plane included (dot(p - a, normal) >= 0); a box every point between its
// corners, the faces included; a sphere every point whose distance d from the centre lies in
// inner <= d <= outer.
bool domain_within(const particle_domain &domain, const float p[3]);
// A point of the domain drawn from the layer's generator: the point itself; a plane its point
// a; in a box uniformly; in a sphere's shell uniformly by volume.
void domain_generate(const particle_domain &domain, float out[3]);

// Makes the contexts, each with an empty group and the source state below, and seeds the
// generator with ranmar_init_default. 0, or 1 when the memory was refused (no context then).
// A second call empties the groups and seeds again.
int init_particle_contexts();
void free_particle_contexts();
// The generator seeded again (RANMAR's seeds; see ranmar.h).
void seed_particles(int32_t ij, int32_t kl);
// The next number of the layer's generator, uniform in [0, 1).
float particle_random();

// The source state: colour (1, 1, 1) alpha 1, size (1, 1, 1), velocity (0, 0, 0), starting
// age 0 spread 0, time step 1 after creation.
void particle_color(int context, float r, float g, float b, float alpha);
void particle_size(int context, float x, float y, float z);
void particle_velocity(int context, const float v[3]);
// New particles start at age + sigma x g, g normally distributed (mean 0, deviation 1).
void particle_starting_age(int context, float age, float sigma);
void particle_time_step(int context, float dt);

// The actions. dt is the context's time step; r the distance of a particle from what pulls it.
// rate particles (the whole part, and one more with the chance of the fraction; nothing for a
// rate not above 0 or not finite), each at a point of the domain with the source state.
void particle_source(int context, float rate, const particle_domain &domain);
// Each velocity whose length lies in low..high is multiplied by damping, component by component.
void particle_damping(int context, const float damping[3], float low, float high);
// velocity += acceleration x dt.
void particle_gravity(int context, const float acceleration[3]);
// Every pair of particles closer than max_radius pulls together: each velocity changes by
// magnitude x dt / (r^2 + epsilon) towards the other.
void particle_gravitate(int context, float magnitude, float epsilon, float max_radius);
// Each particle but the last is pulled towards the next in the group: its velocity changes by
// magnitude x dt / (r^2 + epsilon) towards it when r < max_radius.
void particle_follow(int context, float magnitude, float epsilon, float max_radius);
// Each particle is pulled towards centre: its velocity changes by
// magnitude x dt / (r^2 + epsilon) towards it when r < max_radius.
void particle_orbit_point(int context, const float centre[3], float magnitude, float epsilon,
                          float max_radius);
// Kills the particles the domain holds (kill_inside set) or the ones it does not hold.
void particle_sink(int context, bool kill_inside, const particle_domain &domain);
// position += a point drawn from the domain, for every particle.
void particle_random_displace(int context, const particle_domain &domain);
// position += velocity x dt; age += dt.
void particle_move(int context);
// Kills every particle of age age_limit or older.
void particle_kill_old(int context, float age_limit);
// colour and alpha move towards the target by (target - value) x scale x dt.
void particle_target_color(int context, const float color[3], float alpha, float scale);
// Each size component moves towards its target by (target - size) x scale x dt.
void particle_target_size(int context, const float size[3], const float scale[3]);

// The context's particles: their number and the group (null when there are none).
int particle_count(int context);
const particle *particle_list(int context);
// Kills all of the context's particles.
void particle_clear(int context);

// The layer's calls as one table, for a caller that a test hands a recorder instead.
struct particle_calls {
    void (*color)(int context, float r, float g, float b, float alpha);
    void (*size)(int context, float x, float y, float z);
    void (*velocity)(int context, const float v[3]);
    void (*starting_age)(int context, float age, float sigma);
    void (*time_step)(int context, float dt);
    void (*source)(int context, float rate, const particle_domain &domain);
    void (*damping)(int context, const float damping[3], float low, float high);
    void (*gravity)(int context, const float acceleration[3]);
    void (*gravitate)(int context, float magnitude, float epsilon, float max_radius);
    void (*follow)(int context, float magnitude, float epsilon, float max_radius);
    void (*orbit_point)(int context, const float centre[3], float magnitude, float epsilon,
                        float max_radius);
    void (*sink)(int context, bool kill_inside, const particle_domain &domain);
    void (*random_displace)(int context, const particle_domain &domain);
    void (*move)(int context);
    void (*kill_old)(int context, float age_limit);
    void (*target_color)(int context, const float color[3], float alpha, float scale);
    void (*target_size)(int context, const float size[3], const float scale[3]);
    float (*random)();
};

// The table of the layer's own functions.
extern const particle_calls particle_layer;
