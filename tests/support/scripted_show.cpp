// A run is start-up to shutdown, as the real program's: the model stores,
// which start-up fills and only the process's end empties, are emptied first.
#include "support/scripted_show.h"

#include "assets/assets.h"

#include <GL/gl.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace support {

// Drives the real player against the headless host, one object per run. The constructor prepares a
// data folder, configures the host and starts the show; the run methods then call runFrame until
// the host's poll count or the show's end stops them, and the destructor ends the show. `over_`
// carries the end of the show between them, so no frame runs after it. Host settings, models and
// GL state are shared by the whole process, so a run must be destroyed before the next is built.
// key() turns a key's name into the input a script entry holds.
platform::Input key(const std::string& name) {
    platform::Input input;
    const std::map<std::string, void (*)(platform::Input&)> keys = {
        {"space", [](platform::Input& i) { i.togglePause = true; }},
        {"Right", [](platform::Input& i) { i.seekSteps = 1; }},
        {"Left", [](platform::Input& i) { i.seekSteps = -1; }},
        {"Up", [](platform::Input& i) { i.longSeekSteps = 1; }},
        {"Down", [](platform::Input& i) { i.longSeekSteps = -1; }},
        {"Home", [](platform::Input& i) { i.toStart = true; }},
        {"period", [](platform::Input& i) { i.frameSteps = 1; }},
        {"comma", [](platform::Input& i) { i.frameSteps = -1; }},
        {"s", [](platform::Input& i) { i.screenshot = true; }},
        {"f", [](platform::Input& i) { i.fullScreenPresses = 1; }},
        {"Page_Down", [](platform::Input& i) { i.chapterSteps = 1; }},
        {"Page_Up", [](platform::Input& i) { i.chapterSteps = -1; }},
        {"m", [](platform::Input& i) { i.toggleMute = true; }},
        {"0", [](platform::Input& i) { i.volumeSteps = 1; }},
        {"9", [](platform::Input& i) { i.volumeSteps = -1; }},
        {"Escape", [](platform::Input& i) {
             i.escape = true;
             i.quitPresses = 1;
         }},
    };
    const auto found = keys.find(name);
    if (found == keys.end()) {
        // Returning an empty input instead would let a misspelt key pass as a press that did
        // nothing.
        std::abort(); // a test names a key the show doesn't read
    }
    found->second(input);
    return input;
}

ScriptedShow::ScriptedShow(const ScriptedShowSetup& setup) {
    copyShowData(dir_.path());
    writeTestOgg(dir_.file("zove.ogg"), setup.musicSeconds);
    logoModel = Model();
    fattenedModel = Model();
    platform::headless::Settings settings;
    settings.script = setup.script;
    settings.hidden = setup.hidden;
    settings.desktopWidth = setup.desktopWidth;
    settings.desktopHeight = setup.desktopHeight;
    settings.audioSink = setup.audioSink;
    settings.heardSink = setup.heardSink;
    // The host has its script and sinks before startPlayer and startShow run.
    platform::headless::configure(settings);
    PlayerSettings player = setup.player;
    player.pictureDir = dir_.path();
    const WorkingDir inData(dir_.path());
    startPlayer(player);
    started_ = startShow({DisplayMode::WINDOW, setup.width, setup.height}, setup.startSeconds);
    // A failed start counts as already over, so runUntilPoll returns false at once and runToEnd
    // returns without a frame.
    over_ = !started_;
    // A show ends within its music and its fades after the script's last
    // input, at a poll a frame (or a paused wait); one still going at twice
    // that never will, as when a fault leaves it paused for good.
    const int64_t lastScripted = setup.script.empty() ? 0 : setup.script.back().poll;
    // With 40 seconds of music and a last input at poll 100, this is 100 + (40 + 30) * 60 * 2 =
    // 8500. The last input is read from the script's final entry, so the script must be in poll
    // order.
    pollBound_ = lastScripted + int64_t((setup.musicSeconds + 30.0) * 60.0 * 2.0);
}

ScriptedShow::~ScriptedShow() {
    const WorkingDir inData(dir_.path());
    endShow();
}

bool ScriptedShow::runUntilPoll(int64_t poll) {
    const WorkingDir inData(dir_.path());
    // A poll already reached runs no frame, and the result still tells whether the show is going
    // on.
    while (!over_ && platform::headless::pollCount() < poll) {
        over_ = !runFrame();
    }
    return !over_;
}

void ScriptedShow::runToEnd() {
    const WorkingDir inData(dir_.path());
    while (!over_) {
        if (platform::headless::pollCount() > pollBound_) {
            throw std::runtime_error("the show is still running after " +
                                     std::to_string(pollBound_) + " polls");
        }
        over_ = !runFrame();
    }
}

std::vector<uint8_t> ScriptedShow::picture() const {
    const int width = showWindow().width, height = showWindow().height;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // GL pads rows to four bytes by default. At width 641 a row is 1923 bytes and would be written
    // as 1924, running past the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::vector<int64_t> range(int64_t first, int64_t last) {
    std::vector<int64_t> frames;
    // A `last` below `first` gives an empty list; 3 to 5 gives 3, 4, 5.
    for (int64_t f = first; f <= last; ++f) {
        frames.push_back(f);
    }
    return frames;
}

std::vector<uint8_t> straightRunPicture(int64_t frame, int width, int height,
                                        double musicSeconds) {
    ScriptedShowSetup setup;
    setup.musicSeconds = musicSeconds;
    setup.width = width;
    setup.height = height;
    // The frame number becomes a start time on the show's frame grid: at 60 frames a second, frame
    // 120 starts at 2.0 seconds.
    setup.startSeconds = double(frame) / double(platform::GRID_FRAMES_PER_SECOND);
    ScriptedShow show(setup);
    show.runUntilPoll(1);
    // The pixels are read before `show` is destroyed, while its window is still there.
    return show.picture();
}

} // namespace support
