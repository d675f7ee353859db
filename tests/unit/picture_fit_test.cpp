// The 4:3 fitting: the largest 4:3 picture centred in a target of any shape,
// worked out by hand for the screens people have.
#include "show/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PictureFit, TheLargestCentred4By3PictureForEachTarget) {
    const struct {
        const char* what;
        int width;
        int height;
        PixelRect picture;
    } cases[] = {
        // 4:3 targets: the whole target, no bars.
        {"4:3", 1024, 768, {0, 0, 1024, 768}},
        {"4:3 small", 320, 240, {0, 0, 320, 240}},
        {"4:3 large", 2048, 1536, {0, 0, 2048, 1536}},
        // Wider than 4:3: full height, bars left and right.
        // 1080 * 4 / 3 = 1440; (1920 - 1440) / 2 = 240.
        {"16:9", 1920, 1080, {240, 0, 1440, 1080}},
        // 720 * 4 / 3 = 960; (1280 - 960) / 2 = 160.
        {"16:9 720p", 1280, 720, {160, 0, 960, 720}},
        // 2160 * 4 / 3 = 2880; (3840 - 2880) / 2 = 480.
        {"16:9 4K", 3840, 2160, {480, 0, 2880, 2160}},
        // 1200 * 4 / 3 = 1600; (1920 - 1600) / 2 = 160.
        {"16:10", 1920, 1200, {160, 0, 1600, 1200}},
        // 1080 * 4 / 3 = 1440; (2560 - 1440) / 2 = 560.
        {"21:9", 2560, 1080, {560, 0, 1440, 1080}},
        // 1440 * 4 / 3 = 1920; (3440 - 1920) / 2 = 760.
        {"21:9 ultrawide", 3440, 1440, {760, 0, 1920, 1440}},
        // 768 * 4 / 3 = 1024; 1366 - 1024 = 342 splits 171 + 171.
        {"laptop", 1366, 768, {171, 0, 1024, 768}},
        // Narrower than 4:3: full width, bars below and above.
        // 768 * 3 / 4 = 576; (1024 - 576) / 2 = 224.
        {"portrait", 768, 1024, {0, 224, 768, 576}},
        // 1080 * 3 / 4 = 810; (1920 - 810) / 2 = 555.
        {"portrait 16:9", 1080, 1920, {0, 555, 1080, 810}},
        // 1280 * 3 / 4 = 960; (1024 - 960) / 2 = 32.
        {"5:4", 1280, 1024, {0, 32, 1280, 960}},
        // 500 * 3 / 4 = 375; (500 - 375) / 2 = 62.5 -> 62 below, 63 above.
        {"square", 500, 500, {0, 62, 500, 375}},
        // Odd sizes: whole pixels, never past the target, the spare pixel of
        // the bars on the right or at the top.
        // 1025: 768 * 4 / 3 = 1024 fits; the one spare column goes right.
        {"one column over", 1025, 768, {0, 0, 1024, 768}},
        // 1023 * 3 = 3069 < 768 * 4 = 3072: full width, 1023 * 3 / 4 = 767.25 -> 767.
        {"one column short", 1023, 768, {0, 0, 1023, 767}},
        // 1027 - 1024 = 3 spare columns: 1 left, 2 right.
        {"three columns over", 1027, 768, {1, 0, 1024, 768}},
        // 751 * 4 / 3 = 1001.33 > 1001, so full width: 1001 * 3 / 4 = 750.75 -> 750.
        {"odd both", 1001, 751, {0, 0, 1001, 750}},
        // 333 * 4 / 3 = 444; (641 - 444) / 2 = 98.5 -> 98 left, 99 right.
        {"odd wide", 641, 333, {98, 0, 444, 333}},
        // 321 * 3 / 4 = 240.75 -> 240; (481 - 240) / 2 = 120.5 -> 120 below, 121 above.
        {"odd tall", 321, 481, {0, 120, 321, 240}},
    };
    for (const auto& c : cases) {
        const PixelRect picture = fitPicture(c.width, c.height);
        EXPECT_EQ(picture.x, c.picture.x) << c.what;
        EXPECT_EQ(picture.y, c.picture.y) << c.what;
        EXPECT_EQ(picture.width, c.picture.width) << c.what;
        EXPECT_EQ(picture.height, c.picture.height) << c.what;
    }
}

// Over many sizes: the picture lies inside the target, fills one side of it,
// is 4:3 to within a pixel of the other side, and is centred to within a pixel.
TEST(PictureFit, EverySizeGivesAPictureInsideFullOnOneSideAndCentred) {
    for (int width = 1; width <= 700; width += 3) {
        for (int height = 1; height <= 700; height += 7) {
            const PixelRect p = fitPicture(width, height);
            const std::string at = std::to_string(width) + "x" + std::to_string(height);
            ASSERT_GE(p.x, 0) << at;
            ASSERT_GE(p.y, 0) << at;
            ASSERT_LE(p.x + p.width, width) << at;
            ASSERT_LE(p.y + p.height, height) << at;
            ASSERT_TRUE(p.width == width || p.height == height) << at;
            // A 4:3 picture has 3 * width == 4 * height; one pixel less on the
            // short side moves that by less than 4.
            if (p.height == height) {
                ASSERT_TRUE(3 * p.width <= 4 * p.height && 4 * p.height - 3 * p.width < 3) << at;
            } else {
                ASSERT_TRUE(4 * p.height <= 3 * p.width && 3 * p.width - 4 * p.height < 4) << at;
            }
            const int leftOrBottom = p.width == width ? p.y : p.x;
            const int rightOrTop =
                p.width == width ? height - p.y - p.height : width - p.x - p.width;
            ASSERT_TRUE(rightOrTop == leftOrBottom || rightOrTop == leftOrBottom + 1) << at;
        }
    }
}

} // namespace

TEST(DefaultWindow, TakesTheUsualSizeWhereItFitsAndTheLargest4By3WindowElsewhere) {
    // Room is kept for a frame and panels: 32 pixels across and 96 down.
    const struct {
        int desktopWidth, desktopHeight;
        bool fits;
        int width, height;
    } cases[] = {
        {1920, 1080, true, 1024, 768},
        {1280, 1024, true, 1024, 768},
        {1056, 864, true, 1024, 768}, // just room for it
        {1055, 864, true, 1020, 765}, // a pixel short across: 1023 / 4 = 255 steps
        {1280, 720, true, 832, 624},  // a laptop: (720 - 96) / 3 = 208 steps
        {1280, 700, true, 804, 603},  // 604 / 3 = 201 steps
        {640, 480, true, 512, 384},
        {352, 336, true, 320, 240},   // the smallest window, just
        {351, 336, false, 316, 237},  // not even that
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        int width = 0, height = 0;
        EXPECT_EQ(defaultWindowSize(c.desktopWidth, c.desktopHeight, width, height), c.fits);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}
