// Feeds arbitrary bytes to the download list's line reader, line by line. Every entry it
// accepts has an https address (plain http is off by default) and a path a download may
// write: relative, no ".." part, inside a player's folder or the flame cache, an image or a
// .dat file. Every field stays terminated.
#include "online/content_paths.h"
#include "online/download_list.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        download_entry entry;
        if (read_download_entry(line.c_str(), &entry) != 0) continue;
        require(std::memchr(entry.url, 0, sizeof entry.url) &&
                std::memchr(entry.path, 0, sizeof entry.path) &&
                std::memchr(entry.md5, 0, sizeof entry.md5));
        require(std::strncmp(entry.url, "https://", 8) == 0);
        require(download_path_allowed(entry.path));
        std::string path = entry.path;
        require(path[0] != '/' && path.find("..") == std::string::npos);
    }
    return 0;
}
