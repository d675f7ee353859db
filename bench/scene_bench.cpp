// Whole-frame cost of the scene objects on the headless host (Mesa llvmpipe):
// a frame with cube row 2 on show and one with logo 0 and its shell, against
// a frame that only clears and swaps, all in the same run with the real data;
// and what the player's overlay adds to a frame of the row and the scroller.
#include "assets/assets.h"
#include "show/picture.h"
#include "player/player_overlay.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "text/text.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string dataFile(const char* name) {
    return std::string(VYX_DATA_DIR) + "/" + name;
}

// The GL context, the four pictures, the font, both models and the six
// objects, once per process.
void setUpShow() {
    static bool ready = false;
    if (ready) {
        return;
    }
    support::openHeadlessGl();
    const char* pictures[] = {"tile.bmp", "warppanel.bmp", "env.bmp", "font.bmp"};
    for (int slot = 1; slot <= 4; ++slot) {
        if (!loadTexture(slot, dataFile(pictures[slot - 1]).c_str())) {
            std::abort();
        }
    }
    support::WorkingDir inData(VYX_DATA_DIR);
    if (!loadFont() || !loadModel(logoModel, dataFile("vyx.raw").c_str()) ||
        !loadModel(fattenedModel, dataFile("vyxfatten.raw").c_str())) {
        std::abort();
    }
    createSceneObjects();
    ready = true;
}

// One frame as the frame loop runs it, with `drawScene` in place of the
// scene object's draw; glFinish makes the frame time include the rendering.
template <typename Draw> void runFrames(benchmark::State& state, Draw drawScene) {
    setUpShow();
    support::openHeadlessGl();
    for (auto _ : state) {
        support::beginFrame();
        drawScene();
        platform::swapBuffers();
        glFinish();
    }
}

void clearAndSwap(benchmark::State& state) {
    runFrames(state, [] {});
}

// The object at angles spread evenly over its first 1000 degrees (about 140
// seconds of base turning), the same sequence on every run, so that the figure
// covers straight, coiled and tangled rows alike.
constexpr int FRAMES = 280;
constexpr float ANGLE_STEP = 1000.0f / FRAMES;

void showSlot(benchmark::State& state, int slot, bool altStyle, int32_t textureChoice) {
    setUpShow();
    SceneObject& object = *sceneSlots[slot].object;
    object.altStyle = altStyle;
    object.textureChoice = textureChoice;
    int frame = 0;
    runFrames(state, [&] {
        object.angle = float(frame++ % FRAMES) * ANGLE_STEP;
        object.draw();
    });
    if (slot < 2) {
        state.counters["logo_triangles"] = double(logoModel.triangles.size());
        state.counters["shell_triangles"] = double(fattenedModel.triangles.size());
    }
}

void cubeRow2(benchmark::State& state) {
    showSlot(state, 2, false, 1);
}
void cubeRow2Edges(benchmark::State& state) {
    showSlot(state, 2, true, 2);
}
void logo0(benchmark::State& state) {
    showSlot(state, 0, false, 1);
}
void logo0WithShell(benchmark::State& state) {
    showSlot(state, 0, true, 1);
}
void logo0WithShellTextured(benchmark::State& state) {
    showSlot(state, 0, true, 2);
}

// Cube row 2 with the scroller in front of it, its window in the middle of
// the text so that a full line of letter cubes is on screen.
struct RowAndScroller {
    SceneObject& object = *sceneSlots[2].object;
    Scroller scroller;
    int frame = 0;

    RowAndScroller() {
        object.altStyle = false;
        object.textureChoice = 1;
        scroller.scrollIndex = 200;
        scroller.scrollOffset = 200.0f * scroller.letterPitch;
    }
    void draw() {
        object.angle = float(frame++ % FRAMES) * ANGLE_STEP;
        object.draw();
        scroller.step(1.0f);
        scroller.draw();
    }
};

void cubeRow2WithScroller(benchmark::State& state) {
    setUpShow();
    RowAndScroller scene;
    runFrames(state, [&] { scene.draw(); });
}

// What the player's overlay, with everything it can show, adds to a frame of
// the row and the scroller: frames with and without it in turns, at the same
// moments, so that the machine's noise falls on both alike. The counter
// overlay_ms is the difference of their mean times.
void overlayOverCubeRow2WithScroller(benchmark::State& state) {
    setUpShow();
    support::openHeadlessGl();
    RowAndScroller scene;
    PlayerOverlay shown;
    shown.place = "3:20.017 / 4:18  frame 12001";
    shown.chapter = "scene 37 of 41: logo 1";
    shown.message = "saved vyx-3m20.017s.png";
    shown.paused = true;
    shown.showVolume = true;
    shown.volume = 70;
    double totalMs[2] = {0.0, 0.0};
    for (auto _ : state) {
        for (int overlay = 0; overlay < 2; ++overlay) {
            const auto start = std::chrono::steady_clock::now();
            support::beginFrame();
            scene.frame -= overlay; // the same moment twice
            scene.draw();
            if (overlay == 1) {
                drawPlayerOverlay(shown, fitPicture(1024, 768), 1024, 768);
            }
            platform::swapBuffers();
            glFinish();
            totalMs[overlay] += std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
        }
    }
    state.counters["overlay_ms"] = (totalMs[1] - totalMs[0]) / double(state.iterations());
}

} // namespace

BENCHMARK(clearAndSwap)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(cubeRow2)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(cubeRow2WithScroller)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(overlayOverCubeRow2WithScroller)->Unit(benchmark::kMillisecond)->Iterations(8 * FRAMES);
BENCHMARK(cubeRow2Edges)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(logo0)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(logo0WithShell)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
BENCHMARK(logo0WithShellTextured)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

BENCHMARK_MAIN();
