/* A hold of the main thread inside one frame, for the tests of the real program only: loaded
 * with LD_PRELOAD, so that the shipped program carries no such switch. It wraps
 * SDL_GL_SwapBuffers: at the first swap after the file named by MK_FRAME_HOLD appears, it
 * writes "<that name>.held" and keeps the frame from ending for HOLD_SECONDS, signals or not,
 * as a frame stuck in the physics or a script would; then it writes "<that name>.released"
 * and the frame ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { HOLD_SECONDS = 30, NAME_SIZE = 4096 };

static void write_mark(const char *path, const char *ending) {
    char name[NAME_SIZE];
    FILE *mark;
    snprintf(name, sizeof name, "%s%s", path, ending);
    mark = fopen(name, "w");
    if (mark) fclose(mark);
}

static double now_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void hold_frame(const char *path) {
    double until = now_seconds() + HOLD_SECONDS;
    write_mark(path, ".held");
    /* A signal ends a sleep early; the hold goes on until its time is up. */
    while (now_seconds() < until) usleep(10000);
    write_mark(path, ".released");
}

void SDL_GL_SwapBuffers(void) {
    static void (*real_swap)(void) = NULL;
    static int held = 0;
    const char *path = getenv("MK_FRAME_HOLD");
    if (!real_swap) real_swap = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (real_swap) real_swap();
    if (!held && path && access(path, F_OK) == 0) {
        held = 1;
        hold_frame(path);
    }
}
