// The headless host's own services, beyond the host contract: its settings
// (frame rate, scripted keys, where the sound goes, failures on demand for the
// start-up tests) and its virtual clocks. For the tests and vyx-capture, which
// link this host; the show itself never includes this header.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::headless {

// What the viewer asks for at one poll.
struct ScriptedInput {
    int64_t poll;
    Input input;
};

// Polls at which the window is hidden, as an iconified one is: `from` up to
// but not including `until`.
struct HiddenPolls {
    int64_t from;
    int64_t until;
};

// Receives every audio buffer the callback filled, with the virtual time in
// milliseconds at which the device plays it.
using AudioSink = std::function<void(const uint8_t* bytes, int len, double playMs)>;

struct Settings {
    double framesPerSecond = GRID_FRAMES_PER_SECOND; // the virtual clock advances 1000/fps ms a swap
    // Mesa's software renderer (llvmpipe), so that frames are the same on every
    // machine; false takes the machine's default GL device, a GPU if it has one.
    bool softwareRendering = true;
    // The viewer's input, poll by poll: the host's polls are counted from 0,
    // one a frame, and one each time a paused show waits (a frame's period of
    // the virtual clock at most, so that a script can reach any moment).
    std::vector<ScriptedInput> script; // in the order of their polls
    std::vector<HiddenPolls> hidden;
    AudioSink audioSink;               // every byte the show made; may be empty
    AudioSink heardSink;               // what a sound card would play of it; may be empty
    // Pixels of the surface to one pixel of the picture made from it (a
    // supersampled capture): lines are drawn this many pixels wide, so that
    // they keep their weight once the picture is filtered down.
    int supersample = 1;
    // Samples a pixel: above 1 the show draws into a multisample framebuffer
    // of the surface's size, resolved onto the surface at each swap, so that
    // edges are smooth; openWindow fails when the GL does not offer the count.
    int samples = 1;

    // Failures on demand, for the start-up tests; by default nothing fails.
    // Asked for every GL attribute request in turn; false refuses it. Empty grants all.
    std::function<bool(GlAttribute attribute, int value)> grantGlAttribute;
    bool refuseWindow = false; // openWindow fails as a refused video mode does
    // A desktop of this size, for the show's switches between full screen
    // and a window, each a new surface and GL context; 0: none.
    int desktopWidth = 0;
    int desktopHeight = 0;
    bool leaveGlError = false; // openWindow leaves a real GL error (invalid enum) pending
};

// Must be called before init(); the host keeps a copy.
void configure(const Settings& settings);
// Whether the GL device the settings choose can draw on a width x height
// surface: makes one, then takes it down again. False with the reason in
// lastError(). Call before the window opens.
bool canDraw(int width, int height);
// Swaps so far: the number of frames presented.
int64_t frameCount();
// Polls so far.
int64_t pollCount();
// The level the show last set for the device, in percent.
int volume();
// Virtual time of the next frame, in milliseconds (not wrapped).
double virtualMs();
// Virtual time at which the audio device was unpaused; negative while paused.
double audioStartMs();
// Buffers the audio device has played.
int64_t audioBuffersPlayed();

} // namespace platform::headless
