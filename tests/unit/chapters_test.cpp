// The chapters a capture writes for ffmpeg: those that show in its frames,
// in milliseconds of the video from its first frame, each ending where the
// next begins and the last with the last frame; worked out by hand at 60
// frames a second (a frame is 16.67 ms).
#include "capture/chapters.h"

#include <gtest/gtest.h>

namespace {

TEST(Chapters, TheCapturesFramesChaptersInTheVideosTime) {
    // Scenes 2, 3, 0 and 5 from frames 0, 100, 250 and 400; frames 50 to 299
    // captured: the first in hand from 0 (frame 50) to 833 ms (frame 100),
    // the second to 3333 ms (frame 250), the third to the end of frame 299,
    // 4166 ms; the fourth comes too late.
    const std::vector<Chapter> chapters = {{0, 2}, {100, 3}, {250, 0}, {400, 5}};
    EXPECT_EQ(chapterMetadata(chapters, 50, 299, 60),
              ";FFMETADATA1\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=833\ntitle=scene 1 of 4: cube row 2\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=833\nEND=3333\ntitle=scene 2 of 4: cube row 3\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3333\nEND=4166\ntitle=scene 3 of 4: logo 0\n");
    // From frame 100 exactly: the chapter it starts is the first.
    EXPECT_EQ(chapterMetadata(chapters, 100, 119, 60),
              ";FFMETADATA1\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=333\ntitle=scene 2 of 4: cube row 3\n");
}

} // namespace
