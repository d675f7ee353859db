// The logo model loader on files the test writes: how many triangles each
// layout gives, where reading stops, the face normals, and the missing file.
#include "assets/assets.h"

#include "support/fixtures.h"
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Nine distinct numbers per triangle, in the given layout: all on one line,
// or one corner per line.
std::string numbers(int count, bool cornerPerLine = false) {
    // Built so that number i is always i + 0.25. Quarters are exact in binary, and even the
    // largest value used here, 90026.25, fits a float's 24-bit significand, so the tests can
    // compare with plain equality.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i) + ".25";
        // A separator follows the last number too, so text appended by a caller starts a new
        // token. With cornerPerLine the line breaks fall after numbers 2, 5, 8 and so on, the
        // third axis of a corner.
        text += (cornerPerLine && i % 3 == 2) ? "\n" : " ";
    }
    return text;
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The contents must count up from 0.25 in steps of one, because the test body checks
// the values as well as the number of triangles.
struct LoadCase {
    const char* name;
    std::string contents;
    size_t triangles;
};

class ModelLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ModelLoadTest, GivesTheCompleteTrianglesBeforeTheFirstGap) {
    support::TempDir dir;
    const std::string path = dir.file("model.raw");
    support::writeFile(path, GetParam().contents);
    Model model;
    ASSERT_TRUE(loadModel(model, path.c_str()));
    ASSERT_EQ(model.triangles.size(), GetParam().triangles);
    // Triangles keep file order: corner value k of the file is k + 0.25.
    for (size_t t = 0; t < model.triangles.size(); ++t) {
        for (int corner = 0; corner < 3; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                // The expected value comes from the position alone: triangle 2, corner 1, axis 2
                // is number 18 + 3 + 2 = 23, so 23.25. A skipped or doubled number would shift all
                // that follow and show up here.
                ASSERT_EQ(model.triangles[t].corners[corner][axis],
                          float(t * 9 + corner * 3 + axis) + 0.25f);
            }
        }
    }
}

// Leftover numbers are dropped: 9 * 7 + 5 = 68 numbers give 7 triangles and lose 5. A word ends
// the reading for good: in WordMidFile 31 numbers precede it, which make 3 triangles, and the 30
// numbers after it add nothing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ModelLoadTest,
    ::testing::Values(LoadCase{"Empty", "", 0}, LoadCase{"OnlySpace", " \n\t\n", 0},
                      LoadCase{"NineTimesN", numbers(9 * 7), 7},
                      LoadCase{"NineTimesNPlusFive", numbers(9 * 7 + 5), 7},
                      LoadCase{"CornerPerLine", numbers(9 * 7, true), 7},
                      LoadCase{"TabsAndBlankLines",
                               "0.25\t1.25\n\n2.25 \t 3.25 4.25 5.25\r\n6.25\n7.25 8.25", 1},
                      LoadCase{"WordMidFile", numbers(9 * 3 + 4) + " vertex " + numbers(30), 3},
                      LoadCase{"WordMidTriangleEndsAtLastWholeOne", numbers(9 * 2 + 2) + "x", 2},
                      LoadCase{"AtTheLimit", numbers(9 * 10000), 10000},
                      LoadCase{"PastTheLimit", numbers(9 * 10000 + 9 * 3), 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelLoad, ExponentsAndSignsConvertAsFloats) {
    support::TempDir dir;
    const std::string path = dir.file("model.raw");
    // One triangle's worth of spellings: explicit signs, exponents in either case, a missing digit
    // before or after the point, and a double space.
    support::writeFile(path, "-1 +2 3e1  .5 -0.5E-1 7.  1 2 3");
    Model model;
    ASSERT_TRUE(loadModel(model, path.c_str()));
    ASSERT_EQ(model.triangles.size(), 1u);
    const float expected[9] = {-1.0f, 2.0f, 30.0f, 0.5f, -0.05f, 7.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(model.triangles[0].corners[i / 3][i % 3], expected[i]) << i;
    }
}

TEST(ModelLoad, StopsReadingOnceTheLimitIsStored) {
    support::TempDir dir;
    const std::string path = dir.file("model.raw");
    const std::string full = numbers(9 * 10000);
    // Whatever follows the 10000th triangle is never looked at.
    support::writeFile(path, full + " 1 2 3 4 5 6 7 8 9 garbage");
    // Opened here and passed to readModel, not loaded by path, so that the file position can still
    // be examined after reading.
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    Model model;
    readModel(model, file);
    EXPECT_EQ(model.triangles.size(), MODEL_TRIANGLE_LIMIT);
    // The last number ends one character before the trailing separator.
    EXPECT_EQ(std::ftell(file), long(full.size() - 1));
    std::fclose(file);
}

TEST(ModelLoad, FullModelReadsNothingMore) {
    support::TempDir dir;
    const std::string path = dir.file("model.raw");
    support::writeFile(path, numbers(9 * 2));
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    Model model;
    // Filled to the limit beforehand, so the check for room has to come before the first read;
    // position 0 afterwards shows that not even one character was consumed.
    model.triangles.resize(MODEL_TRIANGLE_LIMIT);
    readModel(model, file);
    EXPECT_EQ(model.triangles.size(), MODEL_TRIANGLE_LIMIT);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

TEST(ModelLoad, MissingFileReturnsFalseAndLeavesTheModelEmpty) {
    support::TempDir dir;
    Model model;
    EXPECT_FALSE(loadModel(model, dir.file("absent.raw").c_str()));
    EXPECT_TRUE(model.triangles.empty());
}

// A model file that can't be opened (a folder, a FIFO) or read is a failure,
// never an empty model; the FIFO without a writer must not hold the loader up.
TEST(ModelLoadDeathTest, AFileThatCantBeOpenedOrReadFailsLikeAMissingOne) {
    support::expectEachUnusableFileRefused(
        "vyx.raw",
        [](const char* name) {
            // A fresh model for each call, so the emptiness check concerns this file alone.
            // Returning true means refused: the load failed and stored nothing.
            Model model;
            return !loadModel(model, name) && model.triangles.empty();
        },
        "", "");
}

TEST(ModelLoad, AppendsToWhatTheModelHolds) {
    support::TempDir dir;
    const std::string path = dir.file("model.raw");
    support::writeFile(path, numbers(9 * 2));
    Model model;
    ASSERT_TRUE(loadModel(model, path.c_str()));
    // Loading doesn't clear the model: the second call adds its 2 triangles to the first 2. A
    // caller that wants to replace a model has to empty it first.
    ASSERT_TRUE(loadModel(model, path.c_str()));
    EXPECT_EQ(model.triangles.size(), 4u);
}

// The corners are nine numbers in file order, x y z for each of three corners, and go through the
// real reader.
struct NormalCase {
    const char* name;
    const char* corners;
    float normal[3];
};

class TriangleNormalTest : public ::testing::TestWithParam<NormalCase> {};

TEST_P(TriangleNormalTest, IsTheUnnormalisedCrossProductOfTheEdges) {
    support::TempDir dir;
    const std::string path = dir.file("triangle.raw");
    support::writeFile(path, GetParam().corners);
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ModelTriangle triangle{};
    EXPECT_TRUE(readTriangle(file, triangle));
    std::fclose(file);
    for (int axis = 0; axis < 3; ++axis) {
        // The normal is (second - first) x (third - first). For NotNormalised the edges are (2, 0,
        // 0) and (0, 0, 3), which gives (0, -6, 0), with its length of 6 kept.
        EXPECT_FLOAT_EQ(triangle.normal[axis], GetParam().normal[axis]) << axis;
    }
}

// The first two cases swap the second and third corners, which flips the sign, so corner order
// decides the facing. Equal corners make one edge zero and the normal exactly zero.
INSTANTIATE_TEST_SUITE_P(
    Normals, TriangleNormalTest,
    ::testing::Values(
        NormalCase{"CounterClockwiseFacesPlusZ", "0 0 0 1 0 0 0 1 0", {0.0f, 0.0f, 1.0f}},
        NormalCase{"MirroredFacesMinusZ", "0 0 0 0 1 0 1 0 0", {0.0f, 0.0f, -1.0f}},
        NormalCase{"TwoEqualCornersGiveZero", "1 2 3 1 2 3 4 5 6", {0.0f, 0.0f, 0.0f}},
        NormalCase{"NotNormalised", "1 1 1 3 1 1 1 1 4", {0.0f, -6.0f, 0.0f}},
        NormalCase{"OffsetSkewed", "1 0 0 2 1 0 1 1 1", {1.0f, -1.0f, 1.0f}},
        // Edges (2, 3, 1) and (3, -1, 4): no component 0 and no two alike, so
        // each product term shows. (13, -5, -11) is at right angles to both.
        NormalCase{"EveryTermCounts", "1 2 3 3 5 4 4 1 7", {13.0f, -5.0f, -11.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTriangle, IncompleteTriangleReturnsFalse) {
    // Input ending before the first number, input ending after the eighth, and a word in the fifth
    // place.
    const char* inputs[] = {"", "1 2 3 4 5 6 7 8", "1 2 3 4 five 6 7 8 9"};
    support::TempDir dir;
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const std::string path = dir.file("short.raw");
        support::writeFile(path, input);
        FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        ModelTriangle triangle{};
        EXPECT_FALSE(readTriangle(file, triangle));
        // The next round writes to the same path, so this handle is closed first.
        std::fclose(file);
    }
}

} // namespace
