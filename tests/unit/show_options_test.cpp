// vyx's command line: no arguments is the show as it always was; each good
// command line gives its screen, each mistake its exact message.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(ShowOptions, NoArgumentsAreTheFullScreenModeSwitchAt1024x768) {
    const ParsedShowOptions parsed = parseShowOptions({});
    // An empty error is the sign that the command line was good. ASSERT ends the test here, so the
    // options of a failed parse are never compared.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.start.screen.mode, DisplayMode::MODE_SWITCH);
    EXPECT_EQ(parsed.options.start.screen.width, 1024);
    EXPECT_EQ(parsed.options.start.screen.height, 768);
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.version);
    // An empty folder name is what is left when --data is not given.
    EXPECT_EQ(parsed.options.dataDir, "");
}

// A bare --window takes the same 1024x768 as no arguments, and 320x240 is the smallest size
// accepted, the other side of the limit that the mistakes below probe with 319x240 and 320x239.
// When --window is repeated the last one wins outright: after --window=800x600 a bare --window
// goes back to 1024x768 rather than keeping 800x600. --desktop carries no size, so its width and
// height read 0, and repeating it is no conflict.
TEST(ShowOptions, EachGoodCommandLineGivesItsScreen) {
    const struct {
        Args args;
        DisplayMode mode;
        int width;
        int height;
    } cases[] = {
        {{"--window"}, DisplayMode::WINDOW, 1024, 768},
        {{"--window=640x480"}, DisplayMode::WINDOW, 640, 480},
        {{"--window=320x240"}, DisplayMode::WINDOW, 320, 240},
        {{"--window=1921x1079"}, DisplayMode::WINDOW, 1921, 1079},
        {{"--window=800x600", "--window=1280x720"}, DisplayMode::WINDOW, 1280, 720},
        {{"--window=800x600", "--window"}, DisplayMode::WINDOW, 1024, 768},
        {{"--desktop"}, DisplayMode::DESKTOP, 0, 0},
        {{"--desktop", "--desktop"}, DisplayMode::DESKTOP, 0, 0},
    };
    for (const auto& c : cases) {
        const ParsedShowOptions parsed = parseShowOptions(c.args);
        // The arguments as text go into each message, since the line number of a failure is the
        // same for every row.
        const std::string args = ::testing::PrintToString(c.args);
        ASSERT_EQ(parsed.error, "") << args;
        EXPECT_EQ(parsed.options.start.screen.mode, c.mode) << args;
        EXPECT_EQ(parsed.options.start.screen.width, c.width) << args;
        EXPECT_EQ(parsed.options.start.screen.height, c.height) << args;
    }
}

// --version does not end the parsing: the -h after it is still read and sets the same flag as
// --help, and the window asked for first is kept.
TEST(ShowOptions, HelpAndVersionAreFlagsBesideTheScreen) {
    const ParsedShowOptions parsed = parseShowOptions({"--window=800x600", "--version", "-h"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.help);
    EXPECT_TRUE(parsed.options.version);
    EXPECT_EQ(parsed.options.start.screen.mode, DisplayMode::WINDOW);
    EXPECT_TRUE(parseShowOptions({"--help"}).options.help);
}

// --data takes its folder either as the next word or after '=', unlike --window, which takes a
// size only after '='. Here /srv/a has to be consumed as a value, or it would be refused as an
// unexpected argument.
TEST(ShowOptions, DataNamesTheFolderBesideTheScreenTheLastOneCounting) {
    const ParsedShowOptions parsed =
        parseShowOptions({"--data", "/srv/a", "--desktop", "--data=../b"});
    ASSERT_EQ(parsed.error, "");
    // The relative name comes back as it was written, not made absolute.
    EXPECT_EQ(parsed.options.dataDir, "../b");
    EXPECT_EQ(parsed.options.start.screen.mode, DisplayMode::DESKTOP);
}

// The messages are compared whole, so a change of wording has to be made here too. A size that
// can't be read, such as one with a capital X, a sign, a fraction or a number too large for a
// 32-bit int, gets the message about the form; one that reads well but is too small on either side
// gets the one about 320x240. Of two options that conflict, the later is named first, and a --help
// further on does not excuse an unknown option.
TEST(ShowOptions, EachMistakeIsNamedWithTheWordItCouldNotUse) {
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--"}, "unknown option '--'"},
        {{"zove.ogg"}, "unexpected argument 'zove.ogg'"},
        {{"--window", "640x480"},
         "unexpected argument '640x480': a value of --window follows '=', as in "
         "--window=640x480"},
        {{"--window="}, "--window needs a size WIDTHxHEIGHT such as 1280x720, not ''"},
        {{"--window=640"}, "--window needs a size WIDTHxHEIGHT such as 1280x720, not '640'"},
        {{"--window=640X480"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '640X480'"},
        {{"--window=640x480x2"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '640x480x2'"},
        {{"--window=x480"}, "--window needs a size WIDTHxHEIGHT such as 1280x720, not 'x480'"},
        {{"--window=-640x480"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '-640x480'"},
        {{"--window=640.5x480"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '640.5x480'"},
        {{"--window=99999999999x480"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '99999999999x480'"},
        {{"--window=640x99999999999"},
         "--window needs a size WIDTHxHEIGHT such as 1280x720, not '640x99999999999'"},
        {{"--window=319x240"}, "--window needs a size of at least 320x240, not '319x240'"},
        {{"--window=320x239"}, "--window needs a size of at least 320x240, not '320x239'"},
        {{"--desktop=yes"}, "--desktop takes no value"},
        {{"--help=all"}, "--help takes no value"},
        {{"--window", "--desktop"}, "--desktop can't be used with --window"},
        {{"--desktop", "--window=800x600"}, "--window can't be used with --desktop"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--data"}, "--data needs a value"},
        {{"--data="}, "--data needs a folder"},
    };
    // EXPECT rather than ASSERT, so one wrong message does not keep the rows after it from being
    // tried.
    for (const auto& c : cases) {
        EXPECT_EQ(parseShowOptions(c.args).error, c.message)
            << "arguments: " << ::testing::PrintToString(c.args);
    }
}

TEST(ShowOptions, HelpNamesEveryOptionAndVersionIsOneLine) {
    const std::string help = showHelpText("");
    const std::vector<std::string> names = showOptionNames();
    // These fixed names guard the loop below, which would pass without checking anything if the
    // list of names came back empty. An alias such as -h counts as a name of its own.
    for (const char* option : {"--window", "--render-scale", "--data", "-h", "--version"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), option), names.end()) << option;
    }
    // Every name that parses, so that an option added without its help line shows here.
    for (const std::string& option : names) {
        // As a word of its own, with its value or alias after it.
        const bool named = help.find("  " + option + " ") != std::string::npos ||
                           help.find("  " + option + "[") != std::string::npos ||
                           help.find("  " + option + ",") != std::string::npos ||
                           help.find(", " + option + " ") != std::string::npos;
        EXPECT_TRUE(named) << option << " has no line in the help";
        // An option that needs a value still fails when given alone, as --data does with \"needs a
        // value\", so only the unknown option message is ruled out, not every error.
        EXPECT_EQ(parseShowOptions({option}).error.find("unknown option"), std::string::npos)
            << option;
    }
    for (const std::string program : {"vyx", "vyx-capture"}) {
        const std::string version = versionText(program);
        // rfind from position 0 can match only at the very start, and the space keeps a text
        // beginning with vyx-capture from passing for vyx.
        EXPECT_EQ(version.rfind(program + " ", 0), 0u) << version;
        // The first line break must be the last character, which rules out both a second line and
        // a missing break at the end.
        EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
    }
}

// The options' part of --help from a table: each option with its value's
// name (in brackets when it may be left out) and its alias, its text from
// the column on, wrapped before the 80th column, and on a line of its own
// after names that reach the column.
TEST(ShowOptions, OptionsHelpListsEachOptionWithItsValueAndWrapsItsText) {
    // The handlers do nothing, because the table is only printed and listed here, never parsed
    // with.
    const OptionRule flag = flagOption([] {});
    const OptionRule value = valueOption([](const std::string&) { return std::string(); });
    const OptionTable table = {
        {"--size", "", "WxH", "a size", value},
        {"--window", "", "WxH", "a window", {OptionValue::OPTIONAL, flag.apply}},
        {"--help", "-h", "", "this text", flag},
        {"--a-very-long-option", "", "VALUE", "goes below", value},
        {"--wrap", "", "",
         "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
         "fifteen sixteen seventeen",
         flag},
    };
    const std::string indent(16, ' ');
    // With the column at 16, \"  --size WxH\" is 12 characters and gets 4 spaces, while \"
    // --window[=WxH]\" is exactly 16, leaving no gap, so its text goes below. The first line of
    // --wrap ends at 78 characters; \"thirteen\" would take it to 87.
    EXPECT_EQ(optionsHelp(table, 16),
              "  --size WxH    a size\n"
              "  --window[=WxH]\n" + indent + "a window\n"
              "  --help, -h    this text\n"
              "  --a-very-long-option VALUE\n" + indent + "goes below\n"
              "  --wrap        one two three four five six seven eight nine ten eleven twelve\n" +
                  indent + "thirteen fourteen fifteen sixteen seventeen\n");
    // The names keep the table's order, each alias straight after its option, and an empty alias
    // adds no entry.
    EXPECT_EQ(optionNames(table),
              (std::vector<std::string>{"--size", "--window", "--help", "-h",
                                        "--a-very-long-option", "--wrap"}));
}

// The rule for the data folder, in the words vyx-capture's help uses too,
// naming the installed data or saying there are none.
TEST(ShowOptions, HelpGivesTheDataFolderRuleAndTheInstalledFolder) {
    // The line breaks are part of what is looked for, so wrapping the rule differently fails this
    // test. It stops at the bracket, where the two endings differ: an empty folder gives \"none
    // here\", any other is shown as given.
    const std::string rule =
        "The data files are read from the folder --data names; without it, from the\n"
        "working folder when it holds zove.ogg, otherwise from the data installed\n"
        "with the program (";
    EXPECT_NE(showHelpText("").find(rule + "none here).\n"), std::string::npos);
    EXPECT_NE(showHelpText("/usr/share/games/vyx").find(rule + "/usr/share/games/vyx).\n"),
              std::string::npos);
}

} // namespace
