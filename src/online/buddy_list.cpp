#include "online/buddy_list.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

const char *const BUDDY_FILE = "data/buddies.txt";
enum { BUDDY_LINE_SIZE = 1024 };

struct buddy_name {
    char text[BUDDY_NAME_SIZE];
};

std::recursive_mutex buddy_lock;
std::vector<buddy_name> buddies;
size_t iteration = 0;

buddy_name normalised(const char *name, int raw) {
    buddy_name out = {};
    if (raw) {
        n_strncpyz(out.text, name ? name : "", sizeof out.text);
    } else {
        char tag[BUDDY_NAME_SIZE];
        parse_user_name(name ? name : "", BUDDY_NAME_SIZE, tag, out.text);
    }
    return out;
}

// The index of name (already in stored form), or -1. The lock is held by the caller.
long find(const buddy_name &name) {
    for (size_t i = 0; i < buddies.size(); ++i)
        if (std::strncmp(buddies[i].text, name.text, BUDDY_NAME_SIZE) == 0)
            return static_cast<long>(i);
    return -1;
}

bool write_names(FILE *file, const std::vector<buddy_name> &names) {
    for (const buddy_name &name : names)
        if (std::fprintf(file, "%s\r\n", name.text) < 0) return false;
    return true;
}

} // namespace

int add_buddy(const char *name, int raw, int allow_duplicate) {
    buddy_name stored = normalised(name, raw);
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    if (!allow_duplicate && find(stored) >= 0) return BUDDY_ALREADY_LISTED;
    try {
        buddies.push_back(stored);
    } catch (const std::bad_alloc &) {
        // No room for the name: it is dropped, the list stays as it was.
    }
    return BUDDY_ADDED;
}

int remove_buddy(const char *name, int raw) {
    buddy_name stored = normalised(name, raw);
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    long at = find(stored);
    if (at < 0) return BUDDY_NOT_FOUND;
    buddies.erase(buddies.begin() + at);
    return BUDDY_ADDED;
}

int is_buddy(const char *name, int raw) {
    buddy_name stored = normalised(name, raw);
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    return find(stored) >= 0 ? 1 : 0;
}

int buddy_count() {
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    return static_cast<int>(buddies.size());
}

const char *buddy_first() {
    iteration = 0;
    return buddy_next();
}

const char *buddy_next() {
    return iteration < buddies.size() ? buddies[iteration++].text : nullptr;
}

int save_buddies() {
    std::vector<buddy_name> names;
    {
        std::lock_guard<std::recursive_mutex> hold(buddy_lock);
        names = buddies;
    }
    return write_file_atomic(data_path(BUDDY_FILE),
                             [&names](FILE *file) { return write_names(file, names); });
}

int load_buddies() {
    FILE *file = std::fopen(data_path(BUDDY_FILE), "rb");
    if (!file) return 1;
    char line[BUDDY_LINE_SIZE];
    while (std::fgets(line, sizeof line, file)) {
        // The rest of an overlong line is no name of its own.
        if (!std::strchr(line, '\n'))
            for (int c = std::fgetc(file); c != EOF && c != '\n';) c = std::fgetc(file);
        char word[BUDDY_NAME_SIZE];
        if (std::sscanf(line, "%63s", word) == 1) add_buddy(word, 0, 0);
    }
    std::fclose(file);
    return 0;
}

void clear_buddies() {
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    buddies.clear();
    buddies.shrink_to_fit();
    iteration = 0;
}
