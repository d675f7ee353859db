// The command line of both programs: a toolkit of option tables that vyx and
// vyx-capture read their arguments with, the time and size parsing they
// share, the rule both follow to find the show's data, and vyx's own options.
// Used by the two programs only.
#pragma once

#include "player/player.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command line, read the same way by vyx and vyx-capture: a table of
// options; "--name value" or "--name=value" for an option that needs a value,
// only "--name=value" for one whose value may be left out; a later repeat of
// an option replaces the earlier one; and one message for the first mistake,
// naming the option and the word it could not use. The same table writes
// the options' part of --help, so that no option goes without its line and
// no limit is written twice.
enum class OptionValue { NONE, OPTIONAL, REQUIRED };
struct OptionRule {
    OptionValue value = OptionValue::NONE;
    // Takes the option's value (empty when none was given); returns "", or
    // what is wrong with the value, which the message puts after the name.
    std::function<std::string(const std::optional<std::string>& value)> apply;
};
struct Option {
    std::string name;      // "--volume"
    std::string alias;     // another name for the same option ("-h"); "" none
    std::string valueName; // what --help calls its value ("N", "FILE"); "" for none
    std::string help;      // what it does, in --help's words, limits and defaults included
    OptionRule rule;
};
using OptionTable = std::vector<Option>;
// An option without a value, which runs `set`.
OptionRule flagOption(std::function<void()> set);
// An option that needs a value, given to `set` as it was written.
OptionRule valueOption(std::function<std::string(const std::string& value)> set);
// Applies each argument's rule in order; returns the first mistake's message,
// or "" when every argument was used.
std::string applyOptions(const std::vector<std::string>& args, const OptionTable& table);
// The table's options as --help lists them, in the table's order: each with
// its alias and its value's name, then what it does, wrapped to 79 columns
// from `column` on (on the next line when the names reach that far).
std::string optionsHelp(const OptionTable& table, size_t column);
// Every name and alias of the table's options.
std::vector<std::string> optionNames(const OptionTable& table);
// "from LOW to HIGH", as messages and --help give a range of whole numbers.
std::string rangeText(int64_t low, int64_t high);

// `text` as a whole number, every character of it; false for anything else.
bool parseWholeNumber(const std::string& text, int64_t& value);
// `text` as a plain decimal number ("12", "0.5", "12."), every character of
// it: digits with at most one point, no sign, no exponent; false for anything else.
bool parseDecimal(const std::string& text, double& value);
// `text` as WIDTHxHEIGHT, two whole numbers of 1 or more; false for anything else.
bool parseSize(const std::string& text, int& width, int& height);
// `text` in single quotes, the way messages show a word they could not use.
std::string quoted(const std::string& text);
// `text` as a time of the show: seconds ("200", "12.5") or minutes and
// seconds ("3:20", "3:20.5"), 0 or more; false for anything else.
bool parseShowTime(const std::string& text, double& seconds);

// What vyx's command line asks for.
struct ShowOptions {
    ShowStart start;
    std::string dataDir; // --data: the folder to read the data files from; "" for the default
    std::string screenshotDir; // --screenshot-dir: where screenshots go; "" the working folder
    bool chapters = false; // --chapters: list the show's scenes and end
    bool help = false;
    bool version = false;
};
// The outcome of parsing: `error` is empty exactly when `options` holds.
struct ParsedShowOptions {
    ShowOptions options;
    std::string error;
};
// Parses vyx's arguments after the program name; no arguments is the show as
// it always was (MODE_SWITCH at SHOW_WIDTH x SHOW_HEIGHT).
ParsedShowOptions parseShowOptions(const std::vector<std::string>& args);
// What --help prints; it names `installedDir`, the data installed with the
// program ("" for none).
std::string showHelpText(const std::string& installedDir);
// Every name and alias of vyx's options.
std::vector<std::string> showOptionNames();
// What --version prints for `program` (vyx, vyx-capture): its name and the
// show's version, on one line.
std::string versionText(const std::string& program);

// The data folder installed with the running program: `fromExecutable`, the
// path from the executable's folder to it, when it holds zove.ogg; ""
// otherwise, as for a program run from its build tree.
std::string installedDataDir(const std::string& fromExecutable);
// The folder vyx and vyx-capture read the show's data from: `given` (--data)
// when not empty; otherwise the working folder when it holds zove.ogg;
// otherwise the installed data when there is any; otherwise the working
// folder, where the show will report its missing music.
std::string chooseDataDir(const std::string& given, const std::string& fromExecutable);
// That rule in the words both programs' --help print, naming `installedDir`.
std::string dataFolderRule(const std::string& installedDir);
// Empty when the show can enter `dir` and read it; otherwise the message
// ("cannot read the data folder DIR: REASON"), a mistake in the options.
std::string dataFolderProblem(const std::string& dir);
// After the show has stopped in the working folder: "" when its music is
// there and readable, otherwise a line, after the show's own message, that
// says where `program` looked and how to name another folder; for standard
// error, so that the show's own message stands alone on standard output.
std::string missingMusicHint(const std::string& program);
