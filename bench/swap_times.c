/* Preloaded into vyx by bench/live: notes when each SDL_GL_SwapBuffers call
 * returns, in nanoseconds of the monotonic clock, one a line in the file
 * VYX_SWAP_LOG names. It sees any build of the show alike, old or new, with
 * nothing of the show's own changed. The lines are buffered in memory and
 * written when the process ends, so that logging costs no frame anything. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { MOST_FRAMES = 1 << 20 };
static long long swaps[MOST_FRAMES];
static int count;

static void writeLog(void) {
    const char* path = getenv("VYX_SWAP_LOG");
    FILE* file = path != NULL ? fopen(path, "w") : NULL;
    if (file == NULL) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        fprintf(file, "%lld\n", swaps[i]);
    }
    fclose(file);
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void) = NULL;
    if (real == NULL) {
        real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
        atexit(writeLog);
    }
    real();
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (count < MOST_FRAMES) {
        swaps[count++] = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    }
}
