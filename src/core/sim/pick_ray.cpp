/*
 * Works on the single ray owned by the world, so a pick is aim, then hit tests, then parking.
 */
#include "core/sim/pick_ray.h"

#include "core/sim/world.h"

int aim_pick_ray(const double origin[3], const double point[3]) {
    dGeomID ray = get_pick_ray();
    if (!ray) return 1;
    double direction[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    double length = dSqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                          direction[2] * direction[2]);
    // Coinciding points give no direction and would divide by zero below.
    if (length <= 0) return 1;
    for (double &d : direction) d /= length;
    dGeomRaySetLength(ray, PICK_RAY_LENGTH);
    dGeomRaySet(ray, origin[0], origin[1], origin[2], direction[0], direction[1], direction[2]);
    return 0;
}

void park_pick_ray() {
    if (dGeomID ray = get_pick_ray()) dGeomRaySetLength(ray, 0);
}

int nearest_pick_hit(const dGeomID *geoms, int count, double *best) {
    dGeomID ray = get_pick_ray();
    int found = -1;
    for (int i = 0; ray && i < count; ++i) {
        if (!geoms[i]) continue;
        dContactGeom contact;
        if (dCollide(ray, geoms[i], 1, &contact, sizeof contact) < 1) continue;
        // For a ray, the contact depth is the distance from its start. Passing the same best
        // through several calls finds the nearest hit over several sets of geoms.
        if (contact.depth > 0 && contact.depth < *best) {
            *best = contact.depth;
            found = i;
        }
    }
    return found;
}
