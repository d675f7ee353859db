// The master level's fades, the start gate, and the audio callback on a real
// decoder over a test-made Ogg stream.
#include "music/music.h"
#include "state/state.h"

#include "ogg/ogg_encoder.h"
#include "platform/platform.h"
#include "support/fixtures.h"
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the audio device asks the callback to fill at a time.
constexpr int DEVICE_BUFFER = platform::AUDIO_BUFFER_BYTES;

class Fades : public ::testing::Test {
protected:
    // The fade and playback state is global, so without this reset a test would start from the
    // levels and flags the one before it left.
    void SetUp() override { resetState(visitMusicState); }
};

TEST_F(Fades, FadeInReachesOneOnStep201) {
    fadeInRequested = true;
    for (int step = 1; step <= 200; ++step) {
        stepFade();
    }
    // The level moves by 0.005 a step, and 200 float additions add up to slightly less than 1.
    // That is why the fade needs a 201st step, which must land on exactly 1.
    EXPECT_FLOAT_EQ(musicLevel, 0.9999992f);
    // EXPECT_FLOAT_EQ accepts a few neighbouring floats, so this strict check is what shows that
    // the level is still below 1.
    EXPECT_LT(musicLevel, 1.0f);
    EXPECT_FALSE(fadeInDone);
    stepFade();
    EXPECT_EQ(musicLevel, 1.0f);
    EXPECT_TRUE(fadeInDone);
    // The request is used up when the fade completes, in the same step that sets fadeInDone.
    EXPECT_FALSE(fadeInRequested);
}

TEST_F(Fades, FadeOutEndsTheShowOnStep201) {
    fadeInDone = true;
    musicLevel = 1.0f;
    // With the fade-in done, the end of the stream is what starts the fade-out; no separate
    // request exists for it.
    streamEnded = true;
    for (int step = 1; step <= 200; ++step) {
        stepFade();
    }
    EXPECT_GT(musicLevel, 0.0f);
    // What is left after 200 subtractions is pure rounding error, so it is compared with an
    // absolute tolerance.
    EXPECT_NEAR(musicLevel, 8.1e-7f, 1e-7f);
    EXPECT_FALSE(showFinished);
    stepFade();
    EXPECT_EQ(musicLevel, 0.0f);
    EXPECT_TRUE(showFinished);
    // The step that finishes the show also clears streamEnded.
    EXPECT_FALSE(streamEnded);
}

TEST_F(Fades, EscapeBeforeTheFadeInWaitsForItToComplete) {
    // The end is noted while the level is still 0 and no fade-in was asked for. It has to stay
    // pending: the first step changes nothing, and the fade-out begins only after the fade-in has
    // run in full.
    streamEnded = true;
    stepFade();
    EXPECT_EQ(musicLevel, 0.0f) << "no fade before tick 8 asks for one";
    fadeInRequested = true;
    int frames = 0;
    // The bound of 1000 turns a fade that never completes into a failed check instead of a hung
    // test.
    while (!fadeInDone && frames < 1000) {
        stepFade();
        ++frames;
    }
    EXPECT_EQ(frames, 201);
    EXPECT_EQ(musicLevel, 1.0f) << "the frame that completes the fade-in takes no fade-out step";
    stepFade();
    // One step down from 1 shows that the pending end was kept through the whole fade-in.
    EXPECT_FLOAT_EQ(musicLevel, 0.995f);
}

TEST_F(Fades, StreamTooShortForTheFadeInStillFadesInThenOut) {
    streamEnded = true;
    // fadeInRequested stays false here. In the test above streamEnded alone starts nothing, so it
    // is musicAtEnd that lets the fade-in go ahead when the music ran out before asking for it.
    musicAtEnd = true;
    int frames = 0;
    while (!showFinished && frames < 1000) {
        stepFade();
        ++frames;
    }
    EXPECT_TRUE(showFinished);
    // 201 steps up and 201 down, with no idle step between the two fades.
    EXPECT_EQ(frames, 402);
}

TEST_F(Fades, StartGateOpensOnlyPastSeventy) {
    startPlaybackWhenDue(70.0f);
    EXPECT_EQ(playbackStarted, 0);
    // Floats near 70 lie about 0.0000076 apart, so this literal becomes the very next float above
    // 70 and pins the gate to a strict comparison.
    startPlaybackWhenDue(70.00001f);
    EXPECT_EQ(playbackStarted, 1);
}

// zove.ogg that can't be opened (a folder, a FIFO) fails as a missing one
// does, without waiting for the FIFO's writer; one whose reading fails is a
// stream whose headers can't be read.
TEST(OpenMusicDeathTest, AFileThatCantBeOpenedOrReadIsRefusedWithItsMessage) {
    support::expectEachUnusableFileRefused(
        "zove.ogg",
        [](const char*) {
            MusicStream stream;
            // A refusal has two parts: the call returns false and the stream is not left marked as
            // open.
            return !openMusic(stream) && !stream.open;
        },
        "\nERROR opening ogg file", "\nERROR ov_open()\n");
}

// A real decoder over a short test-made stream.
class FillAudio : public ::testing::Test {
protected:
    void SetUp() override {
        resetState(visitMusicState);
        support::writeTestOgg(dir.file("zove.ogg"), 0.5);
        // The whole file decoded in one go is the reference that the tests compare the callback's
        // buffers with.
        decoded = support::decodeOgg(dir.file("zove.ogg"));
        support::WorkingDir inDir(dir.path());
        // openMusic takes no path, so it is called from inside the folder that holds zove.ogg. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(openMusic(stream));
    }
    void TearDown() override { closeMusic(stream); }

    // Fills one buffer, preset to silence as the host does.
    std::vector<uint8_t> fill(int len) {
        std::vector<uint8_t> buffer(size_t(len), 0);
        fillAudio(&stream, buffer.data(), len);
        return buffer;
    }

    // Declared first and so destroyed last: the folder outlives the stream that reads from it.
    support::TempDir dir;
    std::vector<uint8_t> decoded;
    MusicStream stream;
};

TEST_F(FillAudio, DeliversTheDecoderOutputAndCountsEveryByte) {
    std::vector<uint8_t> played;
    while (played.size() < decoded.size()) {
        const std::vector<uint8_t> buffer = fill(DEVICE_BUFFER);
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    // The last buffer runs past the end of the music, so its silent tail is cut off before
    // comparing.
    played.resize(decoded.size());
    EXPECT_EQ(played, decoded);
    // Only bytes that came from the decoder count, not the silence that fills up the last buffer.
    EXPECT_EQ(stream.delivered, int64_t(decoded.size())) << "the decoder's place, counted";
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(decoded.size()));
}

TEST_F(FillAudio, SkippedBuffersCountAsPlayedOnesAndTheDecoderGoesOnFromThere) {
    // skipAudio decodes nothing and is told the length, so this must match the real decoded size
    // or a skipped run would end at a different place.
    ASSERT_EQ(stream.length, int64_t(decoded.size()));
    const size_t whole = decoded.size() / DEVICE_BUFFER;
    // Skipping up to each buffer, then playing the rest, gives the same bytes,
    // the same count and the same end as playing everything.
    for (size_t skipped : {size_t(0), size_t(1), whole / 2, whole}) {
        SCOPED_TRACE("skipping " + std::to_string(skipped) + " buffers");
        // decodedBytes and the end flags still hold the last round's values, and a musicAtEnd left
        // true would keep the playing loop from running at all. The stream itself is put back by
        // seekMusic.
        resetState(visitMusicState);
        MusicPosition position;
        for (size_t i = 0; i < skipped; ++i) {
            // Skipping moves the position and the global decodedBytes, while the stream stays
            // where it is until seekMusic.
            skipAudio(position, stream.length, DEVICE_BUFFER);
        }
        EXPECT_EQ(position.delivered, int64_t(skipped * DEVICE_BUFFER));
        EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(skipped * DEVICE_BUFFER));
        EXPECT_FALSE(musicAtEnd);
        ASSERT_TRUE(seekMusic(stream, position));
        EXPECT_EQ(stream.delivered, position.delivered);
        std::vector<uint8_t> played;
        while (!musicAtEnd) {
            const std::vector<uint8_t> buffer = fill(DEVICE_BUFFER);
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
        // After the cut, `played` has exactly as many bytes as `decoded` has beyond the skipped
        // part, which the comparison below needs to stay in range. With `whole` skipped, only the
        // last partial buffer is left.
        played.resize(decoded.size() - skipped * DEVICE_BUFFER);
        EXPECT_TRUE(std::equal(played.begin(), played.end(), decoded.begin() + long(skipped * DEVICE_BUFFER)));
        EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(decoded.size()));
    }
    // The buffer the stream ends in is the one that notes the end.
    resetState(visitMusicState);
    MusicPosition position;
    for (size_t i = 0; i < whole; ++i) {
        skipAudio(position, stream.length, DEVICE_BUFFER);
    }
    // All full buffers are skipped but part of one remains, so the end must not be noted yet.
    EXPECT_FALSE(streamEnded);
    skipAudio(position, stream.length, DEVICE_BUFFER);
    EXPECT_TRUE(streamEnded);
    EXPECT_TRUE(musicAtEnd);
    // The last skip is cut to the stream's length; a full buffer added here would overshoot it.
    EXPECT_EQ(position.delivered, int64_t(decoded.size()));
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(decoded.size()));
}

TEST_F(FillAudio, EndOfStreamMidBufferKeepsWhatCameAndLeavesTheRestSilent) {
    const size_t whole = decoded.size() / DEVICE_BUFFER;
    for (size_t i = 0; i < whole; ++i) {
        fill(DEVICE_BUFFER);
    }
    // The number of real bytes in the last buffer; everything after them must be silence.
    const size_t rest = decoded.size() - whole * DEVICE_BUFFER;
    const std::vector<uint8_t> last = fill(DEVICE_BUFFER);
    EXPECT_TRUE(streamEnded);
    EXPECT_TRUE(musicAtEnd);
    EXPECT_TRUE(
        std::equal(last.begin(), last.begin() + long(rest), decoded.begin() + long(whole * DEVICE_BUFFER)));
    EXPECT_TRUE(
        std::all_of(last.begin() + long(rest), last.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(decoded.size()));
    // Cleared by hand to show that a further call sets it again, while the byte count below stays
    // put.
    streamEnded = false;
    const std::vector<uint8_t> after = fill(DEVICE_BUFFER);
    EXPECT_TRUE(streamEnded) << "every later call finds the end again";
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + int32_t(decoded.size()));
}

TEST_F(FillAudio, ScalesOnlyDuringTheFadeOutAndAfterTheFinish) {
    struct Case {
        const char* name;
        bool fadeInDone, streamEnded, showFinished;
        float level;
        // True only when the stream has ended after a completed fade-in, or when the show is
        // finished. The level alone doesn't decide it: 0.5 while fading in leaves the samples as
        // they are.
        bool scaled;
    };
    const Case cases[] = {
        {"fading in", false, false, false, 0.5f, false},
        {"shown", true, false, false, 1.0f, false},
        {"escape before fade-in done", false, true, false, 0.5f, false},
        {"fading out", true, true, false, 0.5f, true},
        {"finished", true, false, true, 0.0f, true},
    };
    // The cases share one stream, and each fill takes the next buffer of it, so the reference has
    // to move along by the same amount.
    size_t offset = 0;
    for (const Case& c : cases) {
        fadeInDone = c.fadeInDone;
        streamEnded = c.streamEnded;
        showFinished = c.showFinished;
        musicLevel = c.level;
        const std::vector<uint8_t> buffer = fill(DEVICE_BUFFER);
        for (size_t i = 0; i < DEVICE_BUFFER; i += 2) {
            int16_t original, played;
            std::memcpy(&original, &decoded[offset + i], 2);
            std::memcpy(&played, &buffer[i], 2);
            // The cast drops the fraction, so at level 0.5 a sample of 3 becomes 1. At level 0
            // every sample becomes 0.
            const int16_t expected = c.scaled ? int16_t(double(original) * c.level) : original;
            ASSERT_EQ(played, expected) << c.name << " at byte " << i;
        }
        offset += DEVICE_BUFFER;
    }
}

TEST_F(FillAudio, RemainderTooSmallForASampleFrameStaysSilent) {
    // The decoder refuses a request smaller than one stereo frame; the
    // callback must give up on it rather than ask again for ever.
    const std::vector<uint8_t> tiny = fill(2);
    EXPECT_EQ(tiny, std::vector<uint8_t>(2, 0));
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES);
    // 4098 bytes are 1024 stereo frames of 4 bytes and 2 bytes over; the frames are delivered and
    // counted, the 2 bytes are neither.
    const std::vector<uint8_t> odd = fill(4098);
    EXPECT_EQ(decodedBytes, INITIAL_DECODED_BYTES + 4096);
    EXPECT_TRUE(std::equal(odd.begin(), odd.begin() + 4096, decoded.begin()));
    EXPECT_EQ(odd[4096], 0);
    EXPECT_EQ(odd[4097], 0);
}

TEST(FillAudioDamage, HoleInTheStreamIsSkippedAndCountedExactly) {
    resetState(visitMusicState);
    support::TempDir dir;
    support::writeTestOgg(dir.file("zove.ogg"), 2.0);
    // Damage the middle of the file: the decoder loses a page or two,
    // reports a hole and carries on after it.
    std::string bytes = support::readFile(dir.file("zove.ogg"));
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) {
        // XOR with a non-zero value changes every one of the 64 bytes, whatever it held.
        bytes[i] = char(bytes[i] ^ 0x5A);
    }
    support::writeFile(dir.file("zove.ogg"), bytes);
    MusicStream stream;
    {
        support::WorkingDir inDir(dir.path());
        ASSERT_TRUE(openMusic(stream));
    }
    int64_t delivered = 0;
    // The bound keeps a decoder stuck at the hole from hanging the test; musicAtEnd is then still
    // false and fails the check after the loop.
    for (int call = 0; call < 1000 && !musicAtEnd; ++call) {
        std::vector<uint8_t> buffer(DEVICE_BUFFER, 0);
        const int32_t before = decodedBytes;
        fillAudio(&stream, buffer.data(), DEVICE_BUFFER);
        const int32_t added = decodedBytes - before;
        ASSERT_GE(added, 0);
        ASSERT_LE(added, DEVICE_BUFFER);
        delivered += added;
        if (!musicAtEnd) {
            // A hole must not shorten a buffer: until the end is reached, the callback keeps
            // reading until the buffer is full.
            EXPECT_EQ(added, DEVICE_BUFFER) << "reads on after a hole, call " << call;
        }
    }
    closeMusic(stream);
    EXPECT_TRUE(musicAtEnd) << "the end of the damaged stream is reached";
    EXPECT_GT(delivered, platform::AUDIO_BYTES_PER_SECOND / 2) << "most of the music survives";
    // Strictly less than the 2 seconds written, because lost pages are not made up for in the
    // count.
    EXPECT_LT(delivered, 2 * platform::AUDIO_BYTES_PER_SECOND) << "the damaged pages are gone";
}

TEST(FillAudioScaling, HalfLevelTurnsThreeIntoOneAndMinusThreeIntoMinusOne) {
    // A whisper of noise decodes to small samples, 3 and -3 among them.
    resetState(visitMusicState);
    support::TempDir dir;
    std::vector<int16_t> pcm(44100);
    // A fixed start value gives the same noise on every run.
    uint32_t state = 7;
    for (int16_t& sample : pcm) {
        state = state * 1103515245u + 12345u;
        // The remainder is 0 to 12, so the samples run from -6 to 6.
        sample = int16_t(int((state >> 16) % 13) - 6);
    }
    ASSERT_TRUE(ogg::encodeStereo44100(pcm, dir.file("zove.ogg"), 1.0f));
    // The encoding is lossy, so the callback's output is compared with the decoded file and not
    // with `pcm`.
    const std::vector<uint8_t> decoded = support::decodeOgg(dir.file("zove.ogg"));
    MusicStream stream;
    {
        support::WorkingDir inDir(dir.path());
        ASSERT_TRUE(openMusic(stream));
    }
    // These two flags together put the callback in the fade-out, the state in which it scales.
    fadeInDone = true;
    streamEnded = true;
    musicLevel = 0.5f;
    std::vector<uint8_t> buffer(DEVICE_BUFFER, 0);
    fillAudio(&stream, buffer.data(), DEVICE_BUFFER);
    closeMusic(stream);
    int threes = 0;
    for (size_t i = 0; i < DEVICE_BUFFER; i += 2) {
        int16_t original, played;
        std::memcpy(&original, &decoded[i], 2);
        std::memcpy(&played, &buffer[i], 2);
        if (original == 3 || original == -3) {
            // 3 * 0.5 = 1.5 must become 1, and -1.5 must become -1; rounding down would give -2.
            // Integer division by 3 yields just those two values.
            EXPECT_EQ(played, original / 3);
            ++threes;
        }
        EXPECT_EQ(played, int16_t(original / 2)) << "truncated toward zero at byte " << i;
    }
    // Without samples of 3 and -3 the check above would never have run.
    EXPECT_GT(threes, 0) << "the fixture should hold samples of 3 and -3";
}

} // namespace
