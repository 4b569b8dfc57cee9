// Program entry. For now the program only answers -h/-help with its usage.
#include "version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

[[noreturn]] static void print_usage() {
    std::printf("%s\n%s\n\n", MK_VERSION_TEXT, MK_CONTACT_TEXT);
    std::printf("Usage: mulkevan [options] [<replay.rpl>]\n\nOptions:\n");
    std::exit(1);
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "-h")) print_usage();
    std::fprintf(stderr, "mulkevan: the game itself is not built yet; try -h\n");
    return 1;
}
