/* Preloaded into vyx by the e2e tests: writes to the file VYX_CALL_LOG names
 * the show's calls that no output reveals (the audio format it asks SDL for,
 * which SDL's disk driver takes whatever it is, and the order of SDL_Quit and
 * ov_clear), then hands each call on to the real library. */
#define _GNU_SOURCE
#include <SDL/SDL_audio.h>

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

struct OggVorbis_File;

/* The user data the device was opened with: the decoder it reads from. */
static void* audioUserData = NULL;

static void logLine(const char* format, ...) {
    const char* path = getenv("VYX_CALL_LOG");
    FILE* file = path != NULL ? fopen(path, "a") : NULL;
    if (file == NULL) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    vfprintf(file, format, arguments);
    va_end(arguments);
    fclose(file);
}

static void* realFunction(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    if (function == NULL) {
        fprintf(stderr, "call_log: no %s to hand the call on to\n", name);
        abort();
    }
    return function;
}

int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    audioUserData = desired->userdata;
    logLine("SDL_OpenAudio(freq %d, format 0x%04x, channels %d, samples %d, callback %s, "
            "user data %s, obtained %s)\n",
            desired->freq, (unsigned)desired->format, (int)desired->channels, (int)desired->samples,
            desired->callback != NULL ? "set" : "none", desired->userdata != NULL ? "set" : "none",
            obtained != NULL ? "set" : "none");
    int (*real)(SDL_AudioSpec*, SDL_AudioSpec*) =
        (int (*)(SDL_AudioSpec*, SDL_AudioSpec*))realFunction("SDL_OpenAudio");
    return real(desired, obtained);
}

void SDL_Quit(void) {
    logLine("SDL_Quit\n");
    void (*real)(void) = (void (*)(void))realFunction("SDL_Quit");
    real();
}

int ov_clear(struct OggVorbis_File* decoder) {
    logLine("ov_clear(%s)\n",
            (void*)decoder == audioUserData ? "the audio user data" : "another decoder");
    int (*real)(struct OggVorbis_File*) = (int (*)(struct OggVorbis_File*))realFunction("ov_clear");
    return real(decoder);
}
