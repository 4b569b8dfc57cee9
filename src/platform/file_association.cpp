#include "platform/file_association.h"

#include "platform/atomic_file.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/shell_open.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int check_file_association() {
    if (file_exists("mulkevan")) register_replay_association();
    return 0;
}

int register_replay_association() {
    char directory[1024];
    char program[1024];
    if (!getcwd(directory, sizeof directory) ||
        std::snprintf(program, sizeof program, "%s/mulkevan", directory) >=
            static_cast<int>(sizeof program)) {
        std::fputs("Unable to find current working directory\n", stderr);
        return 1;
    }
    return register_replay_type(program);
}

namespace {

const char mime_package[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-mulkevan-replay\">\n"
    "    <comment>Mulkevan Replay</comment>\n"
    "    <glob pattern=\"*.rpl\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// The program path as the quoted first word of an Exec value. Inside the quotes a double
// quote, backquote, dollar or backslash takes a backslash before it; the value's own
// escaping then doubles every backslash, and a literal percent sign is written twice.
// Empty for a path holding control characters, which no desktop entry can carry.
std::string exec_program(const char *path) {
    std::string value = "\"";
    for (const char *p = path; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return std::string();
        switch (*p) {
        case '"':
        case '`':
        case '$':
            value += "\\\\";
            value += *p;
            break;
        case '\\':
            value += "\\\\\\\\";
            break;
        case '%':
            value += "%%";
            break;
        default:
            value += *p;
        }
    }
    return value + "\"";
}

std::string desktop_entry(const std::string &program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mulkevan\n"
           "Exec=" +
           program +
           " %f\n"
           "MimeType=application/x-mulkevan-replay;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

// Writes content to directory/name when it differs, then runs the cache tool over the
// directory's cache_dir (ignored when the tool is not installed). 0, or 1 on failure.
int install_file(const std::string &directory, const char *name, const std::string &content,
                 const char *tool, const std::string &cache_dir) {
    if (make_dirs_along((directory + "/").c_str()) != 0) return 1;
    std::string path = directory + "/" + name;
    int written = replace_file_if_changed(path.c_str(), content.data(), content.size());
    if (written == 1) return 1;
    if (written == 0) {
        const char *argv[] = {tool, cache_dir.c_str(), nullptr};
        run_program(argv);
    }
    return 0;
}

} // namespace

int register_replay_type(const char *program_path) {
    std::string program = program_path ? exec_program(program_path) : std::string();
    if (program.size() <= 2) {
        std::fputs("register_replay_type: the program path cannot be registered\n", stderr);
        return 1;
    }
    char home[PATH_MAX];
    if (get_data_home(home, sizeof home) != 0) {
        std::fputs("register_replay_type: no per-user data directory (XDG_DATA_HOME, HOME)\n",
                   stderr);
        return 1;
    }
    std::string data_home = home;
    int failed = install_file(data_home + "/mime/packages", "mulkevan-replay.xml", mime_package,
                              "update-mime-database", data_home + "/mime");
    failed |=
        install_file(data_home + "/applications", "mulkevan-replay.desktop", desktop_entry(program),
                     "update-desktop-database", data_home + "/applications");
    return failed;
}
