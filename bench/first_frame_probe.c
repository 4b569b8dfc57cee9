/* The start-up probe of bench_startup, loaded into the measured program with LD_PRELOAD so
 * that the program itself carries no bench switch. It wraps SDL_GL_SwapBuffers: at the first
 * swap it writes one line to the file named by MK_PROBE_OUT, "<ms> <VmHWM kB>", the
 * milliseconds since MK_PROBE_T0 (CLOCK_MONOTONIC nanoseconds, taken by the launcher just
 * before it started the program) and the peak resident memory so far, then sends the
 * program SIGTERM, which the window layer turns into SDL's quit event: the run then ends as
 * usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long peak_resident_kb(void) {
    FILE *status = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    if (!status) return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, NULL, 10);
    fclose(status);
    return kb;
}

static void report_first_frame(void) {
    const char *out_path = getenv("MK_PROBE_OUT");
    const char *start = getenv("MK_PROBE_T0");
    struct timespec now;
    FILE *out;
    if (!out_path || !start) return;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double elapsed_ms =
        ((double)now.tv_sec * 1e9 + (double)now.tv_nsec - strtod(start, NULL)) / 1e6;
    out = fopen(out_path, "w");
    if (!out) return;
    fprintf(out, "%.1f %ld\n", elapsed_ms, peak_resident_kb());
    fclose(out);
    kill(getpid(), SIGTERM);
}

void SDL_GL_SwapBuffers(void) {
    static void (*real_swap)(void) = NULL;
    static int swapped = 0;
    if (!real_swap) real_swap = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (real_swap) real_swap();
    if (!swapped) {
        swapped = 1;
        report_first_frame();
    }
}
