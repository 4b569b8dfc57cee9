// A fuzzer's own working directory: made under the system's temporary directory from a name
// prefix, entered, removed with everything in it at exit, and holding an empty "data/mod", so
// that whatever an input names is looked up in the same place on every run and never in the
// corpus directories libFuzzer reads. 0 when the directory is entered, 1 otherwise.
//
// link_fonts gives the current directory the game's three font files, "data/fonts/<name>",
// as links to DejaVu Sans in font_dir: 0, or 1 when a link cannot be made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline int enter_own_directory(const char *prefix) {
    static std::string work;
    work = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(work.data()) || chdir(work.c_str()) != 0) return 1;
    std::atexit([] { std::filesystem::remove_all(work); });
    std::filesystem::create_directories("data/mod");
    return 0;
}

inline int link_fonts(const char *font_dir) {
    const std::filesystem::path font = std::filesystem::path(font_dir) / "DejaVuSans.ttf";
    std::error_code failed;
    std::filesystem::create_directories("data/fonts", failed);
    for (const char *name : {"mulkevan.ttf", "ascii.ttf", "misc.ttf"}) {
        std::filesystem::create_symlink(font, std::filesystem::path("data/fonts") / name, failed);
        if (failed) return 1;
    }
    return 0;
}
