#include "platform/shell_open.h"

#include "platform/seam_table.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

const shell_import_seam defaults = {
    .leave_fullscreen = ignore_slot, // stays windowed
};

} // namespace

SEAM_TABLE(shell_import_seam, shell_import, defaults);

namespace {

std::string opener_setting;

} // namespace

void set_shell_opener(const char *program) {
    opener_setting = program ? program : "";
}

namespace {

const char *current_opener() {
    const char *from_environment = std::getenv("MULKEVAN_OPENER");
    if (from_environment && *from_environment) return from_environment;
    return opener_setting.empty() ? "xdg-open" : opener_setting.c_str();
}

// Starts the program with only the standard streams of the game's descriptors, so that a
// browser left running never holds a file or a connection the game has closed; 0 and its
// process id, or the error number.
int spawn_program(const char *const argv[], pid_t *child) {
    if (!argv || !argv[0] || !argv[0][0]) return EINVAL;
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;
    error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (error == 0)
        error = posix_spawnp(child, argv[0], &actions, nullptr, const_cast<char *const *>(argv),
                             environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

int wait_for_child(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

int start_program(const char *const argv[]) {
    pid_t child;
    int error = spawn_program(argv, &child);
    if (error != 0) return error;
    try {
        std::thread([child] { wait_for_child(child); }).detach();
    } catch (const std::system_error &) {
        wait_for_child(child); // no thread to reap it: wait here rather than leave a zombie
    }
    return 0;
}

int run_program(const char *const argv[]) {
    pid_t child;
    if (spawn_program(argv, &child) != 0) return -1;
    return wait_for_child(child);
}

namespace {

bool has_control_characters(const char *name) {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
        if (*p < 0x20 || *p == 0x7f) return true;
    return false;
}

// True when the name begins with a URL scheme ("word:" before any "/").
bool has_scheme(const char *name) {
    const char *p = name;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
    return p != name && *p == ':';
}

bool is_web_address(const char *name) {
    for (const char *prefix : {"http://", "https://"}) {
        size_t length = std::strlen(prefix);
        if (strncasecmp(name, prefix, length) == 0 && name[length]) return true;
    }
    return false;
}

bool is_existing_path(const char *name) {
    struct stat info;
    return name[0] != '-' && !has_scheme(name) && stat(name, &info) == 0;
}

} // namespace

int open_with_shell(const char *name) {
    if (!name) return 3;
    if (has_control_characters(name) || !(is_web_address(name) || is_existing_path(name))) {
        // The name itself is not shown: it may carry a credential or terminal controls.
        std::fputs("open_with_shell: refused a name that is neither an http(s) address nor an "
                   "existing file\n",
                   stderr);
        return 1;
    }
    shell_import.leave_fullscreen();
    const char *opener = current_opener();
    const char *argv[] = {opener, name, nullptr};
    int error = start_program(argv);
    if (error != 0) {
        std::fprintf(stderr, "open_with_shell: unable to start %s (%s)\n", opener,
                     std::strerror(error));
        return 2;
    }
    return 0;
}
