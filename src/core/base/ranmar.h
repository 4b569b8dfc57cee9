// The Marsaglia-Zaman universal random-number generator (RANMAR) in single precision.
#pragma once

#include <cstdint>

struct ranmar {
    float u[98]; // u[1] to u[97]; u[0] is unused
    float c, cd, cm;
    int32_t i97, j97;
};

// Seeds the generator. Seeds outside 0..31328 (ij) or 0..30081 (kl) are replaced by the
// defaults 1231 and 7354.
void ranmar_init(ranmar &r, int32_t ij, int32_t kl);
// The next number, uniform in [0, 1).
float ranmar_next(ranmar &r);
// ranmar_init(r, 17985, 21338).
void ranmar_init_default(ranmar &r);

// The generator of the run (blood-stain splashes draw from it), seeded by ranmar_init_default
// before its first use.
ranmar &ranmar_of_run();
