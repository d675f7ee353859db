// The shipped music, data/zove.ogg, decoded as the show decodes it: format,
// length on the tick grid, loudness and true peak, a dark opening and an
// ending that dies away instead of being cut.
#include "loudness.h"
#include "score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// At 44100 frames a second a tick lasts about 0.214 s. The half frame means only an even number of
// ticks is a whole number of frames; 8 ticks make 75540.
constexpr double TICK_FRAMES = 9442.5;

class ShippedMusic : public ::testing::Test {
  protected:
    // Decoding runs once for the whole suite; the tests share the static results and only read
    // them.
    static void SetUpTestSuite() {
        decodedOk =
            music::decodeOgg(std::string(VYX_DATA_DIR) + "/zove.ogg", samples, rate, channels);
    }
    // A fatal failure here keeps the test body from running, so no test indexes samples that were
    // not decoded.
    void SetUp() override { ASSERT_TRUE(decodedOk) << "data/zove.ogg does not decode"; }
    // Samples are interleaved, left and right to a frame, hence the halving.
    size_t frames() const { return samples.size() / 2; }

    static inline std::vector<float> samples;
    static inline int rate = 0;
    static inline int channels = 0;
    static inline bool decodedOk = false;
};

TEST_F(ShippedMusic, IsStereo44100AndLasts1100To1300TicksEndingOnABarLine) {
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    const double ticks = double(frames()) / TICK_FRAMES;
    EXPECT_GE(ticks, 1100.0);
    EXPECT_LE(ticks, 1300.0);
    const int64_t bars = std::llround(ticks / 8.0);
    // The length must match to the frame: 1200 ticks are 150 bars, so exactly 11331000 frames.
    EXPECT_EQ(int64_t(frames()), std::llround(TICK_FRAMES * 8.0 * double(bars)));
}

TEST_F(ShippedMusic, IntegratedLoudnessIsMinus14LufsAndTruePeakBelowMinus1Dbtp) {
    const music::Loudness loudness = music::measureLoudness(samples);
    EXPECT_NEAR(loudness.integratedLufs, -14.0, 1.0);
    EXPECT_LE(loudness.truePeakDbtp, -1.0);
}

TEST_F(ShippedMusic, StaysBelowMinus35LufsWhileThePictureIsDark) {
    const size_t darkFrames = size_t(std::llround(8 * TICK_FRAMES));
    EXPECT_LT(music::maxMomentaryLufs(samples, darkFrames), -35.0);
}

TEST_F(ShippedMusic, DiesAwayAtTheEndInsteadOfStopping) {
    // The final hit is loud; the last 100 ms are close to silence.
    auto rmsDb = [&](size_t from, size_t to) {
        double sum = 0.0;
        for (size_t i = 2 * from; i < 2 * to; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        // The tiny addend keeps the logarithm finite: pure silence gives -200 dB.
        return 10.0 * std::log10(sum / double(2 * (to - from)) + 1e-20);
    };
    const size_t finalHit = size_t(music::tickToFrame(music::sections().back().startTick));
    // Guarantees a full second after the final hit, so neither window below runs past the samples
    // or starts before them.
    ASSERT_GT(frames(), finalHit + 44100);
    EXPECT_GT(rmsDb(finalHit, finalHit + 44100), -30.0);
    EXPECT_LT(rmsDb(frames() - 4410, frames()), -60.0);
}

TEST_F(ShippedMusic, HasNoDcOffset) {
    for (int channel = 0; channel < 2; ++channel) {
        double sum = 0.0;
        // Starting at the channel's number and stepping by two stays within one channel.
        for (size_t i = size_t(channel); i < samples.size(); i += 2) {
            sum += samples[i];
        }
        EXPECT_LT(std::fabs(sum / double(frames())), 1e-3) << "channel " << channel;
    }
}

} // namespace
