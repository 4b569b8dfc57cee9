#include "online/buddy_list.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char *const BUDDY_FILE = "data/buddies.txt";
enum { BUDDY_LINE_SIZE = 1024 };

struct buddy_name {
    char text[BUDDY_NAME_SIZE];
};

std::recursive_mutex buddy_lock;
std::vector<buddy_name> buddies;

// Every comparison of two names in stored form (the first 64 characters) goes through here and
// is counted (the lock is held by the caller).
long long comparisons = 0;
bool same_name(const char *a, const char *b) {
    ++comparisons;
    return std::strncmp(a, b, BUDDY_NAME_SIZE) == 0;
}
struct same_key {
    bool operator()(const std::string &a, const std::string &b) const {
        return same_name(a.c_str(), b.c_str());
    }
};

// Beside the list, how often each name is in it (duplicates may be allowed): a lookup takes
// the same time however long the list, so a file of many names loads in time linear in its
// length. An entry at 0 lists nothing.
std::unordered_map<std::string, int, std::hash<std::string>, same_key> listed_counts;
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

// Whether name (in stored form) is listed. The lock is held by the caller.
bool listed(const buddy_name &name) {
    auto entry = listed_counts.find(name.text);
    return entry != listed_counts.end() && entry->second > 0;
}

// The index of name (in stored form), or -1. The lock is held by the caller.
long find(const buddy_name &name) {
    if (!listed(name)) return -1;
    for (size_t i = 0; i < buddies.size(); ++i)
        if (same_name(buddies[i].text, name.text)) return static_cast<long>(i);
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
    if (!allow_duplicate && listed(stored)) return BUDDY_ALREADY_LISTED;
    try {
        int &count = listed_counts[stored.text]; // counted only once the list holds it
        buddies.push_back(stored);
        ++count;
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
    if (--listed_counts[stored.text] == 0) listed_counts.erase(stored.text);
    return BUDDY_ADDED;
}

int is_buddy(const char *name, int raw) {
    buddy_name stored = normalised(name, raw);
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    return listed(stored) ? 1 : 0;
}

int buddy_count() {
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    return static_cast<int>(buddies.size());
}

long long buddy_names_compared() {
    std::lock_guard<std::recursive_mutex> hold(buddy_lock);
    return comparisons;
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
    listed_counts.clear();
    iteration = 0;
}
