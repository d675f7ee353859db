// The mix bus. Notes are rendered one at a time and added into three buses
// (dry, delay send, reverb send); the effects run once over their whole bus.
// Rendering is split over two threads by note, each into its own buses, and
// the halves are summed in a fixed order, so the result does not depend on
// scheduling.
#include "mixer.h"

#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace music {

namespace {

// Ducking shape around one kick: down in 4 ms just before it, held 20 ms,
// back up over 240 ms.
float duckShape(float t) {
    if (t < -0.004f || t > 0.26f) {
        return 0.0f;
    }
    if (t < 0.0f) {
        return 0.5f - 0.5f * std::cos(PI * (t + 0.004f) / 0.004f);
    }
    if (t < 0.02f) {
        return 1.0f;
    }
    return 0.5f + 0.5f * std::cos(PI * (t - 0.02f) / 0.24f);
}

struct Buses {
    StereoBuffer dry, delaySend, reverbSend;
    explicit Buses(size_t frames) : dry(frames), delaySend(frames), reverbSend(frames) {}
};

void placeVoice(const NoteEvent& note, const Voice& voice, const std::vector<float>& duck,
                Buses& buses) {
    Routing routing = routingFor(note.instrument);
    if (note.instrument == Instrument::ARP) {
        // The arpeggio steps from side to side, sixteenth by sixteenth.
        routing.pan = int64_t(note.tick * 2.0) % 2 ? 0.45f : -0.45f;
    }
    const float angle = (routing.pan + 1.0f) * PI * 0.25f;
    const float panLeft = std::cos(angle) * std::sqrt(2.0f);
    const float panRight = std::sin(angle) * std::sqrt(2.0f);
    const size_t frames = buses.dry.frames();
    const size_t onset = size_t(note.onsetFrame);
    const bool stereo = !voice.right.empty();
    for (size_t i = 0; i < voice.left.size() && onset + i < frames; ++i) {
        const size_t f = onset + i;
        const float gain = routing.gain * (1.0f - routing.duck * duck[f]);
        const float left = voice.left[i] * gain * panLeft;
        const float right = (stereo ? voice.right[i] : voice.left[i]) * gain * panRight;
        buses.dry.left[f] += left;
        buses.dry.right[f] += right;
        buses.delaySend.left[f] += left * routing.delaySend;
        buses.delaySend.right[f] += right * routing.delaySend;
        buses.reverbSend.left[f] += left * routing.reverbSend;
        buses.reverbSend.right[f] += right * routing.reverbSend;
    }
}

void addInto(StereoBuffer& into, const StereoBuffer& from, float gain = 1.0f) {
    for (size_t i = 0; i < into.frames(); ++i) {
        into.left[i] += from.left[i] * gain;
        into.right[i] += from.right[i] * gain;
    }
}

} // namespace

std::vector<float> sidechainCurve(const std::vector<NoteEvent>& score, size_t frames) {
    std::vector<float> duck(frames, 0.0f);
    for (const NoteEvent& note : score) {
        if (note.instrument != Instrument::KICK) {
            continue;
        }
        const int64_t from = std::max<int64_t>(0, note.onsetFrame - 177);
        const int64_t to = std::min<int64_t>(int64_t(frames), note.onsetFrame + 11467);
        for (int64_t f = from; f < to; ++f) {
            const float t = float(f - note.onsetFrame) / SAMPLE_RATE;
            duck[size_t(f)] = std::max(duck[size_t(f)], duckShape(t) * note.velocity);
        }
    }
    return duck;
}

StereoBuffer renderMix(const std::vector<NoteEvent>& score) {
    const size_t frames = size_t(pieceFrames());
    const std::vector<float> duck = sidechainCurve(score, frames);
    Buses even(frames), odd(frames);
    auto renderHalf = [&](size_t parity, Buses& buses) {
        for (size_t k = parity; k < score.size(); k += 2) {
            const uint32_t seed = 0x2545f491u + uint32_t(k) * 2654435761u;
            placeVoice(score[k], renderVoice(score[k], seed), duck, buses);
        }
    };
    std::thread worker(renderHalf, size_t(1), std::ref(odd));
    renderHalf(0, even);
    worker.join();
    addInto(even.dry, odd.dry);
    addInto(even.delaySend, odd.delaySend);
    addInto(even.reverbSend, odd.reverbSend);

    StereoBuffer mix = std::move(even.dry);
    StereoBuffer echoes(frames);
    // Dotted-eighth echoes: 1.5 ticks.
    applyPingPongDelay(even.delaySend, echoes, 1.5 * TICK_FRAMES, 0.42f, 3800.0f);
    addInto(mix, echoes);
    addInto(even.reverbSend, echoes, 0.3f);
    applyReverb(even.reverbSend, mix, 2.8f, 5500.0f, 0.45f);

    DcBlocker dcLeft, dcRight;
    for (size_t i = 0; i < frames; ++i) {
        mix.left[i] = dcLeft.process(mix.left[i]);
        mix.right[i] = dcRight.process(mix.right[i]);
    }
    // The last reverb tail is faded out over the final half second.
    const size_t fade = std::min(frames, size_t(SAMPLE_RATE / 2));
    for (size_t k = 0; k < fade; ++k) {
        const float gain = 0.5f + 0.5f * std::cos(PI * float(k + 1) / float(fade));
        mix.left[frames - fade + k] *= gain;
        mix.right[frames - fade + k] *= gain;
    }
    return mix;
}

} // namespace music
