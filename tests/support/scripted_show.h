// The show run through the player in this process, on the headless host at
// 60 frames a second, the viewer's input a script of the host's polls (one a
// frame, and one for each wait of a paused show): the player's behaviour
// tested without an X server and without sleeps. One run at a time.
#pragma once

#include "player/player.h"
#include "platform/headless/headless.h"

#include "support/fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct ScriptedShowSetup {
    double musicSeconds = 40.0; // the test Ogg's length
    int width = 640;            // the window's, a framed one
    int height = 480;
    double startSeconds = 0.0;
    PlayerSettings player;
    std::vector<platform::headless::ScriptedInput> script;
    std::vector<platform::headless::HiddenPolls> hidden; // when the window is iconified
    int desktopWidth = 0; // for the f key's switches; 0: none
    int desktopHeight = 0;
    platform::headless::AudioSink audioSink; // the bytes the show made; may be empty
    platform::headless::AudioSink heardSink; // what a sound card would play; may be empty
};

// A key's press as the host reads it, by its name on the keyboard: "space",
// "Right", "period", "s", "f", "m", "9", "Escape" and the rest of the show's keys.
platform::Input key(const std::string& name);

class ScriptedShow {
public:
    // Starts the show in a folder of its own with the shipped pictures, font
    // and models and music of `setup.musicSeconds`; screenshots go there too.
    explicit ScriptedShow(const ScriptedShowSetup& setup);
    ~ScriptedShow(); // the show's exit path
    ScriptedShow(const ScriptedShow&) = delete;
    ScriptedShow& operator=(const ScriptedShow&) = delete;

    bool started() const { return started_; }
    // Runs the player's frames until the host's next poll is `poll`; false
    // when the show ended first.
    bool runUntilPoll(int64_t poll);
    // Runs them until the show is over; throws when it goes on for far
    // longer than its music.
    void runToEnd();
    // Frames presented (the host's swaps) so far.
    int64_t presented() const { return platform::headless::frameCount(); }
    // The window's picture as it was last presented, at the window's size
    // now, RGB rows bottom first.
    std::vector<uint8_t> picture() const;
    const TempDir& folder() const { return dir_; }

private:
    TempDir dir_;
    bool started_ = false;
    bool over_ = false;
    int64_t pollBound_ = 0; // past it, runToEnd gives up on the show ending
};

// The frames `first` to `last`, both included, in order: what a run presents
// between them.
std::vector<int64_t> range(int64_t first, int64_t last);

// The picture of frame `frame` of a straight run at width x height, as the
// first frame of a show brought there at once draws it: what vyx-capture
// --start writes for it.
std::vector<uint8_t> straightRunPicture(int64_t frame, int width, int height,
                                        double musicSeconds = 40.0);

} // namespace support
