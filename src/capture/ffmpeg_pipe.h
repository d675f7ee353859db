// The MP4 writer: an ffmpeg child process that reads raw RGB frames on its
// standard input and raw s16le stereo on a second pipe, and encodes them as
// H.264 and AAC. Both streams must be fed in step (the caller interleaves
// them frame by frame), since ffmpeg reads the two pipes at its own pace.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The message for --mp4 without ffmpeg.
extern const char* const FFMPEG_MISSING;

// True when `program` is an executable file in one of PATH's folders.
bool programInPath(const std::string& program);

class FfmpegPipe {
public:
    FfmpegPipe() = default;
    ~FfmpegPipe();
    FfmpegPipe(const FfmpegPipe&) = delete;
    FfmpegPipe& operator=(const FfmpegPipe&) = delete;

    // Starts ffmpeg writing `path` from frames of width x height at `fps`;
    // false with the reason in `error`.
    bool start(const std::string& path, int width, int height, int fps, std::string& error);
    // One frame of RGB rows, top first; false once ffmpeg has stopped reading.
    bool writeVideo(const uint8_t* pixels, size_t size);
    // Interleaved 16-bit stereo samples; false once ffmpeg has stopped reading.
    bool writeAudio(const uint8_t* bytes, size_t size);
    // Closes both pipes and waits for ffmpeg; false with the reason in `error`
    // when a write failed or ffmpeg did not finish cleanly.
    bool finish(std::string& error);

private:
    bool writeAll(int fd, const uint8_t* bytes, size_t size);

    pid_t child_ = -1;
    int videoFd_ = -1;
    int audioFd_ = -1;
    bool failed_ = false;
    std::string path_;
};
