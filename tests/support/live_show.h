// The real vyx as a viewer runs it, on a private X server: the one fixture of
// the e2e tests of the live show. SDL's disk audio driver writes what the
// device plays, a buffer each 23 ms as a sound card would; the tests wait on
// what the show says or writes (a line on its output, the sound it plays, its
// window), not for fixed times.
#pragma once

#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace support {

// What the live tests agree on: the show's window caption, and a picture
// darker than this is taken for black.
constexpr const char* SHOW_CAPTION = "OpenGL/SDL";
constexpr int DARK = 8;

// How a live show starts besides its arguments.
struct LiveStart {
    std::map<std::string, std::string> env; // added to its environment
    bool fadedIn = true; // wait until its window is up and its picture has faded in
    std::string program = VYX_BINARY; // the built vyx, or a copy of it
};

class LiveShow {
public:
    // Starts vyx with `args` in `dir` (which holds its data) on `xvfb`.
    LiveShow(const Xvfb& xvfb, const TempDir& dir, const std::vector<std::string>& args = {},
             const LiveStart& start = {});
    ~LiveShow();
    LiveShow(const LiveShow&) = delete;
    LiveShow& operator=(const LiveShow&) = delete;

    // Presses and releases an X key ("space", "Right", "period").
    void press(const std::string& key);
    // Waits until the show's standard output (or error) holds `text` past
    // what an earlier wait found, and returns the line it is on; "" when
    // `seconds` pass first.
    std::string waitForOutput(const std::string& text, double seconds = 30.0);
    std::string waitForError(const std::string& text, double seconds = 30.0);
    // Waits until what the device has played satisfies `played`; false when
    // `seconds` pass first.
    bool waitForSound(const std::function<bool(const std::string& played)>& played,
                      double seconds = 30.0);
    // Waits until the device has played `buffers` buffers of the show's music
    // (`decoded`) more than it had when asked.
    bool waitForMusic(const std::vector<uint8_t>& decoded, size_t buffers, double seconds = 30.0);
    // What the device has played so far.
    std::string played() const;
    // Escape, then the show's end; the exit status must be 0.
    ProcessResult end();
    ChildProcess& process() { return *process_; }

private:
    const Xvfb& xvfb_;
    std::string audioFile_;
    std::unique_ptr<ChildProcess> process_;
    size_t outFrom_ = 0;
    size_t errFrom_ = 0;
};

// The tests of a live show: one X server for the whole suite, and a folder
// for each test with the show's data and its music.
class LiveShowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xvfb = new Xvfb(); }
    static void TearDownTestSuite() {
        delete xvfb;
        xvfb = nullptr;
    }

    // The show's data and `musicSeconds` of test music in `dir`, and what
    // that music decodes to in `decoded`.
    void prepare(double musicSeconds);

    static inline Xvfb* xvfb = nullptr;
    TempDir dir;
    std::vector<uint8_t> decoded;
};

} // namespace support
