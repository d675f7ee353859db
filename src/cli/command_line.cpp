// Command lines read from a table of options, shared by vyx and vyx-capture
// so that both take their options and report their mistakes the same way.
#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Reads a program's arguments against an option table and writes the same table out as help text.
// applyOptions walks the arguments once, looks each name up with findOption and passes the value
// to that option's apply; an empty return means accepted, other text ends the error message.
// flagOption and valueOption wrap plain setters into such rules. The number, size and time parsers
// report bad text by returning false and build on one another, with parseWholeNumber and
// parseDecimal at the bottom. No state is kept between calls.
OptionRule flagOption(std::function<void()> set) {
    return {OptionValue::NONE, [set](const std::optional<std::string>&) -> std::string {
                set();
                return "";
            }};
}

// The dereference relies on applyOptions, which for a REQUIRED rule either finds a value or
// returns its message before calling apply.
OptionRule valueOption(std::function<std::string(const std::string& value)> set) {
    return {OptionValue::REQUIRED,
            [set](const std::optional<std::string>& value) { return set(*value); }};
}

namespace {

// Matches whole names only, so abbreviations are not found. The pointer refers into `table` and
// lasts only as long as its elements stay in place.
const Option* findOption(const OptionTable& table, const std::string& name) {
    for (const Option& option : table) {
        if (option.name == name || (!option.alias.empty() && option.alias == name)) {
            return &option;
        }
    }
    return nullptr;
}

// `text` broken into lines of at most `width` columns after `indent` spaces
// (the first line's already written up to there); each line ends with "\n".
std::string wrapped(const std::string& text, size_t indent, size_t width) {
    std::string out;
    size_t lineLength = indent;
    size_t at = 0;
    while (at < text.size()) {
        // For the last word find gives npos, which min turns into the text's end; `at` then passes
        // the size and ends the loop.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        // The 1 is the joining space: at width 79 and column 70, a word of 8 fits and one of 9
        // moves down. A word too long for any line stays whole, since no break is made at the
        // indent.
        if (lineLength > indent && lineLength + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            lineLength = indent;
        }
        if (lineLength > indent) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        at = end + 1;
    }
    return out + "\n";
}

} // namespace

std::string applyOptions(const std::vector<std::string>& args, const OptionTable& table) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const size_t equals = arg.find('=');
        // Only the first '=' splits, so "--data=a=b" has the value "a=b". Without one, npos makes
        // substr return the whole argument.
        const std::string name = arg.substr(0, equals);
        const Option* option = findOption(table, name);
        if (option == nullptr) {
            if (arg.rfind("-", 0) == 0) {
                return "unknown option " + quoted(name);
            }
            // Catches an optional value written after a space, which the table walk has not
            // consumed.
            const Option* previous = i > 0 ? findOption(table, args[i - 1]) : nullptr;
            if (previous != nullptr && previous->rule.value == OptionValue::OPTIONAL) {
                return "unexpected argument " + quoted(arg) + ": a value of " + previous->name +
                       " follows '=', as in " + previous->name + "=" + arg;
            }
            return "unexpected argument " + quoted(arg);
        }
        std::optional<std::string> value;
        // "--name=" gives an empty value, which is distinct from none: it satisfies REQUIRED and
        // is refused by NONE.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        switch (option->rule.value) {
        case OptionValue::NONE:
            if (value) {
                return name + " takes no value";
            }
            break;
        case OptionValue::OPTIONAL:
            break;
        case OptionValue::REQUIRED:
            if (!value) {
                if (i + 1 == args.size()) {
                    return name + " needs a value";
                }
                // The next word is taken even if it starts with '-', and advancing `i` keeps it
                // from being read as an option.
                value = args[++i];
            }
            break;
        }
        // Rules run as they are reached, so options before a mistake have already taken effect
        // when its message is returned.
        const std::string problem = option->rule.apply(value);
        if (!problem.empty()) {
            return name + " " + problem;
        }
    }
    return "";
}

std::string optionsHelp(const OptionTable& table, size_t column) {
    constexpr size_t WIDTH = 79;
    std::string help;
    for (const Option& option : table) {
        std::string names = "  " + option.name;
        if (option.rule.value == OptionValue::OPTIONAL) {
            names += "[=" + option.valueName + "]";
        } else if (!option.valueName.empty()) {
            names += " " + option.valueName;
        }
        if (!option.alias.empty()) {
            names += ", " + option.alias;
        }
        help += names;
        // Keeps two spaces or more between names and help, and keeps the unsigned subtraction
        // below from wrapping. With column 24, names of 22 characters stay on the line and 23 do
        // not.
        if (names.size() + 2 > column) {
            help += "\n" + std::string(column, ' ');
        } else {
            help += std::string(column - names.size(), ' ');
        }
        help += wrapped(option.help, column, WIDTH);
    }
    return help;
}

std::vector<std::string> optionNames(const OptionTable& table) {
    std::vector<std::string> names;
    for (const Option& option : table) {
        names.push_back(option.name);
        if (!option.alias.empty()) {
            names.push_back(option.alias);
        }
    }
    return names;
}

std::string rangeText(int64_t low, int64_t high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool parseWholeNumber(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    // from_chars takes a leading '-' but no '+' or spaces. "12x" stores 12 and still fails, so
    // `value` means something only when the result is true.
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const size_t times = text.find('x');
    int64_t w = 0, h = 0;
    // A second 'x' fails in the height's text. The upper limits make the narrowing to int exact,
    // and the outputs stay untouched on failure.
    if (times == std::string::npos || !parseWholeNumber(text.substr(0, times), w) ||
        !parseWholeNumber(text.substr(times + 1), h) || w < 1 || h < 1 || w > INT32_MAX ||
        h > INT32_MAX) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

bool parseDecimal(const std::string& text, double& value) {
    // Shuts out what strtod would otherwise accept, such as signs, exponents, hex and "inf". With
    // no point both searches give npos and compare equal; "." alone fails for want of a digit.
    const bool plain = text.find_first_not_of("0123456789.") == std::string::npos &&
                       text.find_first_of("0123456789") != std::string::npos &&
                       text.find('.') == text.rfind('.');
    if (!plain) {
        return false;
    }
    // strtod, as the browser's C++ library reads no floating point in from_chars.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // A string of digits too long for a double becomes infinity and is refused here.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseShowTime(const std::string& text, double& seconds) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return parseDecimal(text, seconds);
    }
    int64_t minutes = 0;
    double rest = 0.0;
    const std::string minutesText = text.substr(0, colon);
    // Splitting at the first colon leaves "02:03" from "1:02:03", which parseDecimal refuses.
    const std::string restText = text.substr(colon + 1);
    // Two digits of seconds, below 60, as a clock shows them.
    if (minutesText.find_first_not_of("0123456789") != std::string::npos ||
        !parseWholeNumber(minutesText, minutes) || restText.size() < 2 ||
        restText.find_first_of(".") < 2 || !parseDecimal(restText, rest) || rest >= 60.0 ||
        minutes > 24 * 60) {
        return false;
    }
    // "3:20.5" gives 3 * 60 + 20.5 = 200.5.
    seconds = double(minutes) * 60.0 + rest;
    return true;
}

