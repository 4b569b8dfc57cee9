/*
 * Expands two integer seeds into a 97-entry table, then yields each number as a lagged difference
 * from that table minus a second running sequence. ranmar_next relies on state that one of the
 * init functions has filled.
 */
#include "core/base/ranmar.h"

void ranmar_init(ranmar &r, int32_t ij, int32_t kl) {
    if (ij < 0 || ij > 31328 || kl < 0 || kl > 30081) {
        ij = 1231;
        kl = 7354;
    }
    int32_t i = (ij / 177) % 177 + 2, j = ij % 177 + 2;
    int32_t k = (kl / 169) % 178 + 1, l = kl % 169;
    for (int n = 1; n <= 97; ++n) {
        float s = 0.0f, t = 0.5f;
        for (int bit = 0; bit < 24; ++bit) {
            int32_t m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32) s += t;
            t *= 0.5f;
        }
        r.u[n] = s;
    }
    r.u[0] = 0.0f;
    r.c = 362436.0f / 16777216.0f;
    r.cd = 7654321.0f / 16777216.0f;
    r.cm = 16777213.0f / 16777216.0f;
    r.i97 = 97;
    r.j97 = 33;
}

float ranmar_next(ranmar &r) {
    // The indexes start at 97 and 33 and step down together, wrapping from 1 to 97, so they stay
    // 64 apart around the ring and never reach slot 0.
    float uni = r.u[r.i97] - r.u[r.j97];
    // Both operands lie in [0, 1), so one added 1 is enough.
    if (uni < 0.0f) uni += 1.0f;
    r.u[r.i97] = uni;
    if (--r.i97 == 0) r.i97 = 97;
    if (--r.j97 == 0) r.j97 = 97;
    r.c -= r.cd;
    if (r.c < 0.0f) r.c += r.cm;
    uni -= r.c;
    if (uni < 0.0f) uni += 1.0f;
    return uni;
}

void ranmar_init_default(ranmar &r) {
    ranmar_init(r, 17985, 21338);
}

ranmar &ranmar_of_run() {
    static ranmar run = [] {
        ranmar seeded;
        ranmar_init_default(seeded);
        return seeded;
    }();
    return run;
}
