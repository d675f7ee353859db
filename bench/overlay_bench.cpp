// What the player's overlay costs a frame at 1024x768 on the headless host
// (Mesa llvmpipe): the overlay drawn and finished, against a finish alone,
// in the same run with the real font.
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

void finishAlone(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        glFinish();
    }
}

void overlay(benchmark::State& state) {
    setUp();
    PlayerOverlay shown;
    shown.seconds = 200.0;
    shown.lengthSeconds = 258.0;
    shown.paused = true;
    shown.showVolume = true;
    shown.volume = 70;
    for (auto _ : state) {
        drawPlayerOverlay(shown, fitPicture(1024, 768), 1024, 768);
        glFinish();
    }
}

} // namespace

BENCHMARK(finishAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(overlay)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
