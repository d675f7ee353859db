// The music stream, the audio callback and the master level. fillAudio is
// the only code here that runs on the audio thread.
#include "music/music.h"

#include "platform/platform.h"
#include "state/state.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

int32_t decodedBytes = INITIAL_DECODED_BYTES;
float musicLevel = 0.0f;
bool fadeInRequested = false;
bool fadeInDone = false;
std::atomic<bool> streamEnded{false};
bool musicAtEnd = false;
bool showFinished = false;
int32_t playbackStarted = 0;

namespace {

// A damaged page makes the decoder report a hole once and go on; a file
// that is nothing but holes must not keep the audio thread in here for ever.
constexpr int MAX_HOLES_PER_BUFFER = 64;

void scaleSamples(uint8_t* buffer, int sampleCount, float level) {
    for (int i = 0; i < sampleCount; ++i) {
        int16_t sample;
        std::memcpy(&sample, buffer + 2 * i, 2);
        sample = int16_t(double(sample) * double(level)); // truncates toward zero
        std::memcpy(buffer + 2 * i, &sample, 2);
    }
}

} // namespace

namespace {

// The PCM bytes a decoder's stream holds; negative when it can't tell.
int64_t pcmBytes(OggVorbis_File& decoder) {
    const ogg_int64_t frames = ov_pcm_total(&decoder, -1);
    return frames < 0 ? -1 : int64_t(frames) * platform::AUDIO_FRAME_BYTES;
}

double secondsOf(int64_t bytes) {
    return bytes < 0 ? -1.0 : double(bytes) / double(platform::AUDIO_BYTES_PER_SECOND);
}

} // namespace

double musicSeconds(const MusicStream& stream) { return secondsOf(stream.length); }

std::optional<double> musicFileSeconds(const std::string& path) {
    std::FILE* file = platform::openDataFile(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    OggVorbis_File decoder;
    if (ov_open(file, &decoder, nullptr, 0) != 0) {
        std::fclose(file); // on failure the decoder has not taken the file
        return std::nullopt;
    }
    const double seconds = secondsOf(pcmBytes(decoder));
    ov_clear(&decoder);
    return seconds;
}

bool openMusic(MusicStream& stream) {
    std::FILE* file = platform::openDataFile(MUSIC_FILE, "rb");
    if (file == nullptr) {
        std::printf("\nERROR opening ogg file");
        return false;
    }
    if (ov_open(file, &stream.decoder, nullptr, 0) != 0) {
        std::printf("\nERROR ov_open()\n");
        std::fclose(file); // on failure the decoder has not taken the file
        return false;
    }
    stream.open = true;
    stream.length = pcmBytes(stream.decoder);
    return true;
}

bool openAudioDevice(MusicStream& stream) {
    if (!platform::openAudio(fillAudio, &stream)) {
        std::fprintf(stderr, "ERROR - Couldn't open audio (%s)\n", platform::lastError());
        return false;
    }
    return true;
}

void fillAudio(void* userData, uint8_t* buffer, int len) {
    MusicStream* stream = static_cast<MusicStream*>(userData);
    OggVorbis_File* decoder = &stream->decoder;
    int filled = 0;
    int holes = 0;
    while (filled < len) {
        int section = 0;
        const long n = ov_read(decoder, reinterpret_cast<char*>(buffer) + filled, len - filled, 0,
                               2, 1, &section);
        if (n == 0) {
            streamEnded = true;
            musicAtEnd = true;
            break;
        }
        if (n > 0) {
            filled += int(n);
        } else if (n != OV_HOLE || ++holes > MAX_HOLES_PER_BUFFER) {
            break; // a decoder error, or no room for a whole sample frame: the rest stays silent
        }
    }
    if ((fadeInDone && streamEnded) || showFinished) {
        scaleSamples(buffer, filled / 2, musicLevel);
    }
    decodedBytes += filled;
    stream->delivered += filled;
}

bool startGatePassed(float showClock) { return showClock > PLAYBACK_START_CLOCK; }

bool playbackDue(float showClock) { return !playbackStarted && startGatePassed(showClock); }

void startPlaybackWhenDue(float showClock) {
    if (playbackDue(showClock)) {
        platform::pauseAudio(false);
        playbackStarted = 1;
    }
}

void stepFade() {
    // A stream too short to reach the fade-in's tick would otherwise leave the
    // show dark for ever, with nothing able to end it.
    if (musicAtEnd && !fadeInRequested && !fadeInDone) {
        fadeInRequested = true;
    }
    if (fadeInRequested && musicLevel < 1.0f) {
        const double s = double(musicLevel) + double(FADE_STEP);
        musicLevel = float(s);
        if (s >= 1.0) {
            musicLevel = 1.0f;
            fadeInRequested = false;
            fadeInDone = true;
        }
        return;
    }
    if (fadeInDone && streamEnded && musicLevel > 0.0f) {
        const double s = double(musicLevel) - double(FADE_STEP);
        musicLevel = float(s);
        if (s <= 0.0) {
            musicLevel = 0.0f;
            streamEnded = false;
            showFinished = true;
        }
    }
}

void drawFadeOverlay() {
    if (musicLevel >= 1.0f) {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Lit by whatever the last drawing left on, a black quad would still catch
    // the material's specular highlight; the frame turns lighting on again.
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f - musicLevel);
    glBegin(GL_QUADS);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void closeMusic(MusicStream& stream) {
    if (stream.open) {
        ov_clear(&stream.decoder);
        stream.open = false;
    }
}

void visitMusicState(StateVisitor& visitor) {
    visitor.value("decodedBytes", decodedBytes, INITIAL_DECODED_BYTES);
    visitor.value("musicLevel", musicLevel, 0.0f);
    visitor.value("fadeInRequested", fadeInRequested, false);
    visitor.value("fadeInDone", fadeInDone, false);
    visitValue(visitor, "streamEnded", streamEnded, false);
    visitor.value("musicAtEnd", musicAtEnd, false);
    visitor.value("showFinished", showFinished, false);
    visitor.value("playbackStarted", playbackStarted, 0);
}

void visitMusicPosition(StateVisitor& visitor, MusicStream& stream) {
    visitor.value("delivered", stream.delivered, int64_t(0));
}

void skipAudio(MusicPosition& position, int64_t length, int len) {
    const int64_t left = length - position.delivered;
    const int skipped = left < len ? int(left > 0 ? left : 0) : len;
    position.delivered += skipped;
    if (skipped < len) { // the decoder would have reported the end in this buffer
        streamEnded = true;
        musicAtEnd = true;
    }
    decodedBytes += skipped;
}

bool musicSeekable(MusicStream& stream) {
    return stream.open && stream.length >= 0 && ov_seekable(&stream.decoder) != 0;
}

bool seekMusic(MusicStream& stream, const MusicPosition& position) {
    if (!stream.open || ov_pcm_seek(&stream.decoder, ogg_int64_t(position.delivered /
                                                                 platform::AUDIO_FRAME_BYTES)) != 0) {
        return false;
    }
    stream.delivered = position.delivered;
    return true;
}
