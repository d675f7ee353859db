// The audio device the show asks SDL for, the same from the desktop's SDL and
// from Emscripten's: private to the two SDL hosts.
#pragma once

#include <SDL/SDL.h>

// 44100 Hz, signed 16-bit little-endian, stereo, 1024 sample frames a buffer.
inline SDL_AudioSpec showAudioSpec(void (*callback)(void*, Uint8*, int), void* userData) {
    SDL_AudioSpec desired = {};
    desired.freq = 44100;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = 1024;
    desired.callback = callback;
    desired.userdata = userData;
    return desired;
}
