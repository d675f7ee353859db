// The hand-over between the show's thread and a writer thread: a ring of
// frame buffers that the show's thread reads each frame back into while the
// writer turns earlier ones into files, so that rendering one frame overlaps
// writing the last. Frames reach the writer in the order they were shown.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One frame on its way from the GL read-back to the files.
struct CapturedFrame {
    int64_t number = 0;
    bool png = false;            // also to be written as a picture
    bool mp4 = false;            // and to the video
    std::vector<uint8_t> pixels; // as read back: rows bottom first
    std::vector<uint8_t> sound;  // the video's sound up to the end of this frame
};

class FramePipeline {
public:
    // Writes one frame, on the writer thread; false with the reason in `error`
    // (left empty by an output that gives its reason when it is closed).
    using Writer = std::function<bool(CapturedFrame& frame, std::string& error)>;

    // `slots` frame buffers (2 or more) between the two threads.
    FramePipeline(int slots, Writer writer);
    // Finishes as finish() does.
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // The next free buffer to fill, once the writer has given one back (the
    // writer thread starts with the first call). Show's thread only; submit()
    // it before the next call.
    CapturedFrame& acquire();
    // Hands the buffer acquire() gave to the writer.
    void submit();
    // True once a write has failed; every frame after it is dropped unwritten.
    bool failed() const;
    // The first failed write's reason (may be empty, see Writer).
    std::string failure() const;
    // Waits until every submitted frame is written (or dropped), then ends the
    // writer thread.
    void finish();

private:
    void writeFrames();

    Writer writer_;
    std::vector<CapturedFrame> slots_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;   // the slot acquire() gives next
    size_t queued_ = 0; // submitted and not yet written
    bool acquired_ = false;
    bool finishing_ = false;
    bool failed_ = false;
    std::string failure_;
    std::thread thread_;
};
