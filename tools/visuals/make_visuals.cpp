// Writes the visual content of data/: the three surface pictures, the font
// picture and its definition, and the logo with its shell.
// Usage: vyx_make_visuals OUTPUT_DIR [FONT_FILE]
#include <cstdio>
#include <string>

#include "font_atlas.h"
#include "logo_mesh.h"
#include "textures.h"

namespace {

// Each picture or mesh is generated in turn, written under the output directory, and its success
// folded into one flag that becomes the exit status. A failed write is reported but doesn't stop
// the run, so the later files are still attempted. The font pair is written only when the atlas
// could be built.
const char* const DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool writeText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

bool report(bool ok, const std::string& path) {
    if (!ok) std::fprintf(stderr, "can't write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [FONT_FILE]\n", argv[0]);
        return 2;
    }
    // The directory must already exist: opening a file for writing doesn't create it.
    const std::string dir = std::string(argv[1]) + "/";
    const std::string fontPath = argc > 2 ? argv[2] : DEFAULT_FONT;

    bool ok = report(writeBmp(dir + "tile.bmp", makeTileTexture()), dir + "tile.bmp");
    // The write stands left of `&& ok` so that it runs even after an earlier failure; the other
    // order would skip it.
    ok = report(writeBmp(dir + "warppanel.bmp", makeWarpPanelTexture()), dir + "warppanel.bmp") && ok;
    ok = report(writeBmp(dir + "env.bmp", makeEnvTexture()), dir + "env.bmp") && ok;

    FontAtlas atlas;
    if (buildFontAtlas(fontPath, atlas)) {
        ok = report(writeBmp(dir + "font.bmp", atlas.picture), dir + "font.bmp") && ok;
        ok = report(writeText(dir + "font.txt", atlas.definition), dir + "font.txt") && ok;
    } else {
        // The atlas builder has already printed its reason, so only the flag changes.
        ok = false;
    }

    const Mesh logo = buildLogoMesh();
    // The logo is about 3.31 wide, so at a share of 0.04 the shell stands off by roughly 0.13.
    const Mesh shell = fattenMesh(logo, logoShellDistance(logo));
    ok = report(writeRawModel(dir + "vyx.raw", logo), dir + "vyx.raw") && ok;
    ok = report(writeRawModel(dir + "vyxfatten.raw", shell), dir + "vyxfatten.raw") && ok;
    std::printf("logo: %zu triangles, %zu corners\n", logo.triangles.size(), logo.vertices.size());
    return ok ? 0 : 1;
}
