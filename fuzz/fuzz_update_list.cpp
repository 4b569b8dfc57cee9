// Feeds arbitrary bytes to the updater's list reader as a downloaded list (the first byte
// chooses the strict reading). Every entry kept names a data file the updater may write, a
// checksum of 1 or 32 characters and a wanted remote path; renaming them as the version
// list does keeps every name terminated and refused names never become kept entries. The
// list is read in memory; the log goes nowhere.
#include "online/content_paths.h"
#include "online/update_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

FILE *quiet_log() {
    static FILE *log = std::fopen("/dev/null", "wb");
    return log;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    set_update_log(quiet_log());
    clear_update_stop();
    FILE *list = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
    if (!list) return 0; // an empty list cannot be opened in memory
    ptr_array entries;
    ptr_array_init(&entries);
    parse_update_stream(list, "fuzz.txt", &entries, data[0] & 1);
    std::fclose(list);
    for (int i = 0; i < entries.count; ++i) {
        const update_entry *entry = update_entry_at(&entries, i);
        require(entry->fields == 2 || entry->fields == 3);
        require(std::memchr(entry->local, 0, UPDATE_PATH_SIZE) != nullptr);
        require(update_path_allowed(entry->local));
        require(update_wanted_path(entry->remote));
        size_t checksum = std::strlen(entry->checksum);
        require(checksum == 1 || checksum == 32);
    }
    update_set_local_names(&entries, "upd");
    for (int i = 0; i < entries.count; ++i)
        require(std::memchr(update_entry_at(&entries, i)->local, 0, UPDATE_PATH_SIZE) != nullptr);
    ptr_array_release(&entries);
    return 0;
}
