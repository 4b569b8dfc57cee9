// Feeds arbitrary bytes to the customisation file reader as a whole item file, then checks
// what it kept: every colour a row of the named-colour table, every switch 0 or 1, every text
// ended within its bound, every flame's unused raw slots 0 and its scaled values finite; a
// record it read saves and reads back with the same colours and switches. The sanitizers
// catch any read past a line.
#include "online/customs/customs_files.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// A scratch directory of the fuzzer's own, outside the corpus, removed at exit.
char scratch_name[] = "/tmp/mkfuzz-customs-XXXXXX";

const std::string &scratch() {
    static std::string directory = [] {
        require(mkdtemp(scratch_name) != nullptr);
        std::atexit([] {
            for (const char *file : {"/item.dat", "/again.dat"})
                std::remove((std::string(scratch_name) + file).c_str());
            rmdir(scratch_name);
        });
        return std::string(scratch_name);
    }();
    return directory;
}

template <size_t N> void require_colors(const int32_t (&colors)[N]) {
    for (int32_t c : colors) require(c >= 0 && c < 125);
}

template <size_t N> void require_flags(const int32_t (&flags)[N]) {
    for (int32_t f : flags) require(f == 0 || f == 1);
}

void require_text(const char *text, size_t size) {
    require(std::memchr(text, 0, size) != nullptr && std::strlen(text) <= 32);
}

void check(const player_customs &r) {
    for (const auto *colors : {&r.force_colors, &r.relax_colors, &r.replay_colors, &r.body_colors,
                               &r.gradient_colors_1, &r.gradient_colors_2})
        require_colors(*colors);
    require_colors(r.trail_colors);
    require_colors(r.split_colors);
    for (int32_t c : {r.blood_color, r.ground_impact_color, r.ghost_color, r.score_color,
                      r.timer_color, r.item_14, r.grip_color, r.bruise_color, r.timex_color})
        require(c >= 0 && c < 125);
    require_flags(r.body_texture_flags);
    require_flags(r.body_bump_flags);
    require_flags(r.joint_texture_flags);
    require_flags(r.joint_bump_flags);
    require_flags(r.trail_texture_flags);
    require(r.ground_texture_flag == 0 || r.ground_texture_flag == 1);
    require_text(r.signature, sizeof r.signature);
    require_text(r.belt_name, sizeof r.belt_name);
    for (const flame_record &f : r.flames) {
        for (int i = FLAME_PARAM_COUNT; i < FLAME_RAW_SLOTS; ++i) require(f.raw[i] == 0);
        for (float s : f.scaled) require(std::isfinite(s));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch() + "/item.dat", again = scratch() + "/again.dat";
    FILE *file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    static player_customs record, reread;
    load_customs(path.c_str(), &record);
    check(record);
    require(save_customs(again.c_str(), &record) == 0);
    require(load_customs(again.c_str(), &reread) == 0);
    require(std::memcmp(reread.body_colors, record.body_colors, sizeof record.body_colors) == 0);
    require(std::memcmp(reread.joint_texture_flags, record.joint_texture_flags,
                        sizeof record.joint_texture_flags) == 0);
    require(std::strcmp(reread.belt_name, record.belt_name) == 0);
    return 0;
}
