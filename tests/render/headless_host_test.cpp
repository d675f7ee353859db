// The headless host's choice of renderer: Mesa's llvmpipe unless asked
// otherwise, so that every test and capture draws the same pixels on every
// machine, with or without a GPU.
#include "support/headless_gl.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HeadlessHost, DrawsWithMesasSoftwareRendererByDefault) {
    support::openHeadlessGl();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(std::string(renderer).rfind("llvmpipe", 0), 0u) << renderer;
}

} // namespace
