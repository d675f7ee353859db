// vyx-capture's command line: what each option sets, the message each kind of
// mistake gives, and how times and file names map to frames and paths.
#include "capture/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CaptureOptions, NoArgumentsGiveTheDefaults) {
    const ParsedOptions parsed = parseOptions({});
    // The error is asserted first because the field checks mean little after a failed parse. An
    // empty command line parses here; having nothing to write is judged separately, by
    // missingOutputMessage.
    ASSERT_EQ(parsed.error, "");
    const CaptureOptions& options = parsed.options;
    EXPECT_EQ(options.dataDir, "");
    EXPECT_EQ(options.outDir, ".");
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_EQ(options.supersample, 1);
    EXPECT_EQ(options.samples, 1);
    EXPECT_EQ(options.crf, 18);
    EXPECT_EQ(options.preset, "veryfast");
    EXPECT_EQ(options.pngEvery, 0);
    EXPECT_TRUE(options.pngTimes.empty());
    EXPECT_EQ(options.wavFile, "");
    EXPECT_EQ(options.mp4File, "");
    EXPECT_EQ(options.traceFile, "");
    EXPECT_EQ(options.timingsFile, "");
    // Only the sign is checked. The parser refuses negative times and frame counts below 1, so a
    // negative value cannot come from the command line and can stand for "not given".
    EXPECT_LT(options.escapeAt, 0.0);
    EXPECT_LT(options.frameLimit, 0);
    EXPECT_FALSE(options.gpu);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

TEST(CaptureOptions, EveryOptionSetsItsField) {
    // The list mixes both spellings, "--data d" and "--out=o". Neither --help nor --gpu ends the
    // parse: --timings and --size come after --help and must still be stored.
    const ParsedOptions parsed = parseOptions(
        {"--data",      "d",        "--out=o",     "--fps",           "30",
         "--png-every", "5",        "--png-times", "10,40.5,0",       "--wav",
         "a.wav",       "--mp4",    "/abs/v.mp4",  "--trace=t.jsonl", "--escape-at",
         "2.5",         "--frames", "100",         "--gpu",           "--help",
         "--timings",   "s.tsv",    "--size",      "1920x1080",       "--supersample=3",
         "--samples",   "4",        "--crf=0",     "--preset",        "slow",
         "--version"});
    ASSERT_EQ(parsed.error, "");
    const CaptureOptions& options = parsed.options;
    EXPECT_EQ(options.dataDir, "d");
    EXPECT_EQ(options.outDir, "o");
    EXPECT_EQ(options.fps, 30);
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_EQ(options.supersample, 3);
    EXPECT_EQ(options.samples, 4);
    EXPECT_EQ(options.crf, 0);
    EXPECT_EQ(options.preset, "slow");
    EXPECT_EQ(options.pngEvery, 5);
    // The times keep the order in which they were typed; the 0 at the end is neither sorted to the
    // front nor dropped.
    EXPECT_EQ(options.pngTimes, (std::vector<double>{10.0, 40.5, 0.0}));
    EXPECT_EQ(options.wavFile, "a.wav");
    // The file name is stored as written. Joining it to the output folder is left to outputPath.
    EXPECT_EQ(options.mp4File, "/abs/v.mp4");
    EXPECT_EQ(options.traceFile, "t.jsonl");
    EXPECT_EQ(options.timingsFile, "s.tsv");
    EXPECT_EQ(options.escapeAt, 2.5);
    EXPECT_EQ(options.frameLimit, 100);
    EXPECT_TRUE(options.gpu);
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.version);
}

TEST(CaptureOptions, SmoothIsFourSamplesAPixelAsAnyLaterSamplesReplace) {
    EXPECT_EQ(parseOptions({"--smooth"}).options.samples, 4);
    // --smooth writes the same field as --samples, so whichever comes last decides: 1 then smooth
    // gives 4, smooth then 1 gives 1.
    EXPECT_EQ(parseOptions({"--samples", "1", "--smooth"}).options.samples, 4);
    EXPECT_EQ(parseOptions({"--smooth", "--samples", "1"}).options.samples, 1);
}

TEST(CaptureOptions, ALaterRepeatReplacesTheEarlierValue) {
    const ParsedOptions parsed = parseOptions({"--fps", "30", "--fps", "25"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.fps, 25);
}

TEST(CaptureOptions, TheRunScriptsInvocationParses) {
    const ParsedOptions parsed =
        parseOptions({"--data", "/r/data", "--out", "/r/out", "--mp4", "vyx.mp4", "--png-times",
                      "10,40,70,120,180,240", "--wav", "vyx.wav"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.pngTimes.size(), 6u);
    // A relative name from the parsed options is joined to --out here, which checks that the two
    // functions work together on one invocation.
    EXPECT_EQ(outputPath(parsed.options.outDir, parsed.options.mp4File), "/r/out/vyx.mp4");
}

// One command line and the complete message it must give. Two tests share it, and both compare the
// whole text, so any change of wording in the parser has to be repeated in their tables.
struct BadInvocation {
    Args args;
    std::string message;
};

TEST(CaptureOptions, EachMistakeIsNamedWithTheWordItCouldNotUse) {
    // An absent value and an empty one are different mistakes: "--fps" alone needs a value, while
    // "--fps=" has one, '', that is not a number. A word after an option is taken as its value
    // even with a leading dash, so '-3' is a bad count and not an unknown option. In a list only
    // the faulty item is quoted: "10,x,20" names 'x'. Sizes are checked for form, then evenness,
    // then range, with 14x16 and 16x16386 even so that they reach the last check.
    const std::vector<BadInvocation> cases = {
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"-x"}, "unknown option '-x'"},
        {{"show.ogg"}, "unexpected argument 'show.ogg'"},
        {{"--fps"}, "--fps needs a value"},
        {{"--wav"}, "--wav needs a value"},
        {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000, not '0'"},
        {{"--fps", "1001"}, "--fps needs a whole number from 1 to 1000, not '1001'"},
        {{"--fps", "29.97"}, "--fps needs a whole number from 1 to 1000, not '29.97'"},
        {{"--fps="}, "--fps needs a whole number from 1 to 1000, not ''"},
        {{"--png-every", "0"}, "--png-every needs a whole number of frames, 1 or more, not '0'"},
        {{"--png-every", "-3"}, "--png-every needs a whole number of frames, 1 or more, not '-3'"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, 1 or more, not 'ten'"},
        {{"--frames", "99999999999999999999"},
         "--frames needs a whole number of frames, 1 or more, not '99999999999999999999'"},
        {{"--png-times", "10,x,20"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not 'x'"},
        {{"--png-times", "10,,20"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not ''"},
        {{"--png-times", "-1"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not '-1'"},
        {{"--png-times", "inf"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not 'inf'"},
        {{"--escape-at", "soon"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not 'soon'"},
        {{"--escape-at", "-0.5"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '-0.5'"},
        // A day is the most; 1e300 s would overflow the frame number.
        {{"--png-times", "10,86400.5"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not '86400.5'"},
        {{"--png-times", "1e300"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not '1e300'"},
        {{"--escape-at", "86401"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '86401'"},
        {{"--escape-at", "nan"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not 'nan'"},
        {{"--size", "1920"}, "--size needs a size WIDTHxHEIGHT such as 1920x1080, not '1920'"},
        {{"--size", "1920x"}, "--size needs a size WIDTHxHEIGHT such as 1920x1080, not '1920x'"},
        {{"--size", "-2x4"}, "--size needs a size WIDTHxHEIGHT such as 1920x1080, not '-2x4'"},
        {{"--size", "1920X1080"},
         "--size needs a size WIDTHxHEIGHT such as 1920x1080, not '1920X1080'"},
        {{"--size=1023x768"},
         "--size needs an even width and height (the video's colour format halves them), "
         "not '1023x768'"},
        {{"--size", "1024x767"},
         "--size needs an even width and height (the video's colour format halves them), "
         "not '1024x767'"},
        {{"--size", "14x16"}, "--size needs a size from 16x16 to 16384x16384, not '14x16'"},
        {{"--size", "16x16386"}, "--size needs a size from 16x16 to 16384x16384, not '16x16386'"},
        {{"--supersample", "0"}, "--supersample needs a whole number from 1 to 4, not '0'"},
        {{"--supersample", "5"}, "--supersample needs a whole number from 1 to 4, not '5'"},
        {{"--supersample", "2.5"}, "--supersample needs a whole number from 1 to 4, not '2.5'"},
        {{"--samples", "0"}, "--samples needs a whole number from 1 to 64, not '0'"},
        {{"--samples", "65"}, "--samples needs a whole number from 1 to 64, not '65'"},
        {{"--crf", "-1"}, "--crf needs a whole number from 0 to 51, not '-1'"},
        {{"--crf", "52"}, "--crf needs a whole number from 0 to 51, not '52'"},
        {{"--crf", "18.5"}, "--crf needs a whole number from 0 to 51, not '18.5'"},
        {{"--preset", "Slow"},
         "--preset needs one of x264's presets (ultrafast, superfast, veryfast, faster, fast, "
         "medium, slow, slower, veryslow, placebo), not 'Slow'"},
        {{"--preset="},
         "--preset needs one of x264's presets (ultrafast, superfast, veryfast, faster, fast, "
         "medium, slow, slower, veryslow, placebo), not ''"},
        {{"--wav="}, "--wav needs a file name"},
        {{"--timings"}, "--timings needs a value"},
        {{"--out", ""}, "--out needs a folder"},
        {{"--data="}, "--data needs a folder"},
    };
    for (const BadInvocation& bad : cases) {
        const ParsedOptions parsed = parseOptions(bad.args);
        // EXPECT lets the remaining cases run after a failure, and the printed arguments tell
        // which row failed.
        EXPECT_EQ(parsed.error, bad.message) << "arguments: " << ::testing::PrintToString(bad.args);
    }
}

TEST(CaptureOptions, SizesFrom16x16To16384x16384AreAccepted) {
    const struct {
        std::string size;
        // Both limits are inclusive, and width and height need not be near each other. Size and
        // supersampling are limited separately, so 16384 with a factor of 4 is accepted although
        // the product is 65536.
        int width, height;
    } cases[] = {{"16x16", 16, 16}, {"16384x16384", 16384, 16384}, {"640x16", 640, 16}};
    for (const auto& entry : cases) {
        const ParsedOptions parsed = parseOptions({"--size", entry.size, "--supersample", "4"});
        ASSERT_EQ(parsed.error, "") << entry.size;
        EXPECT_EQ(parsed.options.width, entry.width) << entry.size;
        EXPECT_EQ(parsed.options.height, entry.height) << entry.size;
        EXPECT_EQ(parsed.options.supersample, 4);
    }
}

TEST(CaptureOptions, EveryCrfOfX264sScaleAndEveryPresetIsAccepted) {
    // These are the two ends of the range; the neighbours -1 and 52 are refused in the table of
    // mistakes.
    for (const char* crf : {"0", "51"}) {
        const ParsedOptions parsed = parseOptions({"--crf", crf});
        ASSERT_EQ(parsed.error, "") << crf;
        EXPECT_EQ(parsed.options.crf, std::stoi(crf));
    }
    // These are the ten names the error message lists, all in lower case. Matching is
    // case-sensitive, as the refusal of "Slow" shows, so a preset added to the parser belongs in
    // this list and in the message.
    for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium",
                               "slow", "slower", "veryslow", "placebo"}) {
        const ParsedOptions parsed = parseOptions({"--preset", preset});
        ASSERT_EQ(parsed.error, "") << preset;
        EXPECT_EQ(parsed.options.preset, preset);
    }
}

TEST(CaptureOptions, ADayIsTheLatestTimeAccepted) {
    // The limit is inclusive and the same for a list and a single time; 86400.5 and 86401 are
    // refused elsewhere.
    const ParsedOptions parsed = parseOptions({"--png-times", "86400", "--escape-at", "86400"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.pngTimes, std::vector<double>{86400.0});
    EXPECT_EQ(parsed.options.escapeAt, 86400.0);
    // The longest time at the highest frame rate gives the largest frame number a time option can
    // lead to: 86400 * 1000 = 86,400,000.
    EXPECT_EQ(firstFrameAtOrAfter(86400.0, 1000), 86400000);
}

// Each written time, with its seconds and its frames at 60 a second worked out by hand.
TEST(CaptureOptions, EveryTimeIsSecondsOrMinutesAndSeconds) {
    // The part before the colon counts 60 seconds each and has no limit of 59: 3:20 is 3 * 60 + 20
    // = 200 s, or 12000 frames, and 1440:00 is a whole day. Leading zeros and fractions of a
    // second are allowed.
    const struct {
        std::string text;
        double seconds;
        int64_t frames;
    } cases[] = {
        {"200", 200.0, 12000},         {"12.5", 12.5, 750},        {"3:20", 200.0, 12000},
        {"3:20.5", 200.5, 12030},      {"03:20", 200.0, 12000},    {"0:05", 5.0, 300},
        {"0:00.25", 0.25, 15},         {"4:18.35", 258.35, 15501}, // the show's length
        {"1440:00", 86400.0, 5184000},                             // a day, the most
    };
    for (const auto& entry : cases) {
        const ParsedOptions parsed =
            parseOptions({"--png-times", "1," + entry.text, "--escape-at", entry.text, "--start",
                          entry.text, "--duration", entry.text});
        ASSERT_EQ(parsed.error, "") << entry.text;
        ASSERT_EQ(parsed.options.pngTimes.size(), 2u) << entry.text;
        EXPECT_DOUBLE_EQ(parsed.options.pngTimes[1], entry.seconds) << entry.text;
        EXPECT_DOUBLE_EQ(parsed.options.escapeAt, entry.seconds) << entry.text;
        EXPECT_DOUBLE_EQ(parsed.options.startSeconds, entry.seconds) << entry.text;
        EXPECT_DOUBLE_EQ(parsed.options.durationSeconds, entry.seconds) << entry.text;
        // --duration also sets the frame limit, at the default 60 frames a second. The count must
        // be exact even where the seconds have no exact binary form: 258.35 * 60 must give 15501,
        // not a neighbour.
        EXPECT_EQ(parsed.options.frameLimit, entry.frames) << entry.text;
    }
}

TEST(CaptureOptions, ATimeWrittenWrongIsNamedByItsOption) {
    // With a colon the seconds must be two digits below 60, so 3:60 is refused rather than read as
    // 4:00, and a second colon for hours is not understood. A duration must also be more than 0,
    // unlike a screenshot time, for which 0 is valid. The limit applies to the total, so 1440:00.5
    // fails by half a second.
    const std::vector<BadInvocation> cases = {
        // Seconds in two digits below 60, as a clock shows them.
        {{"--png-times", "10,3:5"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not '3:5'"},
        {{"--escape-at", "3:60"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '3:60'"},
        {{"--start", "1:02:03"},
         "--start needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '1:02:03'"},
        {{"--start", "3:"},
         "--start needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '3:'"},
        {{"--escape-at", ":20"},
         "--escape-at needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not ':20'"},
        {{"--png-times", "-1:00"},
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), separated by commas, not '-1:00'"},
        {{"--start", "1440:00.5"},
         "--start needs a time of the show up to a day, in seconds (200) or minutes and "
         "seconds (3:20), not '1440:00.5'"},
        {{"--duration", "0:00"},
         "--duration needs a length of show time, more than 0 and up to a day, in seconds "
         "(200) or minutes and seconds (3:20), not '0:00'"},
        {{"--duration", "0"},
         "--duration needs a length of show time, more than 0 and up to a day, in seconds "
         "(200) or minutes and seconds (3:20), not '0'"},
        {{"--duration", "1440:01"},
         "--duration needs a length of show time, more than 0 and up to a day, in seconds "
         "(200) or minutes and seconds (3:20), not '1440:01'"},
        {{"--duration", "1:30s"},
         "--duration needs a length of show time, more than 0 and up to a day, in seconds "
         "(200) or minutes and seconds (3:20), not '1:30s'"},
    };
    for (const BadInvocation& bad : cases) {
        EXPECT_EQ(parseOptions(bad.args).error, bad.message)
            << "arguments: " << ::testing::PrintToString(bad.args);
    }
}

TEST(CaptureOptions, OptionsWithoutAnOutputAreRefusedNamingTheOutputOptions) {
    // The same text is expected for an empty command line and for one full of settings, since
    // folders, frame rate, limits and --gpu produce no file by themselves.
    const std::string none =
        "nothing to write: give --wav, --mp4, --trace, --chapters, --timings, --png-every or --png-times";
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {{}, none},
        {{"--data", "d", "--out", "o", "--fps", "30", "--escape-at", "5", "--frames", "9", "--gpu"},
         none},
        {{"--wav", "a.wav"}, ""},
        {{"--mp4", "v.mp4"}, ""},
        {{"--trace", "t.jsonl"}, ""},
        {{"--timings", "t.tsv"}, ""},
        {{"--png-every", "10"}, ""},
        {{"--png-times", "1.5"}, ""},
    };
    for (const auto& entry : cases) {
        const ParsedOptions parsed = parseOptions(entry.args);
        // Parsing must succeed even where there is nothing to write. The two checks are separate,
        // so a caller has to make both.
        ASSERT_EQ(parsed.error, "") << ::testing::PrintToString(entry.args);
        // An empty message means that at least one output was requested; each single-option row
        // shows that its option is enough alone.
        EXPECT_EQ(missingOutputMessage(parsed.options), entry.message)
            << ::testing::PrintToString(entry.args);
    }
}

TEST(CaptureOptions, HelpNamesEveryOption) {
    const std::string help = helpText("");
    // The names come from the code under test and not from a copy, so the loop below follows the
    // parser's own list.
    const std::vector<std::string> names = captureOptionNames();
    // Every name that parses, so that an option added without its help line shows here.
    for (const char* option :
         {"--data", "--size", "--supersample", "--wav", "--timings", "-h", "--version"}) {
        // This guards the loop that follows: if the list were empty or lacked common names, the
        // loop would check little and still pass.
        EXPECT_NE(std::find(names.begin(), names.end(), option), names.end()) << option;
    }
    for (const std::string& option : names) {
        // As a word of its own: "--png-times" must not pass for "--png-time".
        const bool named = help.find(" " + option + " ") != std::string::npos ||
                           help.find(" " + option + ",") != std::string::npos;
        EXPECT_TRUE(named) << option << " has no line in the help";
        // The option is given without a value, so an error such as "needs a value" is expected for
        // many and accepted. Only "unknown option" would show a listed name that the parser does
        // not handle.
        EXPECT_EQ(parseOptions({option}).error.find("unknown option"), std::string::npos)
            << option;
    }
    EXPECT_NE(help.find("not bit-exact"), std::string::npos) << "--gpu's frames differ";
}

TEST(CaptureOptions, RelativeFilesLandInTheOutputFolderAbsoluteOnesStay) {
    // A leading slash decides. Other names go below the folder with their own subfolders kept, so
    // sub/a.wav becomes /o/sub/a.wav.
    EXPECT_EQ(outputPath("/o", "a.wav"), "/o/a.wav");
    EXPECT_EQ(outputPath("/o", "sub/a.wav"), "/o/sub/a.wav");
    EXPECT_EQ(outputPath("/o", "/elsewhere/a.wav"), "/elsewhere/a.wav");
}

TEST(CaptureOptions, ATimeMapsToTheFirstFrameStartingAtOrAfterItToTheMillisecond) {
    // A time between two frames goes to the later one: 2.51 s at 24 fps is frame 60.24 and gives
    // 61. At 60 fps half a millisecond is 0.03 of a frame, so 228.467 s, at 13708.02, still counts
    // as 13708, whereas rounding up alone would give 13709. 228.4672 s is 0.53 ms past that
    // frame's start and does move on.
    const struct {
        double seconds;
        int fps;
        int64_t frame;
    } cases[] = {
        {0.0, 60, 0},  {10.0, 60, 600},     {0.1, 60, 6}, // 0.1 * 60 is a hair above 6
        {0.01, 60, 1}, {1.0 / 3.0, 30, 10}, {2.5, 24, 60}, {2.51, 24, 61},
        // Rounded to the millisecond, as a screenshot's name gives it: frame
        // 13708 starts at 13708 / 60 = 228.46667 s, frame 1 at 0.01667 s.
        {228.467, 60, 13708}, {0.017, 60, 1},
        // More than half a millisecond past a frame's start is the next frame.
        {228.4672, 60, 13709}, {0.0172, 60, 2},
    };
    for (const auto& entry : cases) {
        // The frame number is compared exactly, and time and rate are printed because several rows
        // share one rate.
        EXPECT_EQ(firstFrameAtOrAfter(entry.seconds, entry.fps), entry.frame)
            << entry.seconds << " s at " << entry.fps << " fps";
    }
}

} // namespace
