// Unusable data files and the death test that runs a loader on each of them:
// a child process, so that a loader that waits on the FIFO can be ended.
#include "support/unusable_files.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

void makeFolder(const std::string& path) {
    std::filesystem::create_directory(path);
}

void makeFifo(const std::string& path) {
    mkfifo(path.c_str(), 0600);
}

void makeUnreadable(const std::string& path) {
    std::filesystem::create_symlink("/proc/self/mem", path);
}

const std::vector<UnusableFile>& unusableFiles() {
    static const std::vector<UnusableFile> files = {
        {"a folder", false, makeFolder},
        {"a FIFO", false, makeFifo},
        {"a file whose reading fails", true, makeUnreadable},
    };
    return files;
}

namespace {

// Runs `load` with its standard output captured, then writes that output to
// standard error, where a death test compares it; returns what `load` returned.
bool echoingStdoutToStderr(const std::function<bool()>& load) {
    testing::internal::CaptureStdout();
    const bool result = load();
    std::fflush(stdout);
    std::fputs(testing::internal::GetCapturedStdout().c_str(), stderr);
    return result;
}

} // namespace

void expectEachUnusableFileRefused(const std::string& name,
                                   const std::function<bool(const char* name)>& refuses,
                                   const std::string& cantOpen, const std::string& cantRead) {
    for (const UnusableFile& unusable : unusableFiles()) {
        TempDir dir;
        unusable.make(dir.file(name));
        EXPECT_EXIT(
            {
                alarm(10); // SIGALRM ends a child that still waits
                WorkingDir inDir(dir.path());
                const bool refused = echoingStdoutToStderr([&] { return refuses(name.c_str()); });
                std::exit(refused ? 0 : 1);
            },
            testing::ExitedWithCode(0), testing::Eq(unusable.opens ? cantRead : cantOpen))
            << name << " as " << unusable.name;
    }
}

} // namespace support
