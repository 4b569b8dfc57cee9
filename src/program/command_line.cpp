#include "program/command_line.h"

#include "core/base/version.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "program/run_loop.h"
#include "render/scene.h"

#include <cstdio>
#include <cstring>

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

} // namespace

int scan_command_line(int argc, const char *const *argv) {
    replay_path[0] = '\0';
    replay_count = 0;
    mod_path[0] = '\0';
    mod_count = 0;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (has_file_ending(argument, ".rpl")) {
            ++replay_count;
            n_strncpyz(replay_path, argument, sizeof replay_path);
        } else if (has_file_ending(argument, ".mkm")) {
            ++mod_count;
            std::fprintf(stderr, "Using mod %s\n", argument);
            n_strncpyz(mod_path, argument, sizeof mod_path);
        } else if (!std::strcmp(argument, "-help") || !std::strcmp(argument, "-h")) {
            print_usage();
            return 1;
        } else {
            apply_option_argument(argc, argv, i);
        }
    }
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

int parse_video_options(int argc, const char *const *argv, int, int,
                        const main_callbacks *callbacks) {
    set_clear_color(1, 1, 1);
    set_texture_flag(0);
    set_shadow_flag(0);
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (!std::strcmp(argument, "-notex"))
            set_texture_flag(0);
        else if (!std::strcmp(argument, "-noshadow") || !std::strcmp(argument, "-noshadows"))
            set_shadow_flag(0);
        // "-full" and "-pause" are accepted as they are.
    }
    return run_main_loop(callbacks);
}
