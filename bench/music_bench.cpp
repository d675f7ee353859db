// The audio callback's cost per 4096-byte buffer: decoding as it plays, and
// decoding plus the fade-out's scaling pass.
#include "music/music.h"
#include "platform/platform.h"

#include "support/fixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void fillBuffers(benchmark::State& state, bool fadingOut) {
    support::TempDir dir;
    support::writeTestOgg(dir.file("zove.ogg"), 20.0);
    // openMusic is given no path, so the directory is switched first; inDir, declared after dir,
    // is also destroyed before it.
    support::WorkingDir inDir(dir.path());
    MusicStream stream;
    if (!openMusic(stream)) {
        state.SkipWithError("cannot open the test stream");
        return;
    }
    fadeInDone = fadingOut;
    musicLevel = 0.5f;
    std::vector<uint8_t> buffer(platform::AUDIO_BUFFER_BYTES);
    for (auto _ : state) {
        // Set again before each call, so every iteration starts from the same flag whatever the
        // last call left in it.
        streamEnded = fadingOut;
        fillAudio(&stream, buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
        // Rewinds to sample 0 with the clock stopped, so the seek is not counted; were the flag
        // left set, later iterations would pause and seek again.
        if (musicAtEnd) {
            state.PauseTiming();
            ov_pcm_seek(&stream.decoder, 0);
            musicAtEnd = false;
            state.ResumeTiming();
        }
    }
    // Counts buffer bytes, not Ogg bytes read: 1000 iterations report 4,096,000.
    state.SetBytesProcessed(int64_t(state.iterations()) * platform::AUDIO_BUFFER_BYTES);
    closeMusic(stream);
}

void BM_FillAudio(benchmark::State& state) { fillBuffers(state, false); }
void BM_FillAudioFadingOut(benchmark::State& state) { fillBuffers(state, true); }

BENCHMARK(BM_FillAudio);
BENCHMARK(BM_FillAudioFadingOut);

} // namespace

BENCHMARK_MAIN();
