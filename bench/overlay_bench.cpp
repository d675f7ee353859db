// What the player's overlay adds to a frame at 1024x768 on the headless host
// (Mesa llvmpipe): a frame cleared and finished, with and without the overlay,
// in the same run with the real font. The difference is the overlay's cost:
// in the show its few quads join the frame's own flush, so the flush itself
// (llvmpipe's threads, every tile stored) is the frame's, not the overlay's.
#include "assets/assets.h"
#include "driver/picture.h"
#include "driver/player_overlay.h"
#include "text/text.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void setUp() {
    static bool ready = false;
    if (ready) {
        return;
    }
    support::openHeadlessGl();
    support::WorkingDir inData(VYX_DATA_DIR);
    if (!loadTexture(4, "font.bmp") || !loadFont()) {
        std::abort();
    }
    ready = true;
}

void clearPicture() {
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void frame(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        clearPicture();
        glFinish();
    }
}

void frameWithOverlay(benchmark::State& state) {
    setUp();
    PlayerOverlay shown;
    shown.seconds = 200.0;
    shown.lengthSeconds = 258.0;
    shown.paused = true;
    shown.showVolume = true;
    shown.volume = 70;
    for (auto _ : state) {
        clearPicture();
        drawPlayerOverlay(shown, fitPicture(1024, 768), 1024, 768);
        glFinish();
    }
}

} // namespace

BENCHMARK(frame)->Unit(benchmark::kMillisecond);
BENCHMARK(frameWithOverlay)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
