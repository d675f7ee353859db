// The real vyx-capture binary on a short show (a test-made Ogg with the
// shipped pictures, font and models): determinism, the sound it writes, the
// trace of the show's clocks and fades, and its pictures.
#include "capture/ffmpeg_pipe.h"
#include "platform/png_file.h"
#include "show/show.h"
#include "music/music.h"
#include "platform/platform.h"
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double OGG_SECONDS = 8.0;
// Frame 420 at 60 frames a second. It has to stay above the 6.8 s picture in the options, which
// must show the level at 1, and below OGG_SECONDS, so that the fade-out scales sound that is still
// playing.
constexpr double ESCAPE_SECONDS = 7.0; // after the fade-in, before the music ends
// An upper limit handed to each run, not an expected duration; the tests check `exited` as well as
// the status.
constexpr double RUN_SECONDS = 600.0;

using support::captureArgs;
using support::deliveredBytes;
using support::field;
using support::floatField;
using support::readTrace;
using support::runTool;
using support::Trace;
using support::WAV_HEADER_BYTES;
using support::wavData;

// A picture with no pixels counts as not black, since all_of over nothing is true and would let an
// empty picture pass as a black one.
bool allBlack(const RgbPicture& picture) {
    return !picture.pixels.empty() && std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                                  [](uint8_t v) { return v == 0; });
}

// The short show, captured twice with the same options; made once for all tests.
struct ShortShow {
    // Must stay the first member: the folder names below are initialised from it, and members are
    // initialised in declaration order.
    support::TempDir dir;
    std::string data = dir.file("data");
    std::string first = dir.file("first");
    std::string second = dir.file("second");
    // At 60 frames a second, 0.5 s is frame 30 and 6.8 s is frame 408. The 30 s picture lies past
    // the end of the show on purpose, to bring out the message about a time that was never
    // reached.
    std::vector<std::string> options = {
        "--wav",       "sound.wav",  "--trace",     "trace.jsonl",
        "--png-times", "0.5,6.8,30", "--escape-at", std::to_string(ESCAPE_SECONDS),
        "--chapters",  "chapters.txt"};
    support::ProcessResult firstRun, secondRun;
    // The reference for the WAV: the sound as decoded here from the same Ogg, with no fade
    // applied.
    std::vector<uint8_t> decoded;
    // Read from the first run only. It can stand for the second because the two trace files are
    // compared byte for byte in a test of their own.
    Trace trace;

    // Both runs read one data folder but write to separate ones, so neither can see the other's
    // files. The data must be complete before the first run. A failed run is not reported here;
    // the first test checks both results and prints their standard error.
    ShortShow() {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", OGG_SECONDS);
        decoded = support::decodeOgg(data + "/zove.ogg");
        firstRun =
            support::runProcess(captureArgs(data, first, options), dir.path(), {}, RUN_SECONDS);
        secondRun =
            support::runProcess(captureArgs(data, second, options), dir.path(), {}, RUN_SECONDS);
        trace = readTrace(first + "/trace.jsonl");
    }

    // The frame that ran tick `t`.
    int64_t tickFrame(int64_t t) const {
        for (const std::string& tick : trace.ticks) {
            if (int64_t(field(tick, "tick")) == t) {
                return int64_t(field(tick, "frame"));
            }
        }
        // ADD_FAILURE marks the test failed but does not leave it, which a function with a return
        // value needs, as the ASSERT macros only work in void ones. The caller has to turn down
        // the -1 before using it as an index.
        ADD_FAILURE() << "no tick " << t;
        return -1;
    }

    // The first frame whose fade step lowered the level from 1.
    int64_t fadeOutFrame() const {
        // Starts at 1 because each frame is compared with the one before. Asking for exactly 1
        // there keeps the rising levels of the fade-in from matching.
        for (size_t f = 1; f < trace.frames.size(); ++f) {
            if (floatField(trace.frames[f - 1], "musicLevel") == 1.0f &&
                floatField(trace.frames[f], "musicLevel") < 1.0f) {
                return int64_t(f);
            }
        }
        ADD_FAILURE() << "no fade-out in the trace";
        return -1;
    }
};

// Built on the first call, so a test run alone by a filter still gets its show. It lives until the
// program exits, which keeps the temporary folder there for the tests that put further output
// folders in it. Those need names of their own.
const ShortShow& shortShow() {
    static const ShortShow show;
    return show;
}

TEST(Capture, BothRunsOfTheShortShowSucceed) {
    const ShortShow& show = shortShow();
    EXPECT_TRUE(show.firstRun.exited && show.firstRun.status == 0) << show.firstRun.err;
    EXPECT_TRUE(show.secondRun.exited && show.secondRun.status == 0) << show.secondRun.err;
    // Standard error is a pipe here, not a terminal: plain lines, nothing redrawn.
    EXPECT_NE(show.firstRun.err.find("vyx-capture:  10%  frame "), std::string::npos)
        << show.firstRun.err;
    EXPECT_EQ(show.firstRun.err.find('\r'), std::string::npos);
    // The show ends after the fade-out that Escape at 7 s starts, long before 30 s.
    const double end = double(show.trace.frames.size()) / 60.0;
    // The time in the message must agree with the trace: a show of 500 frames would have to be
    // reported as ending at 8.33 s.
    char missed[96];
    std::snprintf(missed, sizeof missed,
                  "vyx-capture: no frame at 30 s: the show ended at %.2f s\n", end);
    EXPECT_NE(show.firstRun.err.find(missed), std::string::npos) << show.firstRun.err;
}

TEST(Capture, TwoCapturesOfOneShowWriteIdenticalFramesWavTraceAndChapters) {
    const ShortShow& show = shortShow();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(show.first)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no specified order.
    std::sort(names.begin(), names.end());
    // The whole list is compared, so a leftover temporary file or a picture for the 30 s request
    // fails as much as a missing output does.
    EXPECT_EQ(names, (std::vector<std::string>{"chapters.txt", "frame-000030.png",
                                               "frame-000408.png", "sound.wav", "trace.jsonl"}));
    for (const std::string& name : names) {
        const std::string mine = support::readFile(show.first + "/" + name);
        // Two empty results would compare equal below, so the content is checked first. The
        // comparison itself is wrapped in EXPECT_TRUE to keep whole binary files out of the
        // failure message.
        EXPECT_FALSE(mine.empty()) << name;
        EXPECT_TRUE(mine == support::readFile(show.second + "/" + name)) << name << " differs";
    }
}

TEST(Capture, TheWavIsTheDecodersOutputUntilTheFadeOutBegins) {
    const ShortShow& show = shortShow();
    const std::vector<uint8_t> wav = wavData(show.first + "/sound.wav");
    const int64_t fadeOut = show.fadeOutFrame();
    // Guards the index fadeOut - 1 below, and stops here if no fade-out was found.
    ASSERT_GT(fadeOut, 0);
    // Buffers played up to the end of the frame before the fade-out are unscaled.
    const size_t unscaled = size_t(deliveredBytes(show.trace.frames[size_t(fadeOut - 1)]));
    ASSERT_GT(unscaled, 0u);
    // The comparisons below check no bounds on their second range, so both sounds must hold the
    // unscaled part and one more buffer.
    ASSERT_LE(unscaled + platform::AUDIO_BUFFER_BYTES, std::min(wav.size(), show.decoded.size()));
    EXPECT_TRUE(
        std::equal(wav.begin(), wav.begin() + std::ptrdiff_t(unscaled), show.decoded.begin()));
    // The next buffer is already scaled by the falling level.
    EXPECT_FALSE(std::equal(wav.begin() + std::ptrdiff_t(unscaled),
                            wav.begin() + std::ptrdiff_t(unscaled + platform::AUDIO_BUFFER_BYTES),
                            show.decoded.begin() + std::ptrdiff_t(unscaled)));
    EXPECT_EQ(wav.size() % 4096, 0u) << "the device plays whole buffers";
}

TEST(Capture, TheTraceHasOneTickRecordPerWholeTickOfDecodedBytes) {
    const ShortShow& show = shortShow();
    // The music ends well before the fade-out does, so every byte was turned into ticks.
    const int64_t expected = (INITIAL_DECODED_BYTES + int64_t(show.decoded.size())) / TICK_BYTES;
    // The division drops a last part shorter than TICK_BYTES, which makes no tick.
    ASSERT_EQ(int64_t(show.trace.ticks.size()), expected);
    for (size_t t = 0; t < show.trace.ticks.size(); ++t) {
        EXPECT_EQ(int64_t(field(show.trace.ticks[t], "tick")), int64_t(t));
    }
    // Ticks count from 0, so after the last one, expected - 1, the index stands at the next, which
    // is the count itself.
    EXPECT_EQ(int64_t(field(show.trace.frames.back(), "tickIndex")), expected);
    // This counts the music's own bytes, while the WAV holds whole buffers; the two can differ
    // once the music has ended partway through a buffer.
    EXPECT_EQ(deliveredBytes(show.trace.frames.back()), int64_t(show.decoded.size()));
}

TEST(Capture, TheSpeedFactorIsOneSeventiethUntilTheFirstWindowThenSeventySixtieths) {
    const Trace& trace = shortShow().trace;
    ASSERT_GT(trace.frames.size(), 100u);
    // Compared exactly: before a window has closed there is no measurement, only the starting
    // value.
    for (size_t f = 0; f < 29; ++f) {
        EXPECT_EQ(floatField(trace.frames[f], "speedFactor"), 1.0f / 70.0f) << "frame " << f;
    }
    // The first window spans 29 frame intervals in 30 frames; its value holds
    // until the next window closes 30 frames later.
    for (size_t f = 29; f < 59; ++f) {
        // 30 frames over 29 intervals of 1/60 s measure as 62.07 frames a second, and 70 / 62.07
        // is 1.1278. Later windows span 30 intervals, measure 60 and give 70 / 60, or 1.1667.
        EXPECT_NEAR(floatField(trace.frames[f], "speedFactor"), 1.128f, 0.002f) << "frame " << f;
    }
    for (size_t f = 59; f < trace.frames.size(); ++f) {
        EXPECT_NEAR(floatField(trace.frames[f], "speedFactor"), 70.0f / 60.0f, 0.003f)
            << "frame " << f;
    }
}

TEST(Capture, TheFadeInStartsInTheFrameThatRanTick8AndTakes201Frames) {
    const ShortShow& show = shortShow();
    const int64_t start = show.tickFrame(8);
    // The level of the frame before is read below, so frame 0 will not do either.
    ASSERT_GT(start, 0);
    const auto level = [&](int64_t f) {
        return floatField(show.trace.frames[size_t(f)], "musicLevel");
    };
    EXPECT_EQ(level(start - 1), 0.0f);
    EXPECT_EQ(level(start), 0.005f);
    // 200 steps of 0.005 make 1 on paper, but the float level is still just short of it here. It
    // takes the 201st step, one frame later, to arrive at exactly 1, the value fadeOutFrame looks
    // for.
    EXPECT_LT(level(start + 199), 1.0f);
    EXPECT_EQ(level(start + 200), 1.0f);
}

TEST(Capture, FramesAreBlackBeforeTheFadeInAndNotAfterIt) {
    const ShortShow& show = shortShow();
    // These three tie the fixed picture numbers to the trace: frame 30 comes before the fade-in,
    // and frame 408 after its 201st step and before the fade-out. If the show's timing shifts,
    // they fail first and say why, rather than the pictures.
    ASSERT_LT(30, show.tickFrame(8));
    ASSERT_GE(408, show.tickFrame(8) + 200);
    ASSERT_LT(408, show.fadeOutFrame());
    const RgbPicture before = support::readPngFile(show.first + "/frame-000030.png");
    EXPECT_EQ(before.width, 1024);
    EXPECT_EQ(before.height, 768);
    EXPECT_TRUE(allBlack(before));
    EXPECT_FALSE(allBlack(support::readPngFile(show.first + "/frame-000408.png")));
}

TEST(Capture, AFrameLimitEndsTheRunWithEveryOutputComplete) {
    const ShortShow& show = shortShow();
    const std::string out = show.dir.file("limited");
    const support::ProcessResult run = support::runProcess(
        captureArgs(show.data, out, {"--frames", "100", "--wav", "a.wav", "--trace", "t.jsonl"}),
        show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const Trace trace = readTrace(out + "/t.jsonl");
    ASSERT_EQ(trace.frames.size(), 100u);
    // This run has no Escape, but the shared show's comes at frame 420, so the first 100 frames
    // must match. It also shows that a frame limit and fewer outputs leave the show's course
    // alone.
    EXPECT_EQ(trace.frames.back(), show.trace.frames[99]);
    const std::string wav = support::readFile(out + "/a.wav");
    // Makes the reads at bytes 4 and 40 valid and keeps the unsigned subtraction below from
    // wrapping.
    ASSERT_GT(wav.size(), size_t(WAV_HEADER_BYTES));
    uint32_t riffSize = 0, dataSize = 0;
    // In this header the RIFF size is at byte 4 and the data size at byte 40. The RIFF size leaves
    // out its own first 8 bytes, hence the two different subtractions.
    std::memcpy(&riffSize, wav.data() + 4, 4);
    std::memcpy(&dataSize, wav.data() + 40, 4);
    EXPECT_EQ(dataSize, wav.size() - WAV_HEADER_BYTES);
    EXPECT_EQ(riffSize, wav.size() - 8);
    // The music had started but not ended, so every buffer played was full.
    EXPECT_GT(dataSize, 0u);
    EXPECT_EQ(int64_t(dataSize), deliveredBytes(trace.frames.back()));
}

// The tab-separated fields of each line of a --timings file after its header.
std::vector<std::vector<std::string>> timingLines(const std::string& path, std::string& header) {
    std::vector<std::vector<std::string>> lines;
    const std::string text = support::readFile(path);
    size_t start = text.find('\n') + 1;
    header = text.substr(0, start);
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        std::vector<std::string> fields;
        // Running while `at` is at most `end`, not just below it, keeps an empty last field: "a",
        // tab, newline gives "a" and "". The min stops a field at its line's end when the next tab
        // belongs to a later line.
        for (size_t at = start; at <= end;) {
            const size_t tab = std::min(text.find('\t', at), end);
            fields.push_back(text.substr(at, tab - at));
            at = tab + 1;
        }
        lines.push_back(fields);
        start = end + 1;
    }
    return lines;
}

TEST(Capture, TheTimingsHaveALinePerFrameWithTheSceneItDrewAndTheStagesItWentThrough) {
    const ShortShow& show = shortShow();
    // The first frame whose ticks changed the scene: the change shows from the next frame on.
    int64_t change = -1;
    for (size_t f = 1; f < show.trace.frames.size() && change < 0; ++f) {
        if (field(show.trace.frames[f], "sceneIndex") !=
            field(show.trace.frames[0], "sceneIndex")) {
            change = int64_t(f);
        }
    }
    ASSERT_GT(change, 0) << "the short show changes scene";
    // Frames 0 to change + 2: the old scene up to `change`, then two frames of the new one.
    const int64_t frames = change + 3;
    const std::string out = show.dir.file("timed");
    const support::ProcessResult run =
        support::runProcess(captureArgs(show.data, out,
                                        {"--frames", std::to_string(frames), "--timings", "s.tsv",
                                         "--png-every", std::to_string(change + 1)}),
                            show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    std::string header;
    const auto lines = timingLines(out + "/s.tsv", header);
    EXPECT_EQ(header, "frame\tscene\tstart_ms\trender_ms\treadback_ms\twait_ms\tconvert_ms\t"
                      "png_ms\tpipe_ms\n");
    ASSERT_EQ(int64_t(lines.size()), frames);
    // Below zero, so that a first frame starting at 0.000 passes the strict comparison.
    double lastStart = -1.0;
    for (int64_t f = 0; f < frames; ++f) {
        const std::vector<std::string>& line = lines[size_t(f)];
        ASSERT_EQ(line.size(), 9u) << "frame " << f;
        EXPECT_EQ(line[0], std::to_string(f));
        const int64_t drawn =
            f == 0 ? 2 : int64_t(field(show.trace.frames[size_t(f - 1)], "sceneIndex"));
        EXPECT_EQ(line[1], std::to_string(drawn)) << "frame " << f;
        const double start = std::atof(line[2].c_str());
        EXPECT_GT(start, lastStart) << "frame " << f;
        lastStart = start;
        EXPECT_GT(std::atof(line[3].c_str()), 0.0) << "frame " << f;
        // Only the PNG frames (0 and change + 1) are read back and written.
        const bool png = f % (change + 1) == 0;
        EXPECT_EQ(std::atof(line[4].c_str()) > 0.0, png) << "frame " << f;
        EXPECT_EQ(std::atof(line[7].c_str()) > 0.0, png) << "frame " << f;
        EXPECT_EQ(line[8], "0.000") << "no MP4, no pipe: frame " << f;
    }
    // The switch must show in the timings themselves, between exactly these two lines.
    EXPECT_NE(lines[size_t(change + 1)][1], lines[size_t(change)][1]);
}

TEST(Capture, TheMp4HoldsPictureAndSoundOfOneLengthWithTheSoundStartingWhenPlaybackDid) {
    if (!programInPath("ffmpeg") || !programInPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const ShortShow& show = shortShow();
    const std::string out = show.dir.file("video");
    const support::ProcessResult run =
        support::runProcess(captureArgs(show.data, out, {"--frames", "150", "--mp4", "v.mp4"}),
                            show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const std::string durations =
        runTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,duration", "-of",
                 "csv=p=0", out + "/v.mp4"},
                show.dir.path());
    // 150 frames at 60 a second are 2.5 s. The sound must match to the microsecond although 2.5 s
    // is no whole number of 1024-sample AAC frames.
    EXPECT_EQ(durations, "h264,2.500000\naac,2.500000\n");

    const std::string pcmPath = out + "/sound.raw";
    // Decoded to the WAV's layout, interleaved 16-bit stereo at the device's rate, so that
    // positions in the two can be compared directly.
    runTool({"ffmpeg", "-v", "error", "-y", "-i", out + "/v.mp4", "-f", "s16le", "-ac", "2", "-ar",
             std::to_string(platform::AUDIO_RATE), pcmPath},
            show.dir.path());
    const std::string pcm = support::readFile(pcmPath);
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    // The device was unpaused in the first frame whose buffers reached the WAV.
    int64_t playbackFrame = -1;
    // This run writes no trace, so the shared one stands in. That holds because captures repeat
    // exactly and these 2.5 s end well before the Escape.
    for (size_t f = 0; f < show.trace.frames.size() && playbackFrame < 0; ++f) {
        if (deliveredBytes(show.trace.frames[f]) > 0) {
            playbackFrame = int64_t(f);
        }
    }
    ASSERT_GT(playbackFrame, 0);
    // The sound sets in where the device's first buffer does, not a sample
    // off: silence up to the playback frame, then the buffers as played.
    const auto onset = [](const int16_t* begin, const int16_t* end) {
        // AAC is lossy and can leave faint noise where there was silence, so the onset is the
        // first sample above 2000, not the first that isn't zero. Widening to int first gives
        // -32768 a positive counterpart.
        const int16_t* loud =
            std::find_if(begin, end, [](int16_t s) { return std::abs(int(s)) > 2000; });
        EXPECT_NE(loud, end);
        // Left and right alternate, so halving the index gives a position in time: index 1470 is
        // position 735.
        return int64_t(loud - begin) / 2;
    };
    const std::vector<uint8_t> wav = wavData(show.first + "/sound.wav");
    const auto* wavSamples = reinterpret_cast<const int16_t*>(wav.data());
    const int64_t wavOnset = onset(wavSamples, wavSamples + wav.size() / 2);
    // 735 positions pass per frame, 44100 / 60. Were playback to start in frame 30, the onset
    // would be due at 22050 + wavOnset. The tolerance of 8 is far below both one frame and the
    // 1024 samples of an AAC frame, so a slip by either fails.
    EXPECT_NEAR(double(onset(samples.data(), samples.data() + samples.size())),
                double(playbackFrame * 735 + wavOnset), 8.0);
}

// The frames a new scene shows from, as the trace has it: the frame after
// one whose line names another scene than the line before's.
std::vector<int64_t> sceneChanges(const Trace& trace) {
    // The opening scene has no change before it, so its start at frame 0 is put in by hand.
    std::vector<int64_t> changes = {0};
    for (size_t f = 1; f < trace.frames.size(); ++f) {
        if (field(trace.frames[f], "sceneIndex") != field(trace.frames[f - 1], "sceneIndex")) {
            changes.push_back(int64_t(f) + 1);
        }
    }
    return changes;
}

TEST(Capture, TheChaptersAreTheTracesSceneChangesTheSameOnEveryRunAndInTheMp4) {
    const ShortShow& show = shortShow();
    const std::string chapters = support::readFile(show.first + "/chapters.txt");
    EXPECT_EQ(chapters, support::readFile(show.second + "/chapters.txt"));
    const std::vector<int64_t> changes = sceneChanges(show.trace);
    // With frame 0 alone the comparison below would prove little.
    ASSERT_GT(changes.size(), 1u) << "the short show changes its scene";
    // Each chapter from a change, in milliseconds at 60 frames a second.
    std::string starts;
    for (int64_t frame : changes) {
        // Whole-number division rounds down: frame 101 is 1683.33 ms and becomes 1683. Multiplying
        // first keeps the milliseconds.
        starts += "START=" + std::to_string(frame * 1000 / 60) + "\n";
    }
    std::string found;
    // Only the start lines are collected; the rest of the file is covered by the comparison
    // between the two runs.
    for (const std::string& line : support::lines(chapters)) {
        if (line.rfind("START=", 0) == 0) {
            found += line + "\n";
        }
    }
    EXPECT_EQ(found, starts);

    // The skip comes this late so that the checks of the text file run on machines without ffmpeg
    // too.
    if (!programInPath("ffmpeg") || !programInPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string out = show.dir.file("chapters");
    // Escape comes at the same time as in the shared show, so this run has the same scenes and
    // length, and `changes` applies to its video.
    const support::ProcessResult run = support::runProcess(
        captureArgs(show.data, out,
                    {"--escape-at", std::to_string(ESCAPE_SECONDS), "--mp4", "v.mp4",
                     "--chapters", "c.txt"}),
        show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const std::string inVideo = runTool({"ffprobe", "-v", "error", "-show_entries",
                                         "chapter=start", "-of", "csv=p=0", out + "/v.mp4"},
                                        show.dir.path());
    std::string expected;
    for (int64_t frame : changes) {
        expected += std::to_string(frame * 1000 / 60) + "\n";
    }
    // ffprobe prints `start` as a count of the chapter's own time units, so matching numbers also
    // mean that the video keeps its chapters in milliseconds.
    EXPECT_EQ(inVideo, expected) << "the video's chapters, players' seek bars show them";
}

TEST(Capture, TheGpuOptionCapturesOnTheMachinesDefaultDevice) {
    const ShortShow& show = shortShow();
    const std::string out = show.dir.file("gpu");
    // Two frames with a picture of each: success and the second picture's width are checked, but
    // its pixels are not compared with the shared show's.
    const support::ProcessResult run = support::runProcess(
        captureArgs(show.data, out, {"--gpu", "--frames", "2", "--png-every", "1"}),
        show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(support::readPngFile(out + "/frame-000001.png").width, 1024);
}

} // namespace
