/*
 * Drives a running show from outside: it starts the program as a child process on a private X
 * server, sends it keys, and judges it by the lines it prints and the raw audio it writes to a
 * file. The waits for text and sound poll through waitUntil until a condition holds or time runs
 * out. Positions in the two output streams carry over between waits, so texts on one stream must
 * be awaited in the order they are printed. The test folder has to be prepared before a show is
 * started in it.
 */
#include "support/live_show.h"

#include "support/played_music.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace support {

namespace {

// A buffer of 1024 frames at 44100 Hz lasts 1024 / 44100 s, about 23.2 ms.
constexpr int BUFFER_DELAY_MS = 23;

// Asks `ready` every 20 ms until it says yes or `seconds` pass.
bool waitUntil(const std::function<bool()>& ready, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(int64_t(seconds * 1000.0));
    // The condition is asked before the clock is looked at, so it is tried at least once even when
    // `seconds` is 0.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The line of `text` that holds `at`.
std::string lineAt(const std::string& text, size_t at) {
    const size_t start = text.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    // In "ab\ncd\n" with `at` 4, begin is 3 and the next line feed is at 5, which gives "cd".
    // Without a further line feed the length is huge and substr stops at the end of the text.
    return text.substr(begin, text.find('\n', at) - begin);
}

} // namespace

LiveShow::LiveShow(const Xvfb& xvfb, const TempDir& dir, const std::vector<std::string>& args,
                   const LiveStart& start)
    : xvfb_(xvfb), audioFile_(dir.file("audio.raw")) {
    std::vector<std::string> argv = {start.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env =
        showEnvironment(xvfb.display(), audioFile_, BUFFER_DELAY_MS);
    // Applied after the defaults, so a test's own value replaces one from showEnvironment.
    for (const auto& [name, value] : start.env) {
        env[name] = value;
    }
    process_ = std::make_unique<ChildProcess>(argv, dir.path(), env);
    if (start.fadedIn) {
        EXPECT_TRUE(waitForWindow(xvfb.display(), SHOW_CAPTION)) << "the window";
        EXPECT_TRUE(waitForPicture(xvfb.display(), DARK, 60.0)) << "the fade-in";
    }
}

LiveShow::~LiveShow() = default;

void LiveShow::press(const std::string& key) { EXPECT_TRUE(pressKey(xvfb_.display(), key)); }

std::string LiveShow::waitForOutput(const std::string& text, double seconds) {
    size_t at = std::string::npos;
    waitUntil([&] { return (at = process_->output().find(text, outFrom_)) != std::string::npos; },
              seconds);
    if (at == std::string::npos) {
        return "";
    }
    // The next wait starts after this match, so waiting for the same text again needs a second
    // occurrence. After a timeout the position stays put, and text that arrives late can still be
    // found.
    outFrom_ = at + text.size();
    return lineAt(process_->output(), at);
}

std::string LiveShow::waitForError(const std::string& text, double seconds) {
    size_t at = std::string::npos;
    waitUntil([&] { return (at = process_->errors().find(text, errFrom_)) != std::string::npos; },
              seconds);
    if (at == std::string::npos) {
        return "";
    }
    errFrom_ = at + text.size();
    return lineAt(process_->errors(), at);
}

bool LiveShow::waitForSound(const std::function<bool(const std::string&)>& ready,
                            double seconds) {
    return waitUntil([&] { return ready(played()); }, seconds);
}

bool LiveShow::waitForMusic(const std::vector<uint8_t>& decoded, size_t buffers, double seconds) {
    // Counted before waiting, so music already played does not satisfy the wait. Silent or scaled
    // buffers match nothing in `decoded` and do not count.
    const size_t before = musicBuffers(played(), decoded).size();
    return waitForSound(
        [&](const std::string& now) { return musicBuffers(now, decoded).size() >= before + buffers; },
        seconds);
}

std::string LiveShow::played() const { return readFile(audioFile_); }

ProcessResult LiveShow::end() {
    press("Escape");
    ProcessResult result = process_->wait(60.0);
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
}

void LiveShowTest::prepare(double musicSeconds) {
    copyShowData(dir.path());
    writeTestOgg(dir.file("zove.ogg"), musicSeconds);
    decoded = decodeOgg(dir.file("zove.ogg"));
}

} // namespace support
