// Checks of the shipped visual content in data/: the four pictures load
// through the show's reader, the font covers the scroller text, and the logo
// and its shell are closed, outward-wound meshes of the right size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/assets.h"
#include "text/text.h"
#include "support/fixtures.h"

namespace {

// Loads the shipped files and measures them against what drawing needs. Pictures and models go
// through the show's own readers, while font.txt is parsed again here, so that its raw pixel cells
// can be compared with the picture. The model checks build on one another: readModelFile vouches
// for the file's numbers, the edge count shows that the surface is closed, and only on a closed
// surface do signedVolume and windingNumber tell outwards from inwards and inside from outside.
const std::string DATA = std::string(VYX_DATA_DIR) + "/";

constexpr int FONT_SIZE = 128;
constexpr size_t LOGO_TRIANGLE_BUDGET = 6000;

// v & (v - 1) clears the lowest set bit, which leaves nothing of a power of two: 256 & 255 is 0,
// but 96 & 95 is 64. The first test keeps 0 out.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// ---------------------------------------------------------------- pictures

struct PictureCase {
    const char* file;
    // Expected width and height, in pixels.
    int side;
};

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, LoadsWithItsSizePowerOfTwoSidesAndVisibleContent) {
    const PictureCase& c = GetParam();
    std::unique_ptr<TextureImage> image = readBmpImage((DATA + c.file).c_str());
    // An ASSERT, because the lines below dereference the image.
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_EQ(image->width, c.side);
    EXPECT_EQ(image->height, c.side);
    EXPECT_TRUE(isPowerOfTwo(image->width) && isPowerOfTwo(image->height));
    // Three bytes a pixel with no padding between rows: a side of 256 gives 196608.
    ASSERT_EQ(image->pixels.size(), static_cast<size_t>(c.side) * c.side * 3);
    // Each starts at the other's far end, so the first byte sets both; a picture of one grey ends
    // with a spread of 0.
    int lo = 255, hi = 0;
    for (uint8_t p : image->pixels) {
        lo = std::min<int>(lo, p);
        hi = std::max<int>(hi, p);
    }
    EXPECT_GT(hi - lo, 128) << c.file << " is nearly flat";
}

INSTANTIATE_TEST_SUITE_P(Data, PictureTest,
                         ::testing::Values(PictureCase{"tile.bmp", 256}, PictureCase{"warppanel.bmp", 256},
                                           PictureCase{"env.bmp", 256}, PictureCase{"font.bmp", FONT_SIZE}),
                         [](const auto& info) {
                             // Test names can't hold a dot, so "tile.bmp" becomes "tile".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// -------------------------------------------------------------------- font

struct FontCell {
    float x, y, w, h, advance;
};

// The loader's reading of font.txt: "%c %f %f %f %f %f", "#" comments, "_"
// for the space.
std::map<char, FontCell> readFontDefinition() {
    std::map<char, FontCell> cells;
    FILE* file = std::fopen((DATA + "font.txt").c_str(), "r");
    // ASSERT needs a function returning void, so a missing file is recorded here and an empty map
    // returned, which then fails the coverage test too.
    EXPECT_NE(file, nullptr);
    if (!file) return cells;
    char line[200];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        // fgets keeps at most 199 characters, so a full buffer may be a cut line. The longest line
        // accepted is 198 characters with its newline, and the last line of the file needs a
        // newline as well.
        EXPECT_LT(text.size(), 199u);
        EXPECT_EQ(text.back(), '\n') << "a line longer than the loader's buffer: " << text;
        if (line[0] == '#') continue;
        char c;
        FontCell cell;
        EXPECT_EQ(std::sscanf(line, "%c %f %f %f %f %f", &c, &cell.x, &cell.y, &cell.w, &cell.h, &cell.advance),
                  6)
            << text;
        if (c == '_') c = ' ';
        // emplace keeps the first cell of a character, here and in the loader, so a second
        // definition would be dropped without a word.
        EXPECT_EQ(cells.count(c), 0u) << "defined twice: '" << c << "'";
        cells.emplace(c, cell);
    }
    std::fclose(file);
    return cells;
}

TEST(FontTest, CellsLieInsideThePictureAndCoverEveryScrollerCharacter) {
    const std::map<char, FontCell> cells = readFontDefinition();
    for (char c : std::string(SCROLL_TEXT)) EXPECT_EQ(cells.count(c), 1u) << "no glyph for '" << c << "'";
    for (const auto& [c, cell] : cells) {
        EXPECT_GE(cell.x, 0.0f) << c;
        EXPECT_GE(cell.y, 0.0f) << c;
        EXPECT_GT(cell.w, 0.0f) << c;
        EXPECT_GT(cell.h, 0.0f) << c;
        // The sum is the first column past the cell, so it may equal 128: the cell's last pixel is
        // then column 127.
        EXPECT_LE(cell.x + cell.w, FONT_SIZE) << c;
        EXPECT_LE(cell.y + cell.h, FONT_SIZE) << c;
        // With no advance the pen would stay put and the next glyph would land on this one.
        EXPECT_GT(cell.advance, 0.0f) << c;
    }
}

// Glyphs are filtered linearly: ink must stay at least a pixel inside its
// cell so no neighbour bleeds in, and each visible character must have ink.
TEST(FontTest, EveryGlyphHasInkAndNoInkLiesOutsideTheCellInteriors) {
    const std::map<char, FontCell> cells = readFontDefinition();
    std::unique_ptr<TextureImage> image = readBmpImage((DATA + "font.bmp").c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, FONT_SIZE);
    ASSERT_EQ(image->height, FONT_SIZE);
    // Rows come bottom first; y counts from the top as in font.txt.
    auto brightness = [&](int x, int y) {
        // For y = 0 this picks row 127, the last one stored.
        const uint8_t* p = &image->pixels[(static_cast<size_t>(FONT_SIZE - 1 - y) * FONT_SIZE + x) * 3];
        // The strongest channel counts, so coloured ink is seen as well as white.
        return std::max({p[0], p[1], p[2]});
    };
    // Shared by all the cells: the first pass marks their interiors, the sweep after it looks for
    // ink anywhere else.
    std::vector<bool> interior(FONT_SIZE * FONT_SIZE, false);
    for (const auto& [c, cell] : cells) {
        int brightest = 0;
        // Leaves out the cell's outermost pixels: one with x = 10 and w = 8 covers columns 10 to
        // 17, and 11 to 16 are visited.
        for (int y = static_cast<int>(cell.y) + 1; y < static_cast<int>(cell.y + cell.h) - 1; ++y) {
            for (int x = static_cast<int>(cell.x) + 1; x < static_cast<int>(cell.x + cell.w) - 1; ++x) {
                interior[y * FONT_SIZE + x] = true;
                brightest = std::max<int>(brightest, brightness(x, y));
            }
        }
        if (c == ' ') {
            EXPECT_LT(brightest, 8) << "the space has ink";
        } else {
            EXPECT_GT(brightest, 200) << "no ink for '" << c << "'";
        }
    }
    int strayInk = 0;
    for (int y = 0; y < FONT_SIZE; ++y) {
        for (int x = 0; x < FONT_SIZE; ++x) {
            // Covers the cells' one-pixel borders as well as the space between cells.
            if (!interior[y * FONT_SIZE + x] && brightness(x, y) > 8) ++strayInk;
        }
    }
    EXPECT_EQ(strayInk, 0);
}

// ------------------------------------------------------------------ models

using Point = std::tuple<float, float, float>;

// Makes a corner usable as a map key. Points match only if their coordinates are equal, with no
// tolerance, so neighbouring triangles must repeat a shared corner with the same numbers.
Point corner(const ModelTriangle& t, int k) { return {t.corners[k][0], t.corners[k][1], t.corners[k][2]}; }

// The model as the show loads it, after checking that the file is made of
// numbers only, nine to a triangle.
Model readModelFile(const std::string& name) {
    const std::string text = support::readFile(DATA + name);
    size_t numbers = 0;
    const char* p = text.c_str();
    while (true) {
        while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
        if (!*p) break;
        char* end = nullptr;
        std::strtof(p, &end);
        // strtof leaves end at p when it can't convert anything; without the break the loop would
        // never advance.
        if (end == p) {
            ADD_FAILURE() << name << ": not a number at offset " << (p - text.c_str());
            break;
        }
        ++numbers;
        p = end;
    }
    EXPECT_EQ(numbers % 9, 0u) << name;
    Model model;
    EXPECT_TRUE(loadModel(model, (DATA + name).c_str())) << name;
    // Compares the loader's result with the count made here: 18 numbers must give 2 triangles,
    // none dropped or added.
    EXPECT_EQ(model.triangles.size(), numbers / 9) << name;
    return model;
}

// Each triangle spans a tetrahedron with the origin, whose volume is a sixth of the corners'
// determinant, signed by the winding. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6. Over a closed
// mesh the parts outside cancel, leaving the enclosed volume, positive when wound outwards.
double signedVolume(const Model& model) {
    double volume = 0.0;
    for (const ModelTriangle& t : model.triangles) {
        const float* a = t.corners[0];
        const float* b = t.corners[1];
        const float* c = t.corners[2];
        volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                   double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                   double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                  6.0;
    }
    return volume;
}

// How many times the surface winds around `p`: about 1 inside, 0 outside.
double windingNumber(const Model& model, const double p[3]) {
    double total = 0.0;
    for (const ModelTriangle& t : model.triangles) {
        double v[3][3];
        double len[3];
        for (int k = 0; k < 3; ++k) {
            // Moves p to the origin, as the solid angle is measured from there.
            for (int i = 0; i < 3; ++i) v[k][i] = t.corners[k][i] - p[i];
            len[k] = std::sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]);
        }
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                     v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                     v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
        double den = len[0] * len[1] * len[2] + dot(v[0], v[1]) * len[2] + dot(v[1], v[2]) * len[0] +
                     dot(v[2], v[0]) * len[1];
        // Adds the signed solid angle the triangle covers as seen from p. Unit corners on the
        // three axes give det = 1 and den = 1, so pi/2, an eighth of the full 4 pi. atan2 keeps
        // the angle right when den is negative.
        total += 2.0 * std::atan2(det, den);
    }
    return total / (4.0 * M_PI);
}

class ModelFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelFileTest, IsAClosedOutwardWoundMeshWithinTheTriangleBudget) {
    const Model model = readModelFile(GetParam());
    // An empty model has no edges, so it would pass the edge check below.
    ASSERT_FALSE(model.triangles.empty());
    EXPECT_LE(model.triangles.size(), LOGO_TRIANGLE_BUDGET);

    // Closed and consistently wound: every directed edge once, its reverse once.
    std::map<std::pair<Point, Point>, int> edges;
    for (const ModelTriangle& t : model.triangles) {
        // The modulo closes the triangle with the edge from corner 2 to corner 0. Two neighbours
        // wound alike run along their shared edge in opposite directions.
        for (int k = 0; k < 3; ++k) ++edges[{corner(t, k), corner(t, (k + 1) % 3)}];
    }
    int badEdges = 0;
    for (const auto& [edge, count] : edges) {
        // find, because [] would insert the missing reverse into the map being walked.
        auto reverse = edges.find({edge.second, edge.first});
        // A missing reverse means a hole; a count of 2 means a flipped neighbour or a repeated
        // triangle.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) ++badEdges;
    }
    EXPECT_EQ(badEdges, 0);
    EXPECT_GT(signedVolume(model), 0.0) << "triangles wound inwards";
}

INSTANTIATE_TEST_SUITE_P(Data, ModelFileTest, ::testing::Values("vyx.raw", "vyxfatten.raw"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

void bounds(const Model& model, float lo[3], float hi[3]) {
    for (int i = 0; i < 3; ++i) {
        // Inverted limits, so the first corner replaces both; a model without triangles leaves
        // them inverted.
        lo[i] = 1e30f;
        hi[i] = -1e30f;
    }
    for (const ModelTriangle& t : model.triangles) {
        for (const auto& c : t.corners) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], c[i]);
                hi[i] = std::max(hi[i], c[i]);
            }
        }
    }
}

// Scaled by 7.5 and 45 units from the eye, where the view is 60 units wide,
// 3.2 model units make 40% of the picture.
TEST(LogoModelTest, IsCentredAndSpansAboutFortyPercentOfTheView) {
    const Model logo = readModelFile("vyx.raw");
    float lo[3], hi[3];
    bounds(logo, lo, hi);
    const float width = hi[0] - lo[0];
    // A width of 3.2 gives 3.2 * 7.5 / 60 = 0.40; the tolerance admits widths from 2.88 to 3.52.
    EXPECT_NEAR(width * 7.5f / 60.0f, 0.40f, 0.04f);
    EXPECT_GT(width, hi[1] - lo[1]) << "the word runs along x";
    EXPECT_GT(hi[1] - lo[1], hi[2] - lo[2]) << "the extrusion runs along z";
    // The middle of each axis may be off by a hundredth of the width, 0.032 for a width of 3.2.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((lo[i] + hi[i]) * 0.5f, 0.0f, 0.01f * width) << "axis " << i;
}

TEST(LogoShellTest, HasTheLogosTrianglesPushedOutwardsByAboutFourPercent) {
    const Model logo = readModelFile("vyx.raw");
    const Model shell = readModelFile("vyxfatten.raw");
    // The loop below indexes both models with one i, so it relies on equal counts, and on both
    // files listing their triangles and corners in the same order.
    ASSERT_EQ(shell.triangles.size(), logo.triangles.size());
    EXPECT_GT(signedVolume(shell), signedVolume(logo));

    float lo[3], hi[3];
    bounds(logo, lo, hi);
    const float width = hi[0] - lo[0];
    int insideLogo = 0;
    for (size_t i = 0; i < shell.triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const float* s = shell.triangles[i].corners[k];
            const float* l = logo.triangles[i].corners[k];
            const double p[3] = {s[0], s[1], s[2]};
            // The result is near 1 inside and near 0 outside, so a half separates them despite
            // rounding.
            if (windingNumber(logo, p) > 0.5) ++insideLogo;
            float moved = std::sqrt((s[0] - l[0]) * (s[0] - l[0]) + (s[1] - l[1]) * (s[1] - l[1]) +
                                    (s[2] - l[2]) * (s[2] - l[2]));
            // Relative to the logo's width: at 3.2, a corner must have moved between 0.096 and
            // 0.16 units. This tells only the distance; the volume and winding checks cover the
            // direction.
            EXPECT_NEAR(moved / width, 0.04f, 0.01f) << "triangle " << i << " corner " << k;
        }
    }
    EXPECT_EQ(insideLogo, 0);
}

} // namespace
