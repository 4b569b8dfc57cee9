// A seam is a table of function pointers through which a lower layer reaches one above it,
// with a table of defaults that do nothing harmful. Installing a table takes each slot it
// sets and the default for each slot it leaves null, so every slot is always callable.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class Seam> void install_seam(Seam &live, const Seam &defaults, const Seam *table) {
    using slot = void (*)();
    static_assert(std::is_trivially_copyable_v<Seam> && sizeof(Seam) % sizeof(slot) == 0,
                  "a seam holds function pointers only");
    live = defaults;
    if (!table) return;
    auto *to = reinterpret_cast<unsigned char *>(&live);
    auto *from = reinterpret_cast<const unsigned char *>(table);
    for (size_t at = 0; at < sizeof(Seam); at += sizeof(slot)) {
        slot given;
        std::memcpy(&given, from + at, sizeof given);
        if (given) std::memcpy(to + at, &given, sizeof given);
    }
}
