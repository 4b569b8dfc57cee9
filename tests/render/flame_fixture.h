// Flames for the tests and the benchmarks: a record whose parameters are all 0 but the given
// (parameter, value) pairs, each set as the customisation readers set it.
#pragma once

#include "core/content/flame_params.h"

#include <initializer_list>
#include <utility>

inline void set_flame(flame_record *f, std::initializer_list<std::pair<int, float>> values) {
    for (int p = 0; p < FLAME_PARAM_COUNT; ++p) set_flame_param(f, p, 0);
    for (const auto &v : values) set_flame_param(f, v.first, v.second);
}
