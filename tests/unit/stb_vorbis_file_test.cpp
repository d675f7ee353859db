// The browser build's vorbisfile calls over stb_vorbis, held against
// libvorbisfile itself on a test-made Ogg: read the way the audio callback
// reads, the same number of bytes lands in each buffer (the show's timeline
// counts them), and the samples agree within a level or two.
#include "platform/platform.h"
#include "platform/web/stb_vorbis_file.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Two float decoders land a few samples either side of a rounding step: one
// level apart, and rarely.
constexpr int SAMPLE_TOLERANCE = 1;
constexpr double MOST_DIFFERING_SHARE = 0.01;

struct Stream {
    std::vector<int> fills; // bytes that landed in each buffer
    std::vector<int16_t> samples;
};

// Fills buffers of the sizes in `sizes`, taken in turn, the way the audio
// callback does: reads until the buffer is full, the stream ends or the
// decoder refuses the rest; until the stream has ended. `read` is ov_read or
// the adapter's read. Every read gives whole sample frames that fit.
template <typename Decoder, typename Read>
Stream fillBuffers(Decoder* decoder, Read read, const std::vector<int>& sizes) {
    Stream stream;
    std::vector<char> buffer(65536);
    for (size_t index = 0;; ++index) {
        const int size = sizes[index % sizes.size()];
        int filled = 0;
        long n = 1;
        while (filled < size) {
            int section = -1;
            n = read(decoder, buffer.data() + filled, size - filled, 0, 2, 1, &section);
            if (n <= 0) {
                break;
            }
            EXPECT_EQ(n % 4, 0);
            EXPECT_LE(n, size - filled);
            filled += int(n);
        }
        stream.fills.push_back(filled);
        const size_t start = stream.samples.size();
        stream.samples.resize(start + size_t(filled) / 2);
        std::memcpy(stream.samples.data() + start, buffer.data(), size_t(filled));
        if (n == 0) {
            return stream;
        }
    }
}

class StbVorbisFileReads : public ::testing::Test {
protected:
    void SetUp() override { support::writeTestOgg(ogg_, 3.0); }

    Stream reference(const std::vector<int>& sizes) {
        OggVorbis_File decoder;
        std::FILE* file = std::fopen(ogg_.c_str(), "rb");
        EXPECT_EQ(ov_open(file, &decoder, nullptr, 0), 0);
        Stream stream = fillBuffers(&decoder, ov_read, sizes);
        ov_clear(&decoder);
        return stream;
    }

    Stream adapter(const std::vector<int>& sizes) {
        StbVorbisFile decoder;
        std::FILE* file = std::fopen(ogg_.c_str(), "rb");
        EXPECT_EQ(stbVorbisOpen(file, &decoder), 0);
        Stream stream = fillBuffers(&decoder, stbVorbisRead, sizes);
        EXPECT_EQ(stbVorbisClear(&decoder), 0);
        return stream;
    }

    support::TempDir dir_;
    std::string ogg_ = dir_.file("test.ogg");
};

TEST_F(StbVorbisFileReads, FillEachBufferWithTheBytesLibvorbisfileGives) {
    const struct {
        const char* name;
        std::vector<int> sizes;
    } cases[] = {
        {"the audio device's buffers", {platform::AUDIO_BUFFER_BYTES}},
        {"sizes that aren't whole sample frames, and tiny ones", {4096, 1001, 4, 7, 30000, 6}},
        {"more than any decoded frame holds", {65536}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Stream expected = reference(c.sizes);
        const Stream actual = adapter(c.sizes);
        // 3 s at 44100 Hz, 4 bytes a sample frame.
        EXPECT_EQ(expected.samples.size(), size_t(3 * 44100 * 2));
        EXPECT_EQ(actual.fills, expected.fills);
        ASSERT_EQ(actual.samples.size(), expected.samples.size());
        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < expected.samples.size(); ++i) {
            const int difference = std::abs(actual.samples[i] - expected.samples[i]);
            worst = std::max(worst, difference);
            differing += difference != 0 ? 1 : 0;
        }
        EXPECT_LE(worst, SAMPLE_TOLERANCE);
        EXPECT_LE(double(differing), MOST_DIFFERING_SHARE * double(expected.samples.size()))
            << differing << " samples differ";
    }
}

TEST_F(StbVorbisFileReads, TellTheLengthAndReadOnFromASeekAsLibvorbisfileDoes) {
    OggVorbis_File expected;
    ASSERT_EQ(ov_open(std::fopen(ogg_.c_str(), "rb"), &expected, nullptr, 0), 0);
    StbVorbisFile actual;
    ASSERT_EQ(stbVorbisOpen(std::fopen(ogg_.c_str(), "rb"), &actual), 0);
    constexpr long long TOTAL = 3 * 44100; // the fixture's 3 s
    EXPECT_EQ(ov_pcm_total(&expected, -1), TOTAL);
    EXPECT_EQ(stbVorbisPcmTotal(&actual), TOTAL);
    // The start, inside the first frames, mid-stream off any frame boundary,
    // a moment before the end, and the very end.
    for (long long sample : {0LL, 1000LL, 66151LL, TOTAL - 777, TOTAL}) {
        SCOPED_TRACE("sample " + std::to_string(sample));
        ASSERT_EQ(ov_pcm_seek(&expected, sample), 0);
        ASSERT_EQ(stbVorbisPcmSeek(&actual, sample), 0);
        const Stream want = fillBuffers(&expected, ov_read, {platform::AUDIO_BUFFER_BYTES});
        const Stream got = fillBuffers(&actual, stbVorbisRead, {platform::AUDIO_BUFFER_BYTES});
        EXPECT_EQ(want.samples.size(), size_t(TOTAL - sample) * 2);
        EXPECT_EQ(got.fills, want.fills);
        ASSERT_EQ(got.samples.size(), want.samples.size());
        int worst = 0;
        for (size_t i = 0; i < want.samples.size(); ++i) {
            worst = std::max(worst, std::abs(got.samples[i] - want.samples[i]));
        }
        EXPECT_LE(worst, SAMPLE_TOLERANCE);
    }
    EXPECT_EQ(stbVorbisPcmSeek(&actual, TOTAL + 1), OV_EINVAL);
    EXPECT_EQ(stbVorbisPcmSeek(&actual, -1), OV_EINVAL);
    ov_clear(&expected);
    stbVorbisClear(&actual);
}

TEST_F(StbVorbisFileReads, RefusesABufferWithNoRoomForASampleFrameAsLibvorbisfileDoes) {
    OggVorbis_File expected;
    ASSERT_EQ(ov_open(std::fopen(ogg_.c_str(), "rb"), &expected, nullptr, 0), 0);
    StbVorbisFile actual;
    ASSERT_EQ(stbVorbisOpen(std::fopen(ogg_.c_str(), "rb"), &actual), 0);
    char buffer[4];
    int section = 0;
    EXPECT_EQ(ov_read(&expected, buffer, 3, 0, 2, 1, &section), OV_EINVAL);
    EXPECT_EQ(stbVorbisRead(&actual, buffer, 3, 0, 2, 1, &section), OV_EINVAL);
    // Nothing was taken from the stream: a whole sample frame still comes next.
    EXPECT_EQ(ov_read(&expected, buffer, 4, 0, 2, 1, &section), 4);
    EXPECT_EQ(stbVorbisRead(&actual, buffer, 4, 0, 2, 1, &section), 4);
    ov_clear(&expected);
    stbVorbisClear(&actual);
}

TEST_F(StbVorbisFileReads, RefusesAnyFormatButSigned16BitLittleEndian) {
    StbVorbisFile decoder;
    ASSERT_EQ(stbVorbisOpen(std::fopen(ogg_.c_str(), "rb"), &decoder), 0);
    char buffer[4096];
    int section = 0;
    EXPECT_EQ(stbVorbisRead(&decoder, buffer, sizeof buffer, 1, 2, 1, &section), OV_EINVAL);
    EXPECT_EQ(stbVorbisRead(&decoder, buffer, sizeof buffer, 0, 1, 1, &section), OV_EINVAL);
    EXPECT_EQ(stbVorbisRead(&decoder, buffer, sizeof buffer, 0, 2, 0, &section), OV_EINVAL);
    EXPECT_GT(stbVorbisRead(&decoder, buffer, sizeof buffer, 0, 2, 1, &section), 0);
    stbVorbisClear(&decoder);
}

TEST_F(StbVorbisFileReads, LeavesAFileThatIsNotVorbisToTheCaller) {
    const std::string text = dir_.file("not.ogg");
    support::writeFile(text, "not an Ogg Vorbis stream, only some text in a file");
    std::FILE* file = std::fopen(text.c_str(), "rb");
    StbVorbisFile decoder;
    EXPECT_EQ(stbVorbisOpen(file, &decoder), OV_ENOTVORBIS);
    EXPECT_EQ(decoder.decoder, nullptr);
    // Still open: the caller closes it, as after a failed ov_open.
    EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(file), 'n');
    std::fclose(file);
}

} // namespace
