// A seam is a table of function pointers through which a lower layer reaches one above it,
// with a table of defaults that do nothing harmful. Installing a table takes each slot it
// sets and the default for each slot it leaves null, so every slot is always callable.
//
// Each live table registers once, with a seam_reset object made beside it at start-up;
// reset_all_seams then puts every registered table back to its defaults, as installing null
// would (the tests' main does so between cases). SEAM_TABLE, at the end, makes the three at
// once: the live table, its set_* and its registration. Main thread only.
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

// Defaults the tables share, each fitting whatever slot it is put in (the slot's type gives
// the parameters): one that does nothing with its arguments, one that answers a fixed value,
// and a create slot that makes no object.
template <typename... Args> void ignore_slot(Args...) {}
template <auto value, typename... Args> decltype(value) answer_slot(Args...) {
    return value;
}
template <typename T, typename... Args> T *no_object_slot(Args...) {
    return nullptr;
}

// The registration of one table for reset_all_seams: the live table and its defaults. Made as
// a file-scope object beside the table, it joins the list whatever order the files start in;
// it lives as long as the program and is never copied.
class seam_reset {
  public:
    template <class Seam>
    seam_reset(Seam &live, const Seam &defaults) : seam_reset(&live, &defaults, sizeof(Seam)) {
        static_assert(std::is_trivially_copyable_v<Seam>, "a seam holds function pointers only");
    }
    seam_reset(const seam_reset &) = delete;
    seam_reset &operator=(const seam_reset &) = delete;

  private:
    seam_reset(void *live, const void *defaults, size_t size);
    friend void reset_all_seams();
    void *live_;
    const void *defaults_;
    size_t size_;
    const seam_reset *next_;
};

// Every registered table back to its defaults.
void reset_all_seams();

// One seam's live table `live` of type Seam, starting at defaults; set_<live>, which installs a
// table over it (install_seam); and the table's registration for reset_all_seams. Written once
// per table at file scope, after its defaults, in a source whose header declares the table and
// set_<live> beside the struct and its slots.
#define SEAM_TABLE(Seam, live, defaults)                                                           \
    void set_##live(const Seam *table) {                                                           \
        install_seam(live, defaults, table);                                                       \
    }                                                                                              \
    namespace {                                                                                    \
    const seam_reset live##_reset(live, defaults);                                                 \
    }                                                                                              \
    Seam live = defaults
