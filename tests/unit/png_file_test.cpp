// PNG pictures of the capture: what is written reads back pixel for pixel,
// and a failed write says why in the system's own words.
#include "platform/png_file.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

RgbPicture stripes() {
    RgbPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    return picture;
}

TEST(PngFile, WhatIsWrittenReadsBackPixelForPixel) {
    support::TempDir dir;
    std::string error;
    ASSERT_TRUE(writePng(dir.file("p.png"), "p.png", stripes(), error)) << error;
    RgbPicture back;
    ASSERT_TRUE(readPng(dir.file("p.png"), back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, stripes().pixels);
}

TEST(PngFile, AFullDiskIsNamedAsSuchUnderTheNameGiven) {
    std::string error;
    EXPECT_FALSE(writePng("/dev/full", "out/frame-000001.png", stripes(), error));
    EXPECT_EQ(error, "cannot write out/frame-000001.png: No space left on device");
}

// A window's picture comes as GL reads it, its bottom row first; the file
// holds its top row first. A file already there under the name stays as it
// is: the save fails, and says why.
TEST(PngFile, AWindowsPictureIsSavedTopRowFirstAndNeverOverAFile) {
    support::TempDir dir;
    const std::vector<uint8_t> bottomFirst = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::string error;
    ASSERT_TRUE(savePicturePng(dir.path(), "shot.png", 3, 2, bottomFirst, error)) << error;
    RgbPicture back;
    ASSERT_TRUE(readPng(dir.file("shot.png"), back, error)) << error;
    EXPECT_EQ(back.pixels, std::vector<uint8_t>({10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4,
                                                 5, 6, 7, 8, 9}));

    EXPECT_FALSE(savePicturePng(dir.path(), "shot.png", 3, 2, std::vector<uint8_t>(18, 255), error));
    EXPECT_EQ(error, "cannot create shot.png: File exists");
    ASSERT_TRUE(readPng(dir.file("shot.png"), back, error)) << error;
    EXPECT_EQ(back.pixels[0], 10) << "the first picture, untouched";
}

} // namespace
