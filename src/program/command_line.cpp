#include "program/command_line.h"

#include "core/base/version.h"
#include "platform/options.h"
#include "platform/string_util.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char replay_path[COMMAND_LINE_PATH_SIZE];
int replay_count = 0;
char mod_path[COMMAND_LINE_PATH_SIZE];
int mod_count = 0;

// At least 5 characters, the last four being ending (exact case).
bool has_file_ending(const char *argument, const char *ending) {
    size_t length = std::strlen(argument);
    return length >= 5 && std::strcmp(argument + length - 4, ending) == 0;
}

// False for a path that names something other than a regular file: only stat looks at it, so
// a FIFO is never opened (an open would wait for a writer). A path that names nothing yet
// passes; opening it reports it then.
bool names_no_special_file(const char *path) {
    struct stat status;
    return stat(path, &status) != 0 || S_ISREG(status.st_mode);
}

// False, with a line on stderr, for a path argument that the path buffer cannot hold whole: a
// cut copy would name another file than the one that was checked.
bool fits_path_buffer(const char *kind, const char *argument) {
    if (std::strlen(argument) < size_t(COMMAND_LINE_PATH_SIZE)) return true;
    std::fprintf(stderr, "Refusing %s %s: longer than %d characters\n", kind, shown(argument).text,
                 COMMAND_LINE_PATH_SIZE - 1);
    return false;
}

// Reports a refused option argument; a number that is not one ends the scan with the usage.
// 0 to go on, 1 when the usage was printed.
int report_refused_option(const char *option, const char *value, option_result result) {
    if (result == OPTION_NOT_A_NUMBER) {
        std::fprintf(stderr, "Not a whole number for %s: %s\n", option, value);
        print_usage();
        return 1;
    }
    if (result == OPTION_OUT_OF_BOUNDS) {
        bool width = find_option(option + 1) == OPT_WIDTH;
        std::fprintf(stderr, "Refusing %s %s: the window %s must be %d to %d\n", option, value,
                     width ? "width" : "height", width ? WINDOW_WIDTH_MIN : WINDOW_HEIGHT_MIN,
                     WINDOW_SIZE_MAX);
    }
    return 0;
}

} // namespace

int scan_command_line(int argc, const char *const *argv) {
    replay_path[0] = '\0';
    replay_count = 0;
    mod_path[0] = '\0';
    mod_count = 0;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (!argument) continue;
        if (has_file_ending(argument, ".rpl")) {
            if (!fits_path_buffer("replay", argument)) continue;
            if (!names_no_special_file(argument)) {
                std::fprintf(stderr, "Refusing replay %s: not a regular file\n", argument);
                continue;
            }
            ++replay_count;
            n_strncpyz(replay_path, argument, sizeof replay_path);
        } else if (has_file_ending(argument, ".mkm")) {
            if (!fits_path_buffer("mod", argument)) continue;
            ++mod_count;
            std::fprintf(stderr, "Using mod %s\n", argument);
            n_strncpyz(mod_path, argument, sizeof mod_path);
        } else if (!std::strcmp(argument, "-help") || !std::strcmp(argument, "-h")) {
            print_usage();
            return 1;
        } else {
            option_result result = apply_option_argument(argc, argv, i);
            const char *value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
            if (report_refused_option(argument, value, result) != 0) return 1;
        }
    }
    return 0;
}

int anchor_command_line_replay() {
    if (!replay_count || replay_path[0] == '/') return 0;
    char directory[PATH_MAX];
    if (!getcwd(directory, sizeof directory)) return 1;
    std::string absolute = std::string(directory) + "/" + replay_path;
    if (absolute.size() >= sizeof replay_path) {
        std::fprintf(stderr, "Refusing replay %s: its full path is longer than %d characters\n",
                     replay_path, COMMAND_LINE_PATH_SIZE - 1);
        replay_path[0] = '\0';
        replay_count = 0;
        return 1;
    }
    n_strncpyz(replay_path, absolute.c_str(), sizeof replay_path);
    return 0;
}

const char *command_line_replay() {
    return replay_count ? replay_path : nullptr;
}

int command_line_replay_count() {
    return replay_count;
}

const char *command_line_mod() {
    return mod_count ? mod_path : nullptr;
}

int command_line_mod_count() {
    return mod_count;
}

void print_usage() {
    std::printf("%s\n%s\n\n", MK_VERSION_TEXT, MK_CONTACT_TEXT);
    std::printf("Usage: mulkevan [options] [<replay.rpl>]\n\nOptions:\n");
    for (int i = 0; i < OPTION_COUNT; ++i) {
        const option_row &row = option_table[i];
        if (row.has_arg)
            std::printf("   -%s %i\n", row.name, static_cast<int>(row.value));
        else
            std::printf("   -%s\n", row.name);
    }
}
