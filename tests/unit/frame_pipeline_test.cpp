// The ring between the show's thread and the writer: every frame reaches the
// writer once, in order, with what was put in it; the show's thread waits
// only when every buffer is taken; a failed write stops the writing of every
// later frame and is reported; finish() returns once all is written, even
// when it comes with every buffer taken.
#include "capture/frame_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fills the next buffer with frame `number`, whose one pixel byte is its number too.
void put(FramePipeline& pipeline, int64_t number) {
    CapturedFrame& frame = pipeline.acquire();
    frame.number = number;
    frame.pixels.assign(1, uint8_t(number));
    pipeline.submit();
}

TEST(FramePipeline, EveryFrameReachesTheWriterOnceInOrderWithItsPixels) {
    std::vector<std::pair<int64_t, uint8_t>> written; // the writer thread's alone until finish()
    FramePipeline pipeline(3, [&](CapturedFrame& frame, std::string&) {
        written.emplace_back(frame.number, frame.pixels.at(0));
        return true;
    });
    for (int64_t number = 0; number < 50; ++number) {
        put(pipeline, number);
    }
    pipeline.finish();
    ASSERT_EQ(written.size(), 50u);
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], std::make_pair(int64_t(i), uint8_t(i)));
    }
    EXPECT_FALSE(pipeline.failed());
}

// A writer that takes a frame only when the test lets it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    int allowed = 0;

    void pass() {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return allowed > 0; });
        --allowed;
    }
    void let(int frames) {
        std::lock_guard<std::mutex> lock(mutex);
        allowed += frames;
        opened.notify_all();
    }
};

TEST(FramePipeline, TheShowWaitsOnlyWhenEveryBufferIsTaken) {
    Gate gate;
    FramePipeline pipeline(2, [&](CapturedFrame&, std::string&) {
        gate.pass();
        return true;
    });
    // Two buffers: two frames go in while the writer is held at the first.
    put(pipeline, 0);
    put(pipeline, 1);
    std::atomic<bool> thirdIn{false};
    std::thread show([&] {
        put(pipeline, 2);
        thirdIn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(thirdIn) << "a third frame went in with both buffers taken";
    gate.let(1); // frame 0 is written: its buffer is free again
    show.join();
    EXPECT_TRUE(thirdIn);
    gate.let(2);
    pipeline.finish();
}

TEST(FramePipeline, StoppingWithEveryBufferTakenWritesThemAllBeforeFinishReturns) {
    Gate gate;
    std::vector<int64_t> written;
    FramePipeline pipeline(2, [&](CapturedFrame& frame, std::string&) {
        gate.pass();
        written.push_back(frame.number);
        return true;
    });
    put(pipeline, 0);
    put(pipeline, 1);
    std::atomic<bool> finished{false};
    std::thread stop([&] {
        pipeline.finish();
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished) << "finish() returned with frames still to write";
    gate.let(2);
    stop.join();
    EXPECT_EQ(written, (std::vector<int64_t>{0, 1}));
    EXPECT_FALSE(pipeline.failed());
}

TEST(FramePipeline, AFailedWriteDropsEveryLaterFrameAndIsReportedWithItsReason) {
    std::vector<int64_t> attempted;
    FramePipeline pipeline(2, [&](CapturedFrame& frame, std::string& error) {
        attempted.push_back(frame.number);
        if (frame.number == 3) {
            error = "disk full";
            return false;
        }
        return true;
    });
    for (int64_t number = 0; number < 10; ++number) {
        put(pipeline, number); // never blocks for long: dropped frames free their buffers
    }
    pipeline.finish();
    EXPECT_EQ(attempted, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_TRUE(pipeline.failed());
    EXPECT_EQ(pipeline.failure(), "disk full");
}

TEST(FramePipeline, FinishingWithoutFramesWritesNothing) {
    bool called = false;
    FramePipeline pipeline(2, [&](CapturedFrame&, std::string&) { return called = true; });
    pipeline.finish();
    EXPECT_FALSE(called);
    EXPECT_FALSE(pipeline.failed());
}

} // namespace
