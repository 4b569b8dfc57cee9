// The process entry. SDL 1.2 on Linux has no start-up wrapper around main, so main does what
// that wrapper's SDL_main would: the program (which finds the per-user directory once the
// command line has been read), then the directory's release. The only place that ends the
// process: with game_main's status.
#include "platform/dirs.h"
#include "program/game_main.h"

int main(int argc, char **argv) {
    int status = game_main(argc, argv);
    free_data_dirs();
    return status;
}
