// What the two SDL hosts share, the desktop's SDL and Emscripten's: the audio
// device the show asks for, the level it plays at, and the keys it reads.
// Private to those two hosts.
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

// A key press as the show reads it, a video player's keys; other keys mean
// nothing to the show.
inline void readKey(SDLKey key, platform::Input& input) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_q: input.escape = true; break;
    case SDLK_SPACE: input.togglePause = !input.togglePause; break;
    case SDLK_LEFT: --input.seekSteps; break;
    case SDLK_RIGHT: ++input.seekSteps; break;
    case SDLK_DOWN: --input.longSeekSteps; break;
    case SDLK_UP: ++input.longSeekSteps; break;
    case SDLK_HOME: input.toStart = true; break;
    case SDLK_PERIOD: ++input.frameSteps; break;
    case SDLK_COMMA: --input.frameSteps; break;
    case SDLK_s: input.screenshot = true; break;
    case SDLK_f: input.toggleFullScreen = !input.toggleFullScreen; break;
    case SDLK_m: input.toggleMute = !input.toggleMute; break;
    case SDLK_0: ++input.volumeSteps; break;
    case SDLK_9: --input.volumeSteps; break;
    default: break;
    }
}

// What the device plays of a buffer the show filled: each sample scaled to
// `percent` of itself, towards zero.
inline void scaleToVolume(uint8_t* buffer, int len, int percent) {
    if (percent >= 100) {
        return;
    }
    for (int at = 0; at + 1 < len; at += 2) {
        const int16_t sample = int16_t(uint16_t(buffer[at] | (buffer[at + 1] << 8)));
        const uint16_t scaled = uint16_t(int16_t(sample * percent / 100));
        buffer[at] = uint8_t(scaled & 0xFF);
        buffer[at + 1] = uint8_t(scaled >> 8);
    }
}

// Drains SDL's event queue into `input`, so that it never fills up and drops a
// key press: key presses as readKey reads them, and a window uncovered,
// nothing else of any event. Returns the quit requests seen, which each host
// takes its own way.
inline int readEvents(platform::Input& input) {
    int quitRequests = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            readKey(event.key.keysym.sym, input);
        } else if (event.type == SDL_QUIT) {
            ++quitRequests;
        } else if (event.type == SDL_VIDEOEXPOSE) {
            input.redraw = true;
        }
    }
    return quitRequests;
}
