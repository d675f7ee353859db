// The level a sound card plays the show at, on buffers made here: the cube of
// the percent, a change ramped over 220 sample frames as a straight line
// from the gain the last frame played at, a hold fading the buffer in hand
// out whole and silence after it, and the show's own bytes untouched at
// 100 %. Each sample expected is worked out by hand: sample x gain, towards zero.
#include "platform/device_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::DeviceLevel;

constexpr int FRAMES = 1024;

// A buffer whose every sample is `value`, both channels.
std::vector<uint8_t> buffer(int16_t value) {
    std::vector<uint8_t> bytes(FRAMES * 4);
    for (int i = 0; i < FRAMES * 2; ++i) {
        std::memcpy(&bytes[size_t(i) * 2], &value, 2);
    }
    return bytes;
}

int16_t sampleAt(const std::vector<uint8_t>& bytes, int frame, int channel = 0) {
    int16_t value;
    std::memcpy(&value, &bytes[size_t(frame * 2 + channel) * 2], 2);
    return value;
}

TEST(DeviceLevel, TheGainIsThePercentsCube) {
    const struct {
        int percent;
        double gain;
    } cases[] = {{100, 1.0}, {50, 0.125}, {20, 0.008}, {10, 0.001}, {0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DeviceLevel::gainOf(c.percent), c.gain) << c.percent << " %";
    }
}

TEST(DeviceLevel, TheFirstBufferPlaysAtTheLevelAndTheShowsBytesStayWholeAt100) {
    DeviceLevel full;
    std::vector<uint8_t> whole = buffer(-12345);
    const std::vector<uint8_t> made = whole;
    full.apply(whole.data(), int(whole.size()));
    EXPECT_EQ(whole, made);

    DeviceLevel half;
    half.setPercent(50);
    std::vector<uint8_t> eighth = buffer(-12345);
    half.apply(eighth.data(), int(eighth.size()));
    // -12345 x 0.125 = -1543.1: -1543 from the first frame on, no ramp from 100 %.
    EXPECT_EQ(sampleAt(eighth, 0), -1543);
    EXPECT_EQ(sampleAt(eighth, FRAMES - 1, 1), -1543);
}

// From 100 % to 0 (a mute) in the second buffer: frame i plays at 1 - (i +
// 1) / 220 until frame 219, at 0 from there: 10000 at frame 0 is 9954.5, 9954;
// at frame 109, 5000; at 218, 45.4, 45.
TEST(DeviceLevel, AChangeRampsOver220Frames) {
    DeviceLevel level;
    std::vector<uint8_t> first = buffer(10000);
    level.apply(first.data(), int(first.size()));
    level.setPercent(0);
    std::vector<uint8_t> ramp = buffer(10000);
    level.apply(ramp.data(), int(ramp.size()));
    const struct {
        int frame;
        int16_t sample;
    } expected[] = {{0, 9954}, {109, 5000}, {218, 45}, {219, 0}, {FRAMES - 1, 0}};
    for (const auto& e : expected) {
        EXPECT_EQ(sampleAt(ramp, e.frame), e.sample) << "frame " << e.frame;
        EXPECT_EQ(sampleAt(ramp, e.frame, 1), e.sample) << "frame " << e.frame << ", right";
    }
    // Back to 100 % from 0: frame 0 at 1/220, 45.45, 45.
    level.setPercent(100);
    std::vector<uint8_t> back = buffer(10000);
    level.apply(back.data(), int(back.size()));
    EXPECT_EQ(sampleAt(back, 0), 45);
    EXPECT_EQ(sampleAt(back, 219), 10000);
}

// Held, the buffer in hand fades out over its 1024 frames (frame i at 1 -
// (i + 1) / 1024: 10000 is 9990 at frame 0, 5000 at 511, 0 at 1023); then the
// device wants nothing of the show and plays silence; let go, the sound ramps
// up again over 220 frames.
TEST(DeviceLevel, AHoldFadesTheBufferInHandOutAndAGoingOnRampsIn) {
    DeviceLevel level;
    std::vector<uint8_t> first = buffer(10000);
    level.apply(first.data(), int(first.size()));
    level.hold(true);
    EXPECT_TRUE(level.wantsSound()) << "the buffer in hand";
    std::vector<uint8_t> fading = buffer(10000);
    level.apply(fading.data(), int(fading.size()));
    EXPECT_EQ(sampleAt(fading, 0), 9990);
    EXPECT_EQ(sampleAt(fading, 511), 5000);
    EXPECT_EQ(sampleAt(fading, FRAMES - 1), 0);
    EXPECT_FALSE(level.wantsSound());
    std::vector<uint8_t> held = buffer(10000);
    level.apply(held.data(), int(held.size()));
    EXPECT_EQ(held, buffer(0));

    level.hold(false);
    EXPECT_TRUE(level.wantsSound());
    std::vector<uint8_t> on = buffer(10000);
    level.apply(on.data(), int(on.size()));
    EXPECT_EQ(sampleAt(on, 0), 45);
    EXPECT_EQ(sampleAt(on, 219), 10000);
}

} // namespace
