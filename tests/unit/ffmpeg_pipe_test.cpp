// The MP4 writer's start when the system refuses it a pipe: nothing of
// ours may stay open behind a failed start.
#include "capture/ffmpeg_pipe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int openDescriptors() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (folder != nullptr && readdir(folder) != nullptr) {
        ++count;
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    return count;
}

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) >= 0;
}

// The pipes' ends live at descriptor 10 and up. With the limit three past the
// first free one there, the video pipe takes two and the audio pipe finds
// room for one end only; exits 0 when start() failed and left no descriptor open.
[[noreturn]] void startWithRoomForThreeEnds() {
    const int first = fcntl(0, F_DUPFD, 10);
    close(first);
    if (isOpen(first + 1) || isOpen(first + 2)) {
        std::exit(2); // the descriptors above aren't free: the case can't be set up
    }
    const int before = openDescriptors();
    const rlimit limit = {rlim_t(first + 3), rlim_t(first + 3)};
    setrlimit(RLIMIT_NOFILE, &limit);
    FfmpegPipe pipe;
    std::string error;
    const bool started = pipe.start("/dev/null", 16, 16, 30, VideoEncoding(), "", error);
    const bool namesPipes = error.rfind("cannot make the pipes to ffmpeg: ", 0) == 0;
    std::exit(!started && namesPipes && openDescriptors() == before ? 0 : 1);
}

TEST(FfmpegPipeDeathTest, AFailedSecondPipeLeavesNoDescriptorOpen) {
    if (!programInPath("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    EXPECT_EXIT(startWithRoomForThreeEnds(), testing::ExitedWithCode(0), "");
}

} // namespace
