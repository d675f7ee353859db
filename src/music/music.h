// The music: the Ogg Vorbis stream, the audio callback that decodes it into
// the device's buffers and counts the bytes (the show's timeline), and the
// master level with its fades and the black overlay.
//
// Threads: fillAudio runs on the host's audio thread with the audio lock held;
// everything else runs on the main thread. The shared values below say who
// writes them; values written by both threads are written only under the lock,
// except streamEnded, which the Escape check sets without it.
#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// Change of musicLevel per frame during a fade; fades count frames, not time.
constexpr float FADE_STEP = 0.005f;
// Frames a whole fade takes: FADE_STEP, a float a little above 0.005, reaches
// 1 (or 0) with its 201st step, not its 200th.
constexpr int FADE_FRAMES = 201;
// The audio device stays paused until the show clock has passed this.
constexpr float PLAYBACK_START_CLOCK = 70.0f;

// What decodedBytes starts at: one beat tick's worth (37770) plus 1024, so
// that tick 0 runs on the first frame.
constexpr int32_t INITIAL_DECODED_BYTES = 38794;

// PCM bytes decoded but not yet turned into beat ticks. fillAudio adds what it
// delivers, the tick drain subtracts one tick's worth; both under the lock.
extern int32_t decodedBytes;
// Master level 0..1: the overlay's opacity is 1 - level, and the sound follows
// it on the way out. Written by stepFade only (main thread, under the lock).
extern float musicLevel;
// Set by tick 8 (or at the end of a stream too short to reach it), cleared by
// stepFade when the fade-in completes. Main thread, under the lock.
extern bool fadeInRequested;
// Set by stepFade when the fade-in completes; never cleared.
extern bool fadeInDone;
// The fade-out request: set by fillAudio at the end of the stream and by the
// Escape check (main thread, without the lock); cleared by stepFade when the
// fade-out completes.
extern std::atomic<bool> streamEnded;
// Set by fillAudio when the decoder reports the end of the stream; never cleared.
extern bool musicAtEnd;
// Set by stepFade when the fade-out completes: the frame loop ends after that frame.
extern bool showFinished;
// Whether the start gate has unpaused the device. Main thread only.
extern int32_t playbackStarted;

// The decoder of zove.ogg. The entry owns it for the whole run; its address is
// the audio callback's user data, so it must not move while the device is open.
struct MusicStream {
    OggVorbis_File decoder{};
    bool open = false;
    int64_t length = -1; // PCM bytes the stream holds; negative when the decoder can't tell
    // Where the decoder stands: the PCM bytes delivered from the stream's
    // start. fillAudio and seekMusic move it, under the lock.
    int64_t delivered = 0;
};

// Where a seek has put the music: the PCM bytes the callback has delivered
// from the start of the stream, as a run that decoded everything would have.
struct MusicPosition {
    int64_t delivered = 0;
};

// The music's file, in the data folder.
constexpr const char* MUSIC_FILE = "zove.ogg";

// Opens "zove.ogg" and its decoder. False after "\nERROR opening ogg file"
// (missing, unreadable, or not a regular file) or "\nERROR ov_open()\n" (not
// Ogg Vorbis, or its headers can't be read) on standard output.
bool openMusic(MusicStream& stream);
// The length of `stream`'s music in seconds of the show's audio format;
// negative when its decoder can't tell.
double musicSeconds(const MusicStream& stream);
// The same of the music file at `path`, read on its own decoder without a
// message: none when it can't be read as Ogg Vorbis (the show reports that
// when it opens it).
std::optional<double> musicFileSeconds(const std::string& path);
// Opens the audio device paused with fillAudio and the stream as its user
// data. False after "ERROR - Couldn't open audio (%s)\n" on standard error.
bool openAudioDevice(MusicStream& stream);
// The audio callback: decodes into `buffer`, scales by musicLevel during the
// fade-out and after the finish, and adds the bytes delivered to decodedBytes.
// Bytes it doesn't deliver stay as the host preset them (silence).
void fillAudio(void* userData, uint8_t* buffer, int len);
// Whether a show clock of `showClock` has passed the start gate's PLAYBACK_START_CLOCK.
bool startGatePassed(float showClock);
// Whether the start gate opens now: playback hasn't started and the clock has passed it.
bool playbackDue(float showClock);
// The start gate: unpauses the device and sets playbackStarted when playbackDue.
void startPlaybackWhenDue(float showClock);
// One frame's step of the fades; the caller holds the audio lock.
void stepFade();
// Darkens the picture by 1 - musicLevel with a black quad over the whole view.
void drawFadeOverlay();
// Releases the decoder and the file; only after the audio device is closed.
void closeMusic(MusicStream& stream);

class StateVisitor;
// Every shared value above with its value before the first frame, for the
// show's reset and snapshot. Main thread, with the device paused or the lock held.
void visitMusicState(StateVisitor& visitor);
// Where `stream` stands: the bytes delivered from its start. A reset leaves
// the decoder where it is; seekMusic puts it at the bytes delivered.
void visitMusicPosition(StateVisitor& visitor, MusicStream& stream);
// What fillAudio does to the shared values for a buffer of `len` bytes, without
// decoding: the bytes it would deliver, at most up to the stream's `length`,
// are counted in decodedBytes and `position`, and the end of the stream is
// noted as fillAudio notes it. Main thread, under the lock.
void skipAudio(MusicPosition& position, int64_t length, int len);
// Whether `stream` is open, tells its length and can seek.
bool musicSeekable(MusicStream& stream);
// Puts the decoder at `position`, so that the next buffer continues from there;
// false when the decoder can't seek. Main thread, under the lock.
bool seekMusic(MusicStream& stream, const MusicPosition& position);
