// Feeds arbitrary bytes to the flame cache reader as a whole cache file: it fills at most the
// records it is given, leaves every unused raw slot 0 and every scaled value finite, and the
// records after the last one read stay empty. The sanitizers catch any read past a line.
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

constexpr int RECORDS = 64;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The cache file in a scratch directory of the fuzzer's own, removed at exit.
char scratch_name[] = "/tmp/mkfuzz-flames-XXXXXX";

const std::string &cache_path() {
    static std::string path = [] {
        require(mkdtemp(scratch_name) != nullptr);
        std::atexit([] {
            std::remove((std::string(scratch_name) + "/flames.dat").c_str());
            rmdir(scratch_name);
        });
        return std::string(scratch_name) + "/flames.dat";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *file = std::fopen(cache_path().c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    static flame_record records[RECORDS];
    const int read = load_cache_flame(cache_path().c_str(), records, RECORDS);
    require(read >= 0 && read <= RECORDS);
    const flame_record empty{};
    for (int r = 0; r < RECORDS; ++r) {
        for (int i = FLAME_PARAM_COUNT; i < FLAME_RAW_SLOTS; ++i) require(records[r].raw[i] == 0);
        for (float s : records[r].scaled) require(std::isfinite(s));
        if (r >= read) require(std::memcmp(&records[r], &empty, sizeof empty) == 0);
    }
    return 0;
}
