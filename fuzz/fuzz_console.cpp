// One console line from each origin through the dispatcher and the commands, with every seam
// a recorder and no game-server socket: whatever the line, nothing crashes, no redirect file
// stays open or leaks a descriptor, and a server's line runs only a command of the
// allow-list. Files the commands write go to a directory of the fuzzer's own, removed at
// exit.
#include "fuzz_workdir.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_seams.h"

#include <ode/ode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

int open_descriptors() {
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    require(dir != nullptr);
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

const console_gui_seam gui_recorder = {
    .print = [](const wchar16 *, int) {},
    .set_view_lines = [](int) {},
    .view_lines = [] { return 5; },
    .close_tab = [](int) {},
    .open_tab = [](const char *) { return 1; },
    .select_tab = [](int) {},
    .set_tab_caption = [](int, const char *) {},
    .quit = [] {},
    .request_resize = [](int, int) {},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    require(enter_own_directory("mkfuzz-console") == 0);
    for (const char *dir : {"data/shader", "data/script", "replay", "raytrace"})
        std::filesystem::create_directory(dir);
    dInitODE2(0);
    set_console_gui(&gui_recorder);
    set_video_encoder("mk-no-such-encoder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const auto origin = static_cast<console_origin>(data[0] % (ORIGIN_SERVER + 1));
    std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
    line = line.substr(0, std::strlen(line.c_str()));
    const int descriptors = open_descriptors();
    int result = run_command(line.c_str(), origin);
    require(result == 0 || result == 1);
    require(console_redirect_file() == nullptr);
    require(open_descriptors() == descriptors);
    if (origin == ORIGIN_SERVER && result == 0) {
        char word[64] = "";
        std::sscanf(line.c_str(), " %63s", word);
        require(remote_command_allowed(word));
    }
    return 0;
}
