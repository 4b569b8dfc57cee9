/*
 * Finds and creates the directories the program works in, and lists files for its screens. Two
 * pieces of state outlast the calls: the process's current directory, set by chdir_to_program, and
 * user_dir, which stays null until init_data_dirs succeeds. Directory creation ends in
 * make_dirs_along, with the other makers deciding whether and for which path to call it. Listings
 * are built in layers: dir_next filters the system's entries, and dirlist_read copies the matching
 * names into a ptr_array that owns them.
 */
#include "platform/dirs.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---- the program's directories

int get_program_path(char *out, size_t size) {
    if (!out || size == 0) return 1;
    out[0] = 0;
    // readlink adds no terminator and cuts a long path silently, so a length equal to size counts
    // as too long: with size 16, 15 characters fit and 16 are refused.
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length <= 0 || static_cast<size_t>(length) >= size) {
        out[0] = 0;
        return 1;
    }
    out[length] = 0;
    return 0;
}

namespace {

// The longest directory chdir_to_program takes.
const size_t PROGRAM_DIR_MAX = 511;

} // namespace

int chdir_to_program(const char *program_path) {
    if (!program_path) {
        std::fputs("Unable to split path (null)\n", stderr);
        return 1;
    }
    const char *slash = std::strrchr(program_path, '/');
    std::string directory = ".";
    // A slash at the very start is kept, since cutting it would leave an empty name: "/game" gives
    // "/", while "/opt/game" gives "/opt".
    if (slash) directory.assign(program_path, slash == program_path ? 1 : slash - program_path);
    if (directory.size() > PROGRAM_DIR_MAX) {
        std::fprintf(stderr, "Unable to split path %s\n", program_path);
        return 1;
    }
    if (chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "Unable to change to dir %s\n", directory.c_str());
        return 1;
    }
    return 0;
}

int get_data_home(char *out, size_t size) {
    if (!out || size == 0) return 1;
    out[0] = 0;
    const char *xdg = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    int length;
    // A relative XDG_DATA_HOME is passed over in favour of HOME, as it would change meaning with
    // the current directory.
    if (xdg && xdg[0] == '/')
        length = std::snprintf(out, size, "%s", xdg);
    else if (home && home[0])
        length = std::snprintf(out, size, "%s/.local/share", home);
    else
        return 1;
    // snprintf returns the length the whole path needed, so a value of size or more means it was
    // cut.
    if (length < 0 || static_cast<size_t>(length) >= size) {
        out[0] = 0;
        return 1;
    }
    return 0;
}

namespace {

char *user_dir = nullptr;

} // namespace

int init_data_dirs() {
    // Dropping the old value first lets this be called again without a leak, and leaves
    // user_data_dir null after a failure.
    free_data_dirs();
    char home[4096];
    if (get_data_home(home, sizeof home) != 0) return 1;
    std::string dir = std::string(home) + "/Mulkevan";
    // The added "/" makes the per-user directory itself count as the parent; without it only the
    // directories above would be made.
    if (make_parent_dirs((dir + "/").c_str()) != 0) return 1;
    user_dir = strdup(dir.c_str());
    return user_dir ? 0 : 1;
}

const char *user_data_dir() {
    return user_dir;
}

void free_data_dirs() {
    std::free(user_dir);
    user_dir = nullptr;
}

namespace {

bool path_exists(const char *path) {
    struct stat info;
    return stat(path, &info) == 0;
}

} // namespace

int make_dirs_along(const char *path) {
    if (!path) return 1;
    std::string prefix;
    for (const char *p = path; *p; ++p) {
        // Runs before the slash is appended, so prefix names a directory without its final "/".
        // The empty prefix of an absolute path is skipped, and EEXIST is no error because most
        // leading parts usually exist already.
        if (*p == '/' && !prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "Unable to make the directory %s (%s)\n", prefix.c_str(),
                         std::strerror(errno));
            return 1;
        }
        prefix += *p;
    }
    return 0;
}

int make_parent_dirs(const char *path) {
    if (!path) return 1;
    if (path_exists(path)) return 0;
    const char *slash = std::strrchr(path, '/');
    if (!slash || slash == path) return 0;
    std::string parent(path, slash - path);
    // With the parent in place, no mkdir is tried on the directories above it.
    if (path_exists(parent.c_str())) return 0;
    return make_dirs_along(std::string(path, slash + 1 - path).c_str());
}

namespace {

// The directories the program writes into, then the end row.
const char *const program_dirs[] = {"replay/", "autosave/", "screenshots/", "raytrace/", nullptr};

// True when path has a ".." part.
bool climbs_up(const char *path) {
    // Looks at the start of the path and after its slashes. "replay/../x" is caught at its second
    // part, while "replay/..x" passes because an x follows the dots.
    for (const char *part = path; part; part = std::strchr(part, '/')) {
        if (*part == '/') ++part;
        if (part[0] == '.' && part[1] == '.' && (part[2] == '/' || part[2] == '\0')) return true;
    }
    return false;
}

// True when path names something inside one of the program's own directories.
bool in_program_dir(const char *path) {
    for (int i = 0; program_dirs[i]; ++i)
        if (std::strncmp(path, program_dirs[i], std::strlen(program_dirs[i])) == 0) return true;
    return false;
}

} // namespace

int make_program_dir_for(const char *path) {
    if (!path || !in_program_dir(path) || climbs_up(path)) return 0;
    return make_parent_dirs(data_path(path));
}

int make_program_dirs() {
    int failed = 0;
    // Combining with |= lets the remaining directories be tried after one fails.
    for (int i = 0; program_dirs[i]; ++i) failed |= make_dirs_along(data_path(program_dirs[i]));
    return failed;
}

// ---- ptr_array

void ptr_array_init(ptr_array *array) {
    array->items = static_cast<void **>(std::malloc(PTR_ARRAY_STEP * sizeof(void *)));
    array->count = 0;
    // Capacity 0 after a failed allocation keeps the array usable: the next ptr_array_add finds
    // count equal to capacity and tries to allocate again.
    array->capacity = array->items ? PTR_ARRAY_STEP : 0;
}

int ptr_array_add(ptr_array *array, void *item) {
    if (array->count == array->capacity) {
        int capacity = array->capacity + PTR_ARRAY_STEP;
        void **items = static_cast<void **>(std::malloc(capacity * sizeof(void *)));
        if (!items) return 1;
        // The old block is freed only after this copy, so a failed allocation above loses nothing.
        // At 20 items of 20, the new block has room for 40.
        if (array->count > 0) std::memcpy(items, array->items, array->count * sizeof(void *));
        std::free(array->items);
        array->items = items;
        array->capacity = capacity;
    }
    array->items[array->count++] = item;
    return 0;
}

void ptr_array_free_items(ptr_array *array) {
    for (int i = 0; i < array->count; ++i) std::free(array->items[i]);
    // The block and its capacity are kept, so a list that is refilled reuses them.
    array->count = 0;
}

void ptr_array_release(ptr_array *array) {
    ptr_array_free_items(array);
    std::free(array->items);
    array->items = nullptr;
    array->capacity = 0;
}

// ---- directory listings

struct dir_listing {
    DIR *handle;
};

dir_listing *dir_open(const char *directory) {
    DIR *handle = directory ? opendir(data_path(directory)) : nullptr;
    if (!handle) return nullptr;
    return new dir_listing{handle};
}

namespace {

// True for a regular file, or a link to one.
bool is_regular_file(DIR *handle, const struct dirent *entry) {
    // Some file systems report DT_UNKNOWN, and a link's type says nothing of its target, so both
    // go on to fstatat. It follows links, which rejects links to directories and broken ones, and
    // it looks the name up in the listed directory, not the current one.
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
    struct stat info;
    return fstatat(dirfd(handle), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

const char *dir_next(dir_listing *listing) {
    if (!listing) return nullptr;
    while (const struct dirent *entry = readdir(listing->handle))
        if (is_regular_file(listing->handle, entry)) return entry->d_name;
    return nullptr;
}

void dir_close(dir_listing *listing) {
    if (!listing) return;
    closedir(listing->handle);
    delete listing;
}

dirlist *dirlist_create() {
    dirlist *list = new dirlist;
    ptr_array_init(&list->names);
    return list;
}

void dirlist_destroy(dirlist *list) {
    if (!list) return;
    ptr_array_release(&list->names);
    delete list;
}

int dirlist_read(dirlist *list, const char *directory, const char *text) {
    // Frees the old names even if the directory then fails to open, so pointers got from
    // dirlist_name do not outlive a new read.
    ptr_array_free_items(&list->names);
    dir_listing *listing = dir_open(directory);
    if (!listing) {
        std::fprintf(stderr, "cant open the directory %s\n", directory ? directory : "");
        return -1;
    }
    while (const char *name = dir_next(listing)) {
        // A name of 62 characters is taken and one of 63 is skipped, so the strcpy below stays
        // within its 64 bytes.
        if (std::strlen(name) >= DIRLIST_NAME_SIZE - 1 || !std::strstr(name, text ? text : ""))
            continue;
        char *kept = static_cast<char *>(std::malloc(DIRLIST_NAME_SIZE));
        // Running out of memory ends the reading but not the call: the names gathered so far are
        // still sorted and counted.
        if (!kept) break;
        std::strcpy(kept, name);
        if (ptr_array_add(&list->names, kept) != 0) {
            std::free(kept);
            break;
        }
    }
    dir_close(listing);
    std::sort(list->names.items, list->names.items + list->names.count, [](void *a, void *b) {
        return std::strcmp(static_cast<char *>(a), static_cast<char *>(b)) < 0;
    });
    return list->names.count;
}

const char *dirlist_name(const dirlist *list, int index) {
    if (!list || index < 0 || index >= list->names.count) return nullptr;
    return static_cast<const char *>(list->names.items[index]);
}
