// What the two SDL hosts share, the desktop's SDL and Emscripten's: the audio
// device the show asks for and the events it reads. Private to those two hosts.
#pragma once

#include "platform/platform.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <set>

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

// What the SDL hosts read of SDL's events: a video player's keys, and on the
// desktop its mouse; everything else means nothing to the show.
class EventReader {
public:
    // Drains SDL's event queue into `input`, so that it never fills up and
    // drops a key press: each press as the key means it (a held key's
    // repeats only for the keys that jump or step), a double-click, the
    // wheel, and a window uncovered or resized. Quit requests count as
    // quitPresses too; returns how many came. `mouse`: the desktop's mouse,
    // which the page leaves to itself.
    int read(platform::Input& input, bool mouse) {
        pointerMoved_ = false;
        int quits = 0;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_KEYDOWN: {
                const SDLKey key = event.key.keysym.sym;
                const bool repeat = down_.count(key) > 0;
                down_.insert(key);
                if (!repeat || repeats(key)) {
                    readKey(key, input);
                }
                break;
            }
            case SDL_KEYUP: down_.erase(event.key.keysym.sym); break;
            case SDL_QUIT:
                input.escape = true;
                ++input.quitPresses;
                ++quits;
                break;
            case SDL_VIDEOEXPOSE: input.redraw = true; break;
            case SDL_VIDEORESIZE:
                input.resizedWidth = event.resize.w;
                input.resizedHeight = event.resize.h;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (mouse) {
                    readButton(event.button, input);
                }
                break;
            case SDL_MOUSEMOTION: pointerMoved_ = true; break;
            default: break;
            }
        }
        return quits;
    }

    // Whether the pointer moved in the events the last read took.
    bool pointerMoved() const { return pointerMoved_; }

private:
    // Two clicks this close in time and place are a double-click.
    static constexpr uint32_t DOUBLE_CLICK_MS = 400;
    static constexpr int DOUBLE_CLICK_PIXELS = 4;

    // The keys a held press repeats: the jumps, the steps and the level.
    static bool repeats(SDLKey key) {
        switch (key) {
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_PERIOD:
        case SDLK_COMMA:
        case SDLK_9:
        case SDLK_0: return true;
        default: return false;
        }
    }

    static void readKey(SDLKey key, platform::Input& input) {
        switch (key) {
        case SDLK_ESCAPE:
        case SDLK_q:
            input.escape = true;
            ++input.quitPresses;
            break;
        case SDLK_SPACE: input.togglePause = !input.togglePause; break;
        case SDLK_LEFT: --input.seekSteps; break;
        case SDLK_RIGHT: ++input.seekSteps; break;
        case SDLK_DOWN: --input.longSeekSteps; break;
        case SDLK_UP: ++input.longSeekSteps; break;
        case SDLK_PAGEDOWN: ++input.chapterSteps; break;
        case SDLK_PAGEUP: --input.chapterSteps; break;
        case SDLK_HOME: input.toStart = true; break;
        case SDLK_PERIOD: ++input.frameSteps; break;
        case SDLK_COMMA: --input.frameSteps; break;
        case SDLK_s: input.screenshot = true; break;
        case SDLK_f: ++input.fullScreenPresses; break;
        case SDLK_m: input.toggleMute = !input.toggleMute; break;
        case SDLK_0: ++input.volumeSteps; break;
        case SDLK_9: --input.volumeSteps; break;
        default: break;
        }
    }

    void readButton(const SDL_MouseButtonEvent& button, platform::Input& input) {
        if (button.button == SDL_BUTTON_WHEELUP) {
            ++input.volumeSteps;
        } else if (button.button == SDL_BUTTON_WHEELDOWN) {
            --input.volumeSteps;
        } else if (button.button == SDL_BUTTON_LEFT) {
            const uint32_t now = SDL_GetTicks();
            const bool close = std::abs(button.x - clickX_) <= DOUBLE_CLICK_PIXELS &&
                               std::abs(button.y - clickY_) <= DOUBLE_CLICK_PIXELS;
            if (clicked_ && close && now - clickMs_ <= DOUBLE_CLICK_MS) {
                ++input.fullScreenPresses;
                clicked_ = false;
            } else {
                clicked_ = true;
                clickMs_ = now;
                clickX_ = button.x;
                clickY_ = button.y;
            }
        }
    }

    std::set<int> down_; // the keys down now
    bool pointerMoved_ = false;
    bool clicked_ = false; // a first click waits for its second
    uint32_t clickMs_ = 0;
    int clickX_ = 0;
    int clickY_ = 0;
};
