// Checks of the shipped icons in desktop/icons/: each vyx-N.png is an N x N
// picture with the logo standing out from its background, and the sizes the
// icon theme cannot do without are there.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

const std::string ICONS = std::string(VYX_SOURCE_DIR) + "/desktop/icons";

// The share of pixels unlike the corner's (the background) by more than
// `threshold` in some channel.
double shareUnlikeCorner(const RgbPicture& picture, int threshold) {
    const uint8_t* corner = picture.pixels.data();
    size_t unlike = 0;
    for (size_t i = 0; i < picture.pixels.size(); i += 3) {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(int(picture.pixels[i + channel]) - int(corner[channel])) > threshold) {
                ++unlike;
                break;
            }
        }
    }
    return double(unlike) / double(picture.pixels.size() / 3);
}

TEST(Icons, EachIsSquareOfItsSizeWithTheLogoOnIt) {
    std::set<int> sizes;
    const std::regex name("vyx-([0-9]+)\\.png");
    for (const auto& entry : std::filesystem::directory_iterator(ICONS)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        ASSERT_TRUE(std::regex_match(file, match, name)) << file;
        const int size = std::stoi(match[1]);
        sizes.insert(size);
        RgbPicture picture;
        std::string error;
        ASSERT_TRUE(readPng(entry.path().string(), picture, error)) << file << ": " << error;
        EXPECT_EQ(picture.width, size) << file;
        EXPECT_EQ(picture.height, size) << file;
        // The logo's letters take a good part of the square, never all of it.
        const double share = shareUnlikeCorner(picture, 20);
        EXPECT_GT(share, 0.1) << file << ": " << share;
        EXPECT_LT(share, 0.6) << file;
    }
    // The icon theme asks every application for 48x48; menus and panels for
    // 16 and 32, software centres for 128 and up.
    for (int size : {16, 32, 48, 128, 256}) {
        EXPECT_EQ(sizes.count(size), 1u) << "no vyx-" << size << ".png";
    }
}

} // namespace
