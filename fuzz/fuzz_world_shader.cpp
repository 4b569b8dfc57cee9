// Feeds arbitrary bytes to the world-shader reader as a file over the start values, then exports
// the settings and reads the export back over the start values. Every flag is 0 or 1, every
// direction of finite values is of length 1 or 0, and an export is always the 34 settings'
// lines in table order, each ended with CR LF and short enough to be read back as one line;
// the export read back exports in the same shape. Files are read and written in memory.
#include "render/assets/world_shader_settings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void read_look(const void *data, size_t size) {
    apply_world_preset();
    if (size == 0) return; // fmemopen refuses an empty buffer; an empty file sets nothing
    FILE *file = fmemopen(const_cast<void *>(data), size, "rb");
    if (!file) std::abort();
    read_world_shader_stream(file);
    std::fclose(file);
}

void check_values() {
    const world_look *look = get_world_look();
    require(look->sharp_shadow == 0 || look->sharp_shadow == 1);
    require(look->sky_on == 0 || look->sky_on == 1);
    for (const float *d : {look->ambient_light_dir, look->sun_light_dir, look->polar_light_dir}) {
        if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2])) continue;
        const double length =
            std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        require(length == 0 || std::fabs(length - 1) < 1e-3);
    }
}

// The export of the current settings, checked line by line.
std::string export_look() {
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out) std::abort();
    require(write_world_shader(out));
    require(std::fclose(out) == 0);
    std::string exported(text, size);
    std::free(text);
    size_t at = 0;
    for (const world_shader_setting *row = world_shader_settings; row->name; ++row) {
        const size_t end = exported.find("\r\n", at);
        require(end != std::string::npos && end - at < 255);
        const std::string line = exported.substr(at, end - at);
        require(line.compare(0, std::strlen(row->name) + 1, std::string(row->name) + " ") == 0);
        at = end + 2;
    }
    require(at == exported.size());
    return exported;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    read_look(data, size);
    check_values();
    const std::string first = export_look();
    read_look(first.data(), first.size());
    check_values();
    export_look();
    return 0;
}
