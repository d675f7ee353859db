// How long a seek takes: the shipped show on the headless host (llvmpipe,
// a small surface: a seek draws nothing), brought to every 20th second of the
// show in turn, backwards from the end as the Left key and Home would, and
// forwards. The goal is 0.1 s for any seek.
#include "show/show.h"
#include "platform/headless/headless.h"

#include "support/fixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void startOnce() {
    static bool started = false;
    if (started) {
        return;
    }
    platform::headless::configure({});
    support::WorkingDir inData(VYX_DATA_DIR);
    if (!startShow({DisplayMode::MODE_SWITCH, 64, 48}, 0.0)) {
        std::abort();
    }
    started = true;
}

void seekTo(benchmark::State& state) {
    startOnce();
    const int64_t frame = frameAt(double(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(seekShow(frame, false));
    }
    state.SetLabel("show time " + formatShowTime(double(state.range(0))));
}

} // namespace

BENCHMARK(seekTo)->DenseRange(0, 260, 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
