// The real vyx binary at start-up: every failure that can be provoked here
// prints exactly its message on its stream and ends with status 0, and the
// music failures never open a window.
#include "support/bmp_writer.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StartupCase {
    const char* name;
    std::function<void(const support::TempDir&)> prepare;
    const char* out;
    std::string err;
    const char* callLog = support::CALL_LOG_OF_A_RUN; // null: not looked at
    bool needsDisplay = true;
    std::map<std::string, std::string> extraEnv = {};
};

// Without the music neither the device nor the decoder is opened, and SDL is
// shut down by the exit path only.
constexpr const char* SHUTDOWN_ONLY = "SDL_Quit\n";

void removeFile(const support::TempDir& dir, const char* name) {
    std::remove(dir.file(name).c_str());
}

// Start-up reads these in this order and stops at the first failure. Each
// file after `failing` becomes a FIFO, which is no data: had start-up gone on
// to it, its own failure would show in the output.
void blockFilesAfter(const support::TempDir& dir, const std::string& failing) {
    const char* order[] = {"tile.bmp", "warppanel.bmp", "env.bmp",      "font.bmp",
                           "font.txt", "vyx.raw",       "vyxfatten.raw"};
    bool after = false;
    for (const char* name : order) {
        if (after) {
            removeFile(dir, name);
            mkfifo(dir.file(name).c_str(), 0600);
        }
        after = after || failing == name;
    }
}

// `name` missing, and nothing after it openable.
std::function<void(const support::TempDir&)> missing(const char* name) {
    return [name](const support::TempDir& d) {
        removeFile(d, name);
        blockFilesAfter(d, name);
    };
}

// `name` replaced by something that is no data (made by `make`), and nothing
// after it openable.
std::function<void(const support::TempDir&)> unusable(const char* name,
                                                      void (*make)(const std::string&)) {
    return [name, make](const support::TempDir& d) {
        removeFile(d, name);
        make(d.file(name));
        blockFilesAfter(d, name);
    };
}

std::vector<uint8_t> bmpWithHeaderSize(uint32_t size) {
    BmpFile file;
    file.headerSize = size;
    file.pixelData = {1, 2, 3, 0};
    return buildBmp(file);
}

const std::vector<StartupCase>& startupCases() {
    static const std::vector<StartupCase> cases = {
        {"no music", [](auto& d) { removeFile(d, "zove.ogg"); }, "\nERROR opening ogg file", "",
         SHUTDOWN_ONLY, false},
        {"music not Ogg Vorbis",
         [](auto& d) { support::writeFile(d.file("zove.ogg"), "this is not an ogg stream"); },
         "\nERROR ov_open()\n", "", nullptr, false}, // ov_open cleans up after itself
        {"audio device refuses",
         [](auto&) {},
         "",
         "ERROR - Couldn't open audio (" + support::sdlCannotOpenError("/nonexistent/audio.raw") +
             ")\n",
         support::CALL_LOG_OF_A_RUN,
         true,
         {{"SDL_DISKAUDIOFILE", "/nonexistent/audio.raw"}}},
        {"no tile.bmp", missing("tile.bmp"), "\nTexture Not Found : tile.bmp\n",
         "Failed to open DIB file tile.bmp.\n"},
        {"no warppanel.bmp", missing("warppanel.bmp"), "\nTexture Not Found : warppanel.bmp\n",
         "Failed to open DIB file warppanel.bmp.\n"},
        {"no env.bmp", missing("env.bmp"), "\nTexture Not Found : env.bmp\n",
         "Failed to open DIB file env.bmp.\n"},
        {"no font.bmp", missing("font.bmp"), "\nTexture Not Found : font.bmp\n",
         "Failed to open DIB file font.bmp.\n"},
        {"warppanel.bmp with a 108-byte header",
         [](auto& d) {
             writeFileBytes(d.file("warppanel.bmp"), bmpWithHeaderSize(108));
             blockFilesAfter(d, "warppanel.bmp");
         },
         "\nTexture Not Found : warppanel.bmp\n", "Unknown DIB file format.\n"},
        {"no font.txt", missing("font.txt"), "\nERROR OPENING FONT DEF\nERROR initialising font.",
         ""},
        {"malformed font.txt",
         [](auto& d) {
             support::writeFile(d.file("font.txt"), "a 0 0 16 16 12\nb 1 2 3 4\n");
             blockFilesAfter(d, "font.txt");
         },
         "\nERROR PARSING FONT DEF\nERROR initialising font.", ""},
        {"no vyx.raw", missing("vyx.raw"), "\nERROR opening logo model file", ""},
        {"no vyxfatten.raw", missing("vyxfatten.raw"), "\nERROR opening logo model file 2", ""},
        // Only regular files are data; nothing waits for a FIFO's writer.
        {"zove.ogg a FIFO", unusable("zove.ogg", support::makeFifo), "\nERROR opening ogg file", "",
         SHUTDOWN_ONLY, false},
        {"tile.bmp a folder", unusable("tile.bmp", support::makeFolder),
         "\nTexture Not Found : tile.bmp\n", "Failed to open DIB file tile.bmp.\n"},
        {"font.bmp a FIFO", unusable("font.bmp", support::makeFifo),
         "\nTexture Not Found : font.bmp\n", "Failed to open DIB file font.bmp.\n"},
        {"font.txt a folder", unusable("font.txt", support::makeFolder),
         "\nERROR OPENING FONT DEF\nERROR initialising font.", ""},
        {"font.txt unreadable", unusable("font.txt", support::makeUnreadable),
         "\nERROR OPENING FONT DEF\nERROR initialising font.", ""},
        {"vyx.raw a FIFO", unusable("vyx.raw", support::makeFifo),
         "\nERROR opening logo model file", ""},
        {"vyxfatten.raw unreadable", unusable("vyxfatten.raw", support::makeUnreadable),
         "\nERROR opening logo model file 2", ""},
        // 1,080 bytes (the headers, 256 colours and the end-of-bitmap marker)
        // claiming 16384 x 16384 pixels, 2 GiB with the texture, are refused
        // before anything is allocated for them.
        {"env.bmp a run-length bomb",
         [](auto& d) {
             BmpFile bomb{.width = 16384,
                          .height = 16384,
                          .bitCount = 8,
                          .compression = 1,
                          .palette = std::vector<BmpColour>(256),
                          .pixelData = {0, 1}};
             writeFileBytes(d.file("env.bmp"), buildBmp(bomb));
             blockFilesAfter(d, "env.bmp");
         },
         "\nTexture Not Found : env.bmp\n", "Image file conversion error.\n"},
    };
    return cases;
}

class Startup : public ::testing::TestWithParam<size_t> {
protected:
    static void SetUpTestSuite() { xvfb = new support::Xvfb(); }
    static void TearDownTestSuite() { delete xvfb; }
    static support::Xvfb* xvfb;
};
support::Xvfb* Startup::xvfb = nullptr;

TEST_P(Startup, PrintsItsMessageAndExitsWithZero) {
    const StartupCase& c = startupCases()[GetParam()];
    support::TempDir dir;
    support::copyShowData(dir.path());
    support::writeTestOgg(dir.file("zove.ogg"), 1.0);
    c.prepare(dir);
    std::map<std::string, std::string> env =
        support::showEnvironment(xvfb->display(), dir.file("audio.raw"));
    if (!c.needsDisplay) {
        // Without a display any attempt at a window would fail loudly.
        env["DISPLAY"] = ":65000";
    }
    for (const auto& [name, value] : c.extraEnv) {
        env[name] = value;
    }
    env.merge(support::callLogEnvironment(dir.file("calls.log")));
    const support::ProcessResult result = support::runProcess({VYX_BINARY}, dir.path(), env, 60.0);
    EXPECT_TRUE(result.exited) << c.name << (result.timedOut ? ": a later file was opened" : "");
    EXPECT_EQ(result.status, 0) << c.name;
    // The show's own message stands alone on its stream; without its music
    // the show says where it looked too, on standard error.
    const std::string hint = "\nvyx: no readable zove.ogg in " + dir.path() +
                             "; --data DIR names the folder of the show's data files\n";
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(support::withoutDiskNotice(result.err),
              std::string(c.out) == "\nERROR opening ogg file" ? c.err + hint : c.err)
        << c.name;
    if (c.callLog != nullptr) {
        EXPECT_EQ(support::readFile(dir.file("calls.log")), c.callLog) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFailure, Startup, ::testing::Range(size_t(0), startupCases().size()));

TEST(StartupWithoutVideo, SdlFailureNamesSdlsReason) {
    support::TempDir dir;
    support::copyShowData(dir.path());
    support::writeTestOgg(dir.file("zove.ogg"), 1.0);
    std::map<std::string, std::string> env =
        support::showEnvironment(":65000", dir.file("audio.raw"));
    const support::ProcessResult result = support::runProcess({VYX_BINARY}, dir.path(), env, 60.0);
    EXPECT_EQ(result.status, 0);
    const std::string start = "\nERROR initialising SDL! (";
    ASSERT_GE(result.out.size(), start.size() + 2);
    EXPECT_EQ(result.out.substr(0, start.size()), start);
    EXPECT_EQ(result.out.substr(result.out.size() - 2), ")\n");
}

} // namespace
