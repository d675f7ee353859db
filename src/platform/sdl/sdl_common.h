// What the two SDL hosts share, the desktop's SDL and Emscripten's: the audio
// device the show asks for and the keys it reads. Private to those two hosts.
#pragma once

#include "platform/platform.h"

#include <SDL/SDL.h>

// The show's audio format: signed 16-bit little-endian, AUDIO_CHANNELS at
// AUDIO_RATE, AUDIO_BUFFER_FRAMES a buffer.
inline SDL_AudioSpec showAudioSpec(void (*callback)(void*, Uint8*, int), void* userData) {
    static_assert(platform::AUDIO_SAMPLE_BYTES == 2, "AUDIO_S16LSB holds 16-bit samples");
    SDL_AudioSpec desired = {};
    desired.freq = platform::AUDIO_RATE;
    desired.format = AUDIO_S16LSB;
    desired.channels = platform::AUDIO_CHANNELS;
    desired.samples = platform::AUDIO_BUFFER_FRAMES;
    desired.callback = callback;
    desired.userdata = userData;
    return desired;
}

// A key press as the show reads it; other keys mean nothing to the show.
inline void readKey(SDLKey key, platform::Input& input) {
    switch (key) {
    case SDLK_ESCAPE: input.escape = true; break;
    case SDLK_SPACE: input.togglePause = !input.togglePause; break;
    case SDLK_LEFT: --input.seekSteps; break;
    case SDLK_RIGHT: ++input.seekSteps; break;
    case SDLK_HOME: input.toStart = true; break;
    default: break;
    }
}

// Drains SDL's event queue into `input`, so that it never fills up and drops a
// key press: key presses as readKey reads them, nothing else of any event.
// Returns the quit requests seen, which each host takes its own way.
inline int readEvents(platform::Input& input) {
    int quitRequests = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            readKey(event.key.keysym.sym, input);
        } else if (event.type == SDL_QUIT) {
            ++quitRequests;
        }
    }
    return quitRequests;
}
