// The browser build's vorbisfile calls over stb_vorbis, held against
// libvorbisfile itself on a test-made Ogg: the same bytes in the same read
// sizes (the show's timeline counts them), samples within a level or two.
#include "platform/web/stb_vorbis_file.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Two float decoders round the same stream a little differently.
constexpr int SAMPLE_TOLERANCE = 2;

struct Reads {
    std::vector<long> results; // each call's result, the last one 0 or negative
    std::vector<int16_t> samples;
};

// Reads the whole stream with request sizes taken from `sizes` in turn, until
// the decoder returns 0 or an error; `read` is ov_read or the adapter's read.
template <typename Decoder, typename Read>
Reads readAll(Decoder* decoder, Read read, const std::vector<int>& sizes) {
    Reads reads;
    std::vector<char> buffer(65536);
    for (size_t call = 0;; ++call) {
        int section = -1;
        const long n = read(decoder, buffer.data(), sizes[call % sizes.size()], 0, 2, 1, &section);
        reads.results.push_back(n);
        if (n <= 0) {
            return reads;
        }
        const size_t start = reads.samples.size();
        reads.samples.resize(start + size_t(n) / 2);
        std::memcpy(reads.samples.data() + start, buffer.data(), size_t(n));
    }
}

class StbVorbisFileReads : public ::testing::Test {
protected:
    void SetUp() override { support::writeTestOgg(ogg_, 3.0); }

    Reads referenceReads(const std::vector<int>& sizes) {
        OggVorbis_File decoder;
        std::FILE* file = std::fopen(ogg_.c_str(), "rb");
        EXPECT_EQ(ov_open(file, &decoder, nullptr, 0), 0);
        Reads reads = readAll(&decoder, ov_read, sizes);
        ov_clear(&decoder);
        return reads;
    }

    Reads adapterReads(const std::vector<int>& sizes) {
        StbVorbisFile decoder;
        std::FILE* file = std::fopen(ogg_.c_str(), "rb");
        EXPECT_EQ(stbVorbisOpen(file, &decoder), 0);
        Reads reads = readAll(&decoder, stbVorbisRead, sizes);
        EXPECT_EQ(stbVorbisClear(&decoder), 0);
        return reads;
    }

    support::TempDir dir_;
    std::string ogg_ = dir_.file("test.ogg");
};

TEST_F(StbVorbisFileReads, GivesTheBytesOfLibvorbisfileInTheSameReadSizes) {
    const struct {
        const char* name;
        std::vector<int> sizes;
    } cases[] = {
        {"the audio device's buffers", {4096}},
        {"sizes that aren't whole sample frames, and tiny ones", {4096, 1001, 4, 7, 30000, 6}},
        {"more than any frame holds", {65536}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reads reference = referenceReads(c.sizes);
        const Reads adapter = adapterReads(c.sizes);
        // 3 s at 44100 Hz, 4 bytes a sample frame; the last result is the end.
        EXPECT_EQ(reference.samples.size(), size_t(3 * 44100 * 2));
        EXPECT_EQ(reference.results.back(), 0);
        EXPECT_EQ(adapter.results, reference.results);
        ASSERT_EQ(adapter.samples.size(), reference.samples.size());
        int worst = 0;
        for (size_t i = 0; i < reference.samples.size(); ++i) {
            worst = std::max(worst, std::abs(adapter.samples[i] - reference.samples[i]));
        }
        EXPECT_LE(worst, SAMPLE_TOLERANCE);
    }
}

TEST_F(StbVorbisFileReads, RefusesABufferWithNoRoomForASampleFrameAsLibvorbisfileDoes) {
    const Reads reference = referenceReads({3});
    const Reads adapter = adapterReads({3});
    ASSERT_EQ(reference.results, std::vector<long>{OV_EINVAL});
    EXPECT_EQ(adapter.results, reference.results);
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
