// The ring is a bounded queue in a fixed array: the writer takes the oldest
// submitted slot, the show's thread fills the next free one, and a slot being
// written still counts as queued, so the two never touch the same buffer.
#include "capture/frame_pipeline.h"

FramePipeline::FramePipeline(int slots, Writer writer)
    : writer_(std::move(writer)), slots_(size_t(slots)) {}

FramePipeline::~FramePipeline() {
    finish();
}

CapturedFrame& FramePipeline::acquire() {
    if (!thread_.joinable()) {
        thread_ = std::thread(&FramePipeline::writeFrames, this);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_ < slots_.size(); });
    acquired_ = true;
    return slots_[next_];
}

void FramePipeline::submit() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!acquired_) {
        return;
    }
    acquired_ = false;
    next_ = (next_ + 1) % slots_.size();
    ++queued_;
    changed_.notify_all();
}

bool FramePipeline::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

std::string FramePipeline::failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void FramePipeline::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FramePipeline::writeFrames() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ > 0 || finishing_; });
        if (queued_ == 0) {
            return;
        }
        CapturedFrame& frame = slots_[(next_ + slots_.size() - queued_) % slots_.size()];
        if (!failed_) {
            lock.unlock();
            std::string error;
            const bool written = writer_(frame, error);
            lock.lock();
            if (!written && !failed_) {
                failed_ = true;
                failure_ = error;
            }
        }
        --queued_;
        changed_.notify_all();
    }
}
