// loadFont on small font.txt files written by each test into a scratch
// directory: conversions, the space's two spellings, malformed and odd lines,
// and the exact messages on standard output.
#include "text/text.h"

#include "support/fixtures.h"
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string OPEN_FAILED = "\nERROR OPENING FONT DEF";
const std::string PARSE_FAILED = "\nERROR PARSING FONT DEF";
const std::string INIT_FAILED = "\nERROR initialising font.";

struct LoadResult {
    bool ok = false;
    std::string output;
};

// Runs loadFont in a scratch directory holding `contents` as font.txt (no
// font.txt at all for nullopt), on an empty glyph table.
class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        directory = fs::temp_directory_path() / ("vyx-font-test-" + std::to_string(getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        fs::current_path(directory);
        font.glyphs.clear();
        font.textureSlot = 0;
    }

    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(directory);
        font.glyphs.clear();
    }

    LoadResult load(const std::optional<std::string>& contents) {
        fs::remove("font.txt");
        if (contents) {
            std::ofstream("font.txt", std::ios::binary) << *contents;
        }
        font.glyphs.clear();
        testing::internal::CaptureStdout();
        LoadResult result;
        result.ok = loadFont();
        std::fflush(stdout);
        result.output = testing::internal::GetCapturedStdout();
        return result;
    }

    fs::path previous;
    fs::path directory;
};

// A cell wider than it is tall, so that width and height can't stand in for
// each other.
TEST_F(FontFileTest, CellLineConvertsToTextureUnitsWithHalfPixelOnV) {
    const LoadResult result = load("a 16 32 24 16 12\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, "");
    ASSERT_EQ(font.glyphs.size(), 1u);
    const Glyph& glyph = font.glyphs.at('a');
    EXPECT_EQ(glyph.u, 0.125f);          // 16 / 128
    EXPECT_EQ(glyph.v, 0.62890625f);     // (128 - 32 - 16 + 0.5) / 128
    EXPECT_EQ(glyph.texWidth, 0.1875f);  // 24 / 128
    EXPECT_EQ(glyph.texHeight, 0.125f);  // 16 / 128
    EXPECT_EQ(glyph.advanceRatio, 0.5f); // 12 / 24
    EXPECT_EQ(font.textureSlot, 4);
}

// Which definition a character ended up with: its u tells the cells apart.
struct ExpectedGlyph {
    unsigned char character;
    float u;
    float advanceRatio;
};

struct FileCase {
    const char* name;
    std::optional<std::string> contents;
    bool ok;
    std::string output;
    std::vector<ExpectedGlyph> glyphs; // the whole table, in key order
};

std::string longLine(const std::string& start, const std::string& overflow) {
    // fgets hands back 199 characters; the overflow starts the next "line".
    return start + std::string(199 - start.size(), ' ') + overflow;
}

const std::vector<FileCase> FILE_CASES = {
    {"UnderscoreDefinesTheSpaceAndALaterSpaceLineIsIgnored",
     "_ 0 0 8 8 8\n  16 0 8 8 4\n",
     true,
     "",
     {{' ', 0.0f, 1.0f}}},
    {"SpaceLineDefinesTheSpaceAndALaterUnderscoreIsIgnored",
     "  16 0 8 8 4\n_ 0 0 8 8 8\n",
     true,
     "",
     {{' ', 0.125f, 0.5f}}},
    {"FirstDefinitionOfACharacterWins",
     "a 0 0 8 8 8\na 16 0 8 8 4\n",
     true,
     "",
     {{'a', 0.0f, 1.0f}}},
    {"SeventhNumberIsIgnored", "a 16 32 16 16 12 99\n", true, "", {{'a', 0.125f, 0.75f}}},
    {"AdvanceIsAFractionOfTheCellsWidth", "a 0 0 8 16 6\n", true, "", {{'a', 0.0f, 0.75f}}},
    {"HashLineIsACommentEvenWithNumbers",
     "# 16 0 8 8 8\na 0 0 8 8 8\n",
     true,
     "",
     {{'a', 0.0f, 1.0f}}},
    {"EmptyFileLoadsAnEmptyTable", "", true, "", {}},
    {"CommentOnlyFileLoadsAnEmptyTable", "# font cells\n# x y w h advance\n", true, "", {}},
    {"CrlfEndingsMakeNoDifference",
     "# cells\r\na 16 32 16 16 12\r\nb 0 0 8 8 4\r\n",
     true,
     "",
     {{'a', 0.125f, 0.75f}, {'b', 0.0f, 0.5f}}},
    {"LineLongerThan199CharactersGoesOnAsTheNextLine",
     longLine("a 16 32 16 16 12", "b 0 0 8 8 4\n"),
     true,
     "",
     {{'a', 0.125f, 0.75f}, {'b', 0.0f, 0.5f}}},
    {"LongCommentLineGoesOnAsAGlyphLine",
     longLine("# a comment", "b 0 0 8 8 4\n"),
     true,
     "",
     {{'b', 0.0f, 0.5f}}},
    {"ZeroWidthCellAdvancesByNothing",
     "a 16 0 0 8 12\nb 0 0 8 8 8\n",
     true,
     "",
     {{'a', 0.125f, 0.0f}, {'b', 0.0f, 1.0f}}},
    {"FiveNumbersStopLoadingAndKeepEarlierGlyphs",
     "a 0 0 8 8 8\nb 16 0 8 8\nc 0 0 8 8 8\n",
     false,
     PARSE_FAILED + INIT_FAILED,
     {{'a', 0.0f, 1.0f}}},
    {"BlankLineStopsLoadingAndKeepsEarlierGlyphs",
     "a 0 0 8 8 8\n\nc 0 0 8 8 8\n",
     false,
     PARSE_FAILED + INIT_FAILED,
     {{'a', 0.0f, 1.0f}}},
    {"MissingFilePrintsOpenAndInitMessages", std::nullopt, false, OPEN_FAILED + INIT_FAILED, {}},
};

class FontFileCaseTest : public FontFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FontFileCaseTest, LoadsTheExpectedTableAndMessages) {
    const FileCase& fileCase = GetParam();
    const LoadResult result = load(fileCase.contents);
    EXPECT_EQ(result.ok, fileCase.ok);
    EXPECT_EQ(result.output, fileCase.output);
    EXPECT_EQ(font.textureSlot, 4);
    ASSERT_EQ(font.glyphs.size(), fileCase.glyphs.size());
    auto entry = font.glyphs.begin();
    for (const ExpectedGlyph& expected : fileCase.glyphs) {
        EXPECT_EQ(entry->first, expected.character);
        EXPECT_EQ(entry->second.u, expected.u) << "character " << int(expected.character);
        EXPECT_EQ(entry->second.advanceRatio, expected.advanceRatio)
            << "character " << int(expected.character);
        ++entry;
    }
    EXPECT_EQ(font.glyphs.count('_'), 0u);
    EXPECT_EQ(font.glyphs.count('#'), 0u);
}

INSTANTIATE_TEST_SUITE_P(FontFiles, FontFileCaseTest, ::testing::ValuesIn(FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// font.txt that can't be opened (a folder, a FIFO) or read fails as a missing
// one does, never as an empty font; the FIFO without a writer must not hold
// the loader up.
TEST(FontFileDeathTest, AFileThatCantBeOpenedOrReadFailsLikeAMissingOne) {
    support::expectEachUnusableFileRefused(
        "font.txt",
        [](const char*) {
            font.glyphs.clear();
            return !loadFont() && font.glyphs.empty();
        },
        OPEN_FAILED + INIT_FAILED, OPEN_FAILED + INIT_FAILED);
}

} // namespace
