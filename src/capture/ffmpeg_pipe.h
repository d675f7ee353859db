// The MP4 writer: an ffmpeg child process that reads raw frames on its
// standard input and raw s16le stereo on a second pipe, and encodes them as
// H.264 and AAC. Each frame goes with its sound, the two pipes fed side by
// side, since ffmpeg reads them at its own pace and neither may wait on the
// other. An ffmpeg that stops making progress is given up on, never waited for.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>

// The message for --mp4 without ffmpeg.
extern const char* const FFMPEG_MISSING;

// How long ffmpeg may go without taking any data, or, once its input has
// ended, without writing to its file, before it counts as stalled.
constexpr int FFMPEG_STALL_SECONDS = 30;

// How x264 encodes the video: the quality it keeps (CRF, 0 lossless to 51)
// and how long it may take to keep it (a preset, "ultrafast" to "placebo").
struct VideoEncoding {
    int crf = 18;
    std::string preset = "veryfast";
};

// True when `program` is an executable file in one of PATH's folders.
bool programInPath(const std::string& program);

class FfmpegPipe {
public:
    FfmpegPipe() = default;
    // Finishes ffmpeg as finish() does, when that has not happened yet.
    ~FfmpegPipe();
    FfmpegPipe(const FfmpegPipe&) = delete;
    FfmpegPipe& operator=(const FfmpegPipe&) = delete;

    // Starts ffmpeg writing an MP4 to `path` (whatever its name) from frames
    // of width x height at `fps`, encoded as `encoding` says, with the
    // chapters of the metadata file `chaptersPath` ("" none); false with the
    // reason in `error`, with no
    // child left and no descriptor of ours left open. The messages here never
    // name the file: the caller knows it by its final name.
    bool start(const std::string& path, int width, int height, int fps,
               const VideoEncoding& encoding, const std::string& chaptersPath,
               std::string& error);
    // One frame of RGB rows, top first, and the interleaved 16-bit stereo
    // samples up to its end; false once ffmpeg has stopped reading or has
    // taken nothing for FFMPEG_STALL_SECONDS.
    bool writeFrame(const uint8_t* pixels, size_t pixelBytes, const uint8_t* sound,
                    size_t soundBytes);
    // Closes both pipes and waits for ffmpeg to finish the file, for as long
    // as it keeps writing it; a stalled ffmpeg is killed. Always reaps the
    // child; false with the reason in `error` when anything went wrong.
    bool finish(std::string& error);
    // Kills ffmpeg at once and reaps it. The one call that may come from
    // another thread while the others run (the capture's emergency stop).
    void kill();

private:
    // Waits for the child to end; false when it stopped writing `path_` for
    // FFMPEG_STALL_SECONDS first.
    bool waitWhileWriting(int& status);

    std::atomic<pid_t> child_{-1};
    int videoFd_ = -1;
    int audioFd_ = -1;
    std::string failure_; // why a write failed; empty while none has
    bool stalled_ = false;
    std::string path_;
};
