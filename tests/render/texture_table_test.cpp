// Texture slots on real OpenGL: the parameters and size of a loaded picture,
// its bytes as GL holds them, and a slot that stays empty when its file is missing.
#include "assets/assets.h"

#include "support/bmp_writer.h"
#include "support/fixtures.h"
#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

GLint textureParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelParameter(GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

class TextureTableTest : public ::testing::Test {
protected:
    void SetUp() override { support::openHeadlessGl(); }
};

TEST_F(TextureTableTest, LoadedPictureRepeatsFiltersLinearlyAndKeepsItsSize) {
    support::loadSolidTexture(1, 10, 20, 30, 16);
    ASSERT_NE(textureTable.names[1], 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), textureTable.names[1]) << "the new texture stays bound";
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 16);
    EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), 16);
    EXPECT_EQ(levelParameter(GL_TEXTURE_ALPHA_SIZE), 0) << "opaque RGB";
    ASSERT_NE(textureTable.images[1], nullptr);
    EXPECT_EQ(textureTable.images[1]->width, 16);
}

TEST_F(TextureTableTest, PictureThreePixelsWideArrivesWhole) {
    // Rows of 9 bytes: read with GL's default alignment of 4 they would be
    // skewed and the last row would run past the reader's buffer.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 3 * 3; ++i) {
        rgb.insert(rgb.end(), {uint8_t(i * 20), uint8_t(255 - i * 20), uint8_t(i * 7)});
    }
    support::TempDir dir;
    ASSERT_TRUE(writeBmp24(dir.file("odd.bmp"), 3, 3, rgb));
    ASSERT_TRUE(loadTexture(2, dir.file("odd.bmp").c_str()));
    std::vector<uint8_t> held(rgb.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, held.data());
    EXPECT_EQ(held, rgb);
    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 4) << "the default is back for anything else";
}

TEST_F(TextureTableTest, MissingPictureLeavesTheSlotEmptyAndSaysSo) {
    support::TempDir dir;
    support::WorkingDir inDir(dir.path());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadTexture(3, "env.bmp"));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nTexture Not Found : env.bmp\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open DIB file env.bmp.\n");
    EXPECT_EQ(textureTable.names[3], 0u);
    EXPECT_EQ(textureTable.images[3], nullptr);
}

} // namespace
