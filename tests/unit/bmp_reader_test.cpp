// The BMP reader on tiny pictures built in memory: every accepted layout, with
// and without the "BM" file header, and every kind of broken file with the one
// line it must print to standard error.
#include "assets/assets.h"
#include "support/bmp_writer.h"
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string UNKNOWN_FORMAT = "Unknown DIB file format.\n";
const std::string CONVERSION_ERROR = "Image file conversion error.\n";

// Compression codes of the BMP info header, where 0 stands for plain rows.
constexpr uint32_t RLE8 = 1;
constexpr uint32_t RLE4 = 2;

// Distinct from black and from each other, so that every index and every
// skipped pixel shows in the output.
const std::vector<BmpColour> FOUR = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};

// Red equals the index for the first 256 entries, so a wrong index changes the output. From 256 on
// the bytes wrap: entry 256 is {0, 255, 128}.
std::vector<BmpColour> ramp(int count) {
    std::vector<BmpColour> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    }
    return palette;
}

// Expected RGB output for palette indices; -1 is a pixel left black.
std::vector<uint8_t> indexed(const std::vector<BmpColour>& palette,
                             const std::vector<int>& indices) {
    std::vector<uint8_t> rgb;
    for (int index : indices) {
        // A default-built colour stands for black, and the cast to size_t is reached only for
        // indices of zero or more.
        const BmpColour colour = index < 0 ? BmpColour{} : palette[size_t(index)];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}

// The palette has four entries, so an index of 4 or more in the data is out of range. Width and
// height are passed on as given, which lets the broken-file cases ask for negative or huge sides.
BmpFile rle8(int32_t width, int32_t height, std::vector<uint8_t> data) {
    return {.width = width,
            .height = height,
            .bitCount = 8,
            .compression = RLE8,
            .coloursUsed = 4,
            .palette = FOUR,
            .pixelData = std::move(data)};
}

// The four-bit counterpart: a data byte holds two indices, the high nibble first.
BmpFile rle4(int32_t width, int32_t height, std::vector<uint8_t> data) {
    return {.width = width,
            .height = height,
            .bitCount = 4,
            .compression = RLE4,
            .coloursUsed = 4,
            .palette = FOUR,
            .pixelData = std::move(data)};
}

// Holds a null image when the reader refused the bytes, along with what it printed to standard
// error meanwhile.
struct Read {
    std::unique_ptr<TextureImage> image;
    std::string errors;
};

Read readCapturingErrors(const std::vector<uint8_t>& bytes) {
    // googletest allows one capture of standard error at a time, so a caller must not have its own
    // open across this call.
    testing::internal::CaptureStderr();
    std::unique_ptr<TextureImage> image =
        readBmpImageFromMemory(bytes.data(), bytes.size(), "test.bmp");
    return {std::move(image), testing::internal::GetCapturedStderr()};
}

// A core header is accepted only behind a file header, and an explicit pixel offset needs the file
// header to hold it, so some cases are limited to one variant.
enum class Headers { BOTH, FILE_HEADER_ONLY, HEADERLESS_ONLY };

// Each case runs once per header variant it allows; the headerless variant drops
// the "BM" header and with it any explicit pixel offset.
template <typename Case> struct Variant {
    Case test;
    bool fileHeader;
};

template <typename Case> std::vector<Variant<Case>> variantsOf(const std::vector<Case>& cases) {
    std::vector<Variant<Case>> variants;
    for (const Case& test : cases) {
        // A case marked BOTH passes this test and the next and gives two variants, with the file
        // header first.
        if (test.headers != Headers::HEADERLESS_ONLY) {
            variants.push_back({test, true});
        }
        if (test.headers != Headers::FILE_HEADER_ONLY) {
            variants.push_back({test, false});
        }
    }
    return variants;
}

template <typename Case> BmpFile fileOf(const Variant<Case>& variant) {
    BmpFile file = variant.test.file;
    file.fileHeader = variant.fileHeader;
    if (!variant.fileHeader) {
        // The offset field lies in the file header, so without that header no offset may stay set.
        file.pixelOffset = -1;
    }
    return file;
}

// googletest finds this through argument-dependent lookup and shows the name on failure instead of
// a dump of bytes.
template <typename Case> void PrintTo(const Variant<Case>& variant, std::ostream* out) {
    *out << variant.test.name << (variant.fileHeader ? " with the file header" : " headerless");
}

template <typename Case>
std::string variantName(const testing::TestParamInfo<Variant<Case>>& info) {
    // googletest accepts only letters, digits and underscores here and needs unique names; the
    // suffix separates the two variants of one case.
    return info.param.test.name + (info.param.fileHeader ? "_WithFileHeader" : "_Headerless");
}

struct ValidCase {
    std::string name;
    BmpFile file;
    std::vector<uint8_t> rgb; // expected pixels, bottom row first
    Headers headers = Headers::BOTH;
};

// Direct pixels are stored blue first, so 1, 2, 3 becomes 3, 2, 1. Sixteen bits hold five per
// channel: 0x0421 has 1 in each, which widens to 8. The first run-length case reads: two pixels of
// 1; an absolute run 0, 1, 2 and its pad byte; end of line; one pixel of 3; a delta of two right
// and one up, from column 1 to column 3 of the third row; two pixels of 2; end of bitmap.
std::vector<ValidCase> validCases() {
    const std::vector<BmpColour> two = {{1, 2, 3}, {200, 100, 50}};
    std::vector<uint8_t> encoded(16 * 3);
    for (size_t i = 0; i < encoded.size(); ++i) {
        // Each row of 16 opens with six equal bytes and goes on with values that differ from their
        // neighbours, so the encoder meets both repeated and unrepeated input.
        encoded[i] = i % 16 < 6 ? 7 : uint8_t(i * 37 % 251);
    }
    // clang-format off
    return {
        {"Rgb24ThreeWideGivesRowsOfNineBytesInRgbOrder",
         {.width = 3, .height = 2,
          .pixelData = padBmpRows({{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                   {10, 11, 12, 13, 14, 15, 16, 17, 18}}, 0xEE)},
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16}},
        {"Direct32DropsTheFourthByte",
         {.width = 2, .height = 1, .bitCount = 32, .pixelData = {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
         {3, 2, 1, 6, 5, 4}},
        {"Direct16ExpandsFiveBitChannels",
         {.width = 3, .height = 1, .bitCount = 16,
          .pixelData = padBmpRows({{0xFF, 0x7F, 0x00, 0x7C, 0x21, 0x04}}, 0xEE)},
         {255, 255, 255, 255, 0, 0, 8, 8, 8}},
        {"Palette8OfColoursUsedEntries",
         {.width = 3, .height = 2, .bitCount = 8, .coloursUsed = 3,
          .palette = {FOUR.begin(), FOUR.begin() + 3},
          .pixelData = padBmpRows({{0, 1, 2}, {2, 2, 0}}, 0xEE)},
         indexed(FOUR, {0, 1, 2, 2, 2, 0})},
        // The table is as long as colours-used says; entries past what an index
        // of the depth reaches are skipped with it.
        {"Palette8OfATableLongerThanItsIndicesReach",
         {.width = 3, .height = 1, .bitCount = 8, .coloursUsed = 300, .palette = ramp(300),
          .pixelData = padBmpRows({{0, 255, 128}})},
         indexed(ramp(300), {0, 255, 128})},
        {"Palette1OfThreeColours",
         {.bitCount = 1, .coloursUsed = 3, .palette = ramp(3), .pixelData = {0x80, 0, 0, 0}},
         indexed(ramp(3), {1})},
        {"Palette4OfSeventeenColours",
         {.bitCount = 4, .coloursUsed = 17, .palette = ramp(17), .pixelData = {0xF0, 0, 0, 0}},
         indexed(ramp(17), {15})},
        {"Palette8Of257Colours",
         {.bitCount = 8, .coloursUsed = 257, .palette = ramp(257), .pixelData = {255, 0, 0, 0}},
         indexed(ramp(257), {255})},
        {"Palette8OfDefaultSize",
         {.width = 5, .height = 1, .bitCount = 8, .palette = ramp(256),
          .pixelData = padBmpRows({{0, 255, 128, 7, 9}})},
         indexed(ramp(256), {0, 255, 128, 7, 9})},
        {"Palette4TakesTheHighNibbleFirst",
         {.width = 5, .height = 2, .bitCount = 4, .palette = ramp(16),
          .pixelData = padBmpRows({{0x01, 0x23, 0x40}, {0xFE, 0xDC, 0xB0}})},
         indexed(ramp(16), {0, 1, 2, 3, 4, 15, 14, 13, 12, 11})},
        {"Palette1TakesTheHighBitFirst",
         {.width = 10, .height = 1, .bitCount = 1, .palette = two,
          .pixelData = padBmpRows({{0xB0, 0x40}})},
         indexed(two, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1})},
        // Runs, an odd absolute run with its pad byte, end of line, and a delta
        // across a line; the pixels it skips stay black.
        {"Rle8RunsAbsoluteRunsAndDeltas",
         rle8(5, 3, {2, 1, 0, 3, 0, 1, 2, 0, 0, 0, 1, 3, 0, 2, 2, 1, 2, 2, 0, 1}),
         indexed(FOUR, {1, 1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, 2, 2})},
        // Absolute runs pad by the bytes they take: five pixels take three bytes
        // and one pad byte, three pixels take two bytes and none.
        {"Rle4AlternatesNibblesAndPadsAbsoluteRunsByBytes",
         rle4(6, 2, {0, 5, 0x01, 0x23, 0x00, 0, 1, 0x33, 0, 0,
                     0, 3, 0x32, 0x10, 0, 2, 1, 0, 2, 0x21, 0, 1}),
         indexed(FOUR, {0, 1, 2, 3, 0, 3, 3, 2, 1, -1, 2, 1})},
        {"Rle8AsOurEncoderWritesIt",
         {.width = 16, .height = 3, .bitCount = 8, .compression = RLE8, .palette = ramp(256),
          .pixelData = encodeRle8(16, 3, encoded)},
         indexed(ramp(256), {encoded.begin(), encoded.end()})},
        {"CoreHeaderWithThreeByteEntries",
         {.headerSize = 12, .width = 3, .height = 1, .bitCount = 1, .palette = two,
          .pixelData = {0x40, 0, 0, 0}},
         indexed(two, {0, 1, 0}), Headers::FILE_HEADER_ONLY},
        {"CoreHeader24",
         {.headerSize = 12, .width = 2, .height = 2,
          .pixelData = padBmpRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})},
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, Headers::FILE_HEADER_ONLY},
        {"Rgb24SkipsItsColourTable",
         {.width = 1, .height = 1, .coloursUsed = 2, .palette = {{9, 9, 9}, {8, 8, 8}},
          .pixelData = {1, 2, 3, 0}},
         {3, 2, 1}},
        {"PixelOffsetPastAGapIsFollowed",
         {.width = 1, .height = 1, .pixelData = {1, 2, 3, 0}, .pixelOffset = 14 + 40 + 6},
         {3, 2, 1}, Headers::FILE_HEADER_ONLY},
        {"LastRowWithoutAlignmentBytes",
         {.width = 1, .height = 2, .pixelData = {1, 2, 3, 0, 4, 5, 6}},
         {3, 2, 1, 6, 5, 4}},
    };
    // clang-format on
}

class ValidBmp : public testing::TestWithParam<Variant<ValidCase>> {};

TEST_P(ValidBmp, DecodesToRgbRowsBottomFirst) {
    const BmpFile file = fileOf(GetParam());
    const Read read = readCapturingErrors(buildBmp(file));
    EXPECT_EQ(read.errors, "");
    // Must stop the test on failure, since the lines below read through the pointer.
    ASSERT_NE(read.image, nullptr);
    EXPECT_EQ(read.image->width, file.width);
    EXPECT_EQ(read.image->height, file.height);
    // Comparing whole vectors checks the length too, so alignment bytes left in the output would
    // fail: a row of three 24-bit pixels takes nine bytes in the image but twelve in the file.
    EXPECT_EQ(read.image->pixels, GetParam().test.rgb);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ValidBmp, testing::ValuesIn(variantsOf(validCases())),
                         variantName<ValidCase>);

struct MalformedCase {
    std::string name;
    BmpFile file;
    // Compared for equality with the captured text, so a second line of output would also fail.
    std::string message;
    Headers headers = Headers::BOTH;
    size_t dropTail = 0; // bytes cut from the end of the built file
};

// Some of the numbers: with four palette entries, 0x40 asks for index 4 in its high nibble; a run
// of five overruns a row of four; 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32 bits.
// InfoHeaderCutShort has no pixel data, so dropping 20 bytes cuts into the info header itself.
std::vector<MalformedCase> malformedCases() {
    // One 24-bit pixel and the byte that pads its row to four. The data is sound for a 1 x 1
    // picture, so a refusal comes from the field that the case changes.
    const std::vector<uint8_t> onePixel = {1, 2, 3, 0};
    const std::string& convert = CONVERSION_ERROR;
    // clang-format off
    return {
        {"InfoHeader108", {.headerSize = 108, .pixelData = onePixel}, UNKNOWN_FORMAT},
        {"InfoHeader124", {.headerSize = 124, .pixelData = onePixel}, UNKNOWN_FORMAT},
        {"CoreHeaderWithoutFileHeader", {.headerSize = 12, .pixelData = onePixel},
         UNKNOWN_FORMAT, Headers::HEADERLESS_ONLY},
        {"InfoHeaderCutShort", {}, UNKNOWN_FORMAT, Headers::BOTH, 20},

        {"ZeroWidth", {.width = 0, .pixelData = onePixel}, convert},
        {"ZeroHeight", {.height = 0, .pixelData = onePixel}, convert},
        {"NegativeWidth", {.width = -1, .pixelData = onePixel}, convert},
        {"NegativeHeight", {.height = -1, .pixelData = onePixel}, convert},
        {"HeightIntMin", {.height = INT_MIN, .pixelData = onePixel}, convert},
        {"SizeOverflowingThirtyTwoBits", {.width = 65536, .height = 65536, .pixelData = onePixel},
         convert},
        // Run-length data can describe a huge black picture in two bytes, so
        // these reach the size cap rather than the data-size check.
        {"RleWidthPastTheCap", rle8(16385, 1, {0, 1}), convert},
        {"RleHeightPastTheCap", rle8(1, 16385, {0, 1}), convert},
        {"RleSidesOfIntMax", rle8(INT_MAX, INT_MAX, {0, 1}), convert},
        {"RleNegativeHeight", rle8(1, -1, {0, 1}), convert},

        {"BitCount0", {.bitCount = 0, .pixelData = onePixel}, convert},
        {"BitCount2", {.bitCount = 2, .pixelData = onePixel}, convert},
        {"BitCount15", {.bitCount = 15, .pixelData = onePixel}, convert},
        {"BitCount64", {.bitCount = 64, .pixelData = {1, 2, 3, 4, 5, 6, 7, 8}}, convert},
        {"BitFields", {.bitCount = 16, .compression = 3, .pixelData = onePixel}, convert},
        {"Jpeg", {.compression = 4, .pixelData = onePixel}, convert},
        {"Rle8With24Bits", {.compression = RLE8, .pixelData = {0, 1}}, convert},
        {"Rle8With4Bits", [] { BmpFile f = rle8(1, 1, {0, 1}); f.bitCount = 4; return f; }(),
         convert},
        {"Rle4With8Bits", [] { BmpFile f = rle4(1, 1, {0, 1}); f.bitCount = 8; return f; }(),
         convert},

        {"ColoursUsedPastTheFile",
         {.bitCount = 8, .coloursUsed = 0xFFFFFFFF, .palette = ramp(4), .pixelData = onePixel},
         convert},
        {"Index1PastPalette",
         {.bitCount = 1, .coloursUsed = 1, .palette = ramp(1), .pixelData = {0x80, 0, 0, 0}},
         convert},
        {"Index4PastPalette",
         {.bitCount = 4, .coloursUsed = 4, .palette = FOUR, .pixelData = {0x40, 0, 0, 0}},
         convert},
        {"Index8PastPalette",
         {.bitCount = 8, .coloursUsed = 2, .palette = ramp(2), .pixelData = {2, 0, 0, 0}},
         convert},
        {"Rle8RunIndexPastPalette", rle8(2, 1, {2, 4, 0, 1}), convert},
        {"Rle8AbsoluteIndexPastPalette", rle8(3, 1, {0, 3, 0, 1, 4, 0, 0, 1}), convert},
        {"Rle4RunIndexPastPalette", rle4(2, 1, {2, 0x05, 0, 1}), convert},
        {"Rle4AbsoluteIndexPastPalette", rle4(3, 1, {0, 3, 0x12, 0x40, 0, 1}), convert},

        {"Rle8RunPastRowEnd", rle8(4, 1, {5, 1, 0, 1}), convert},
        {"Rle8AbsoluteRunPastRowEnd", rle8(4, 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}), convert},
        {"Rle4RunPastRowEnd", rle4(4, 1, {5, 0x11, 0, 1}), convert},
        {"Rle4AbsoluteRunPastRowEnd", rle4(4, 1, {0, 5, 0x11, 0x11, 0x10, 0, 0, 1}), convert},
        {"DeltaPastRightEdge", rle8(4, 2, {0, 2, 5, 0, 0, 1}), convert},
        {"DeltaPastTop", rle8(4, 2, {0, 2, 0, 3, 0, 1}), convert},
        {"EndOfLinePastTop", rle8(4, 1, {0, 0, 0, 0, 0, 1}), convert},
        {"RunAboveTheLastLine", rle8(4, 1, {0, 0, 1, 1, 0, 1}), convert},
        {"NoEndOfBitmap", rle8(4, 1, {4, 1}), convert},
        {"EmptyRleData", rle8(4, 1, {}), convert},
        {"FileEndsInsideRun", rle8(4, 1, {4, 1, 2}), convert},
        {"FileEndsInsideDelta", rle8(4, 2, {0, 2, 1}), convert},
        {"FileEndsInsideAbsoluteRun", rle8(4, 1, {0, 4, 1, 1}), convert},
        {"Rle8AbsoluteRunWithoutItsPadByte", rle8(4, 1, {0, 3, 1, 1, 1}), convert},
        {"Rle4AbsoluteRunWithoutItsPadByte", rle4(6, 1, {0, 5, 0x11, 0x11, 0x10}), convert},

        {"OffsetIntoHeaders", {.pixelData = onePixel, .pixelOffset = 20}, convert,
         Headers::FILE_HEADER_ONLY},
        {"OffsetIntoPalette",
         {.bitCount = 8, .coloursUsed = 4, .palette = FOUR, .pixelData = onePixel,
          .pixelOffset = 14 + 40 + 8},
         convert, Headers::FILE_HEADER_ONLY},
        {"OffsetPastEnd", {.pixelData = onePixel, .pixelOffset = 14 + 40 + 2}, convert,
         Headers::FILE_HEADER_ONLY, 6},
        {"PaletteCutShort", {.bitCount = 8, .palette = ramp(16), .pixelData = onePixel},
         convert},
        {"PixelDataCutShort",
         {.width = 2, .height = 2, .pixelData = padBmpRows({{1, 2, 3, 4, 5, 6}})}, convert},
        {"PixelDataMissing", {}, convert},
    };
    // clang-format on
}

class MalformedBmp : public testing::TestWithParam<Variant<MalformedCase>> {};

TEST_P(MalformedBmp, IsRefusedWithItsMessage) {
    std::vector<uint8_t> bytes = buildBmp(fileOf(GetParam()));
    // The sizes are unsigned, so cutting more than there is would wrap to a huge number in the
    // resize below.
    ASSERT_LE(GetParam().test.dropTail, bytes.size());
    bytes.resize(bytes.size() - GetParam().test.dropTail);
    const Read read = readCapturingErrors(bytes);
    EXPECT_EQ(read.image, nullptr);
    EXPECT_EQ(read.errors, GetParam().test.message);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedBmp, testing::ValuesIn(variantsOf(malformedCases())),
                         variantName<MalformedCase>);

std::string tempPath(const std::string& name) {
    // The process id keeps test processes that run at the same time from sharing a file.
    return testing::TempDir() + "bmp_reader_test_" + std::to_string(getpid()) + "_" + name;
}

TEST(ReadBmpImage, LoadsAFileWrittenByTheTestWriter) {
    const std::string path = tempPath("written.bmp");
    // Three pixels make rows of nine bytes, which the file pads to twelve and the reader must
    // strip again.
    const std::vector<uint8_t> rgb = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                      10, 11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_TRUE(writeBmp24(path, 3, 2, rgb));
    std::unique_ptr<TextureImage> image = readBmpImage(path.c_str());
    // Removed before the assertions, which can leave the test early.
    std::remove(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, rgb);
}

TEST(ReadBmpImage, ReportsMissingAndEmptyFilesAsUnopenable) {
    const std::string missing = tempPath("missing.bmp");
    const std::string empty = tempPath("empty.bmp");
    ASSERT_TRUE(writeFileBytes(empty, {}));
    // The first path was not created and the second opens but holds nothing; both must give the
    // same message, with their own path in it.
    for (const std::string& path : {missing, empty}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(readBmpImage(path.c_str()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Failed to open DIB file " + path + ".\n");
    }
    std::remove(empty.c_str());
}

TEST(ReadBmpImageFromMemory, ReportsAnEmptyBufferAsUnopenable) {
    testing::internal::CaptureStderr();
    // The given name appears in the message although no file is involved.
    EXPECT_EQ(readBmpImageFromMemory(nullptr, 0, "gone.bmp"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open DIB file gone.bmp.\n");
}

TEST(ReadBmpImage, AFileLargerThanTheBudgetIsRefusedUnread) {
    // A sound 1 x 1 picture followed by 64 MiB of nothing (a sparse file).
    const std::string path = tempPath("padded.bmp");
    ASSERT_TRUE(writeFileBytes(path, buildBmp({.pixelData = {1, 2, 3, 0}})));
    // Extends the file to 64 MiB plus one byte. The picture at its start is readable, so the size
    // alone can cause the refusal.
    ASSERT_EQ(truncate(path.c_str(), (off_t(64) << 20) + 1), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(readBmpImage(path.c_str()), nullptr);
    // The file can be opened, so the message is the conversion error and not the one for files
    // that can't.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), CONVERSION_ERROR);
    std::remove(path.c_str());
}

// A folder or a FIFO in place of a picture can't be opened, nor can a file
// whose reading fails; the FIFO, which has no writer, must not hold the
// reader up.
TEST(ReadBmpImageDeathTest, AFolderAFifoOrAnUnreadableFileIsAFileThatCantBeOpened) {
    const std::string cantOpen = "Failed to open DIB file tile.bmp.\n";
    // The callback returns true when the reader refused the name it is given.
    support::expectEachUnusableFileRefused(
        "tile.bmp", [](const char* name) { return readBmpImage(name) == nullptr; }, cantOpen,
        cantOpen);
}

// Caps the address space `headroomMiB` above what the process uses and reads
// `bytes`; exits 0 when the reader refused them.
[[noreturn]] void readWithAddressSpaceCapped(const std::vector<uint8_t>& bytes,
                                             rlim_t headroomMiB) {
    long pages = 0;
    // The first number in statm is the size of the process's address space in pages, the same
    // quantity that RLIMIT_AS limits in bytes.
    std::ifstream("/proc/self/statm") >> pages;
    // Pages and MiB are both turned into bytes: a headroom of 8 adds 8388608.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (headroomMiB << 20);
    const rlimit addressSpace = {limit, limit};
    // The hard limit goes down as well, and an ordinary process can't raise it again, so this has
    // to run in the child process of a death test.
    setrlimit(RLIMIT_AS, &addressSpace);
    const bool loaded = readBmpImageFromMemory(bytes.data(), bytes.size(), "big.bmp") != nullptr;
    // Leaves the process without returning, so the parent learns the outcome from the exit code
    // and the reason from standard error.
    std::exit(loaded ? 1 : 0);
}

TEST(ReadBmpImageFromMemoryDeathTest, ReportsAFailedAllocationAsOutOfMemory) {
    // 2048 x 2048 is well within the budget (12 MiB of pixels), but not within 8 MiB of room.
    const std::vector<uint8_t> bytes = buildBmp(rle8(2048, 2048, {0, 1}));
    // The exit code says that the picture was refused and the pattern says why, so a format error
    // can't pass for a failed allocation.
    EXPECT_EXIT(readWithAddressSpaceCapped(bytes, 8), testing::ExitedWithCode(0),
                "^Out of memory\\.\n$");
}

// A picture may make the program hold 64 MiB: 3 bytes a pixel for the image
// and 4 for the texture made of it, so 67108864 / 7 = 9586980 pixels at most,
// and 2048 x 4681 = 9586688 is the last full-width row under it. Two bytes of
// run-length data (end of bitmap) describe a black picture of any size.
TEST(ReadBmpImageFromMemoryDeathTest, RunLengthBombsAreRefusedBeforeAnythingIsAllocated) {
    // At 3 bytes a pixel, 16384 x 16384 needs 768 MiB and 8192 x 8192 needs 192 MiB, both beyond
    // the 128 MiB of room given below. 2048 x 4682 is 9588736 pixels, just above the 9586980
    // allowed; its image of about 27 MiB would fit in that room, so there the message is what
    // shows that the budget was applied.
    const struct {
        const char* name;
        BmpFile file;
    } bombs[] = {
        {"RLE8 16384 x 16384", rle8(16384, 16384, {0, 1})},
        {"RLE4 16384 x 16384", rle4(16384, 16384, {0, 1})},
        {"RLE8 8192 x 8192", rle8(8192, 8192, {0, 1})},
        {"RLE4 8192 x 8192", rle4(8192, 8192, {0, 1})},
        {"RLE8 one row past the budget", rle8(2048, 4682, {0, 1})},
        {"RLE4 one row past the budget", rle4(2048, 4682, {0, 1})},
    };
    for (const auto& bomb : bombs) {
        const std::vector<uint8_t> bytes = buildBmp(bomb.file);
        // The file is headers, a short palette and two data bytes, so the demand for memory comes
        // from the stated size alone.
        EXPECT_LT(bytes.size(), 1100u) << bomb.name;
        // Room for what the budget allows, not for what the headers claim.
        EXPECT_EXIT(readWithAddressSpaceCapped(bytes, 128), testing::ExitedWithCode(0),
                    "^Image file conversion error\\.\n$")
            << bomb.name;
    }
}

// Counterpart of the one-row-past cases above: together they pin the limit between 4681 and 4682
// rows at this width.
TEST(ReadBmpImageFromMemory, ARunLengthPictureAtTheBudgetLoadsAllBlack) {
    for (const BmpFile& file : {rle8(2048, 4681, {0, 1}), rle4(2048, 4681, {0, 1})}) {
        const Read read = readCapturingErrors(buildBmp(file));
        EXPECT_EQ(read.errors, "");
        ASSERT_NE(read.image, nullptr);
        // Three bytes a pixel make 28760064 bytes.
        EXPECT_EQ(read.image->pixels.size(), size_t(2048) * 4681 * 3);
        // The data holds an end marker and no pixels, so the zeros must come from how the image is
        // initialised.
        EXPECT_TRUE(std::all_of(read.image->pixels.begin(), read.image->pixels.end(),
                                [](uint8_t v) { return v == 0; }));
    }
}

} // namespace
