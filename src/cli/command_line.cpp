// Command lines read from a table of options, shared by vyx and vyx-capture
// so that both take their options and report their mistakes the same way.
#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

OptionRule flagOption(std::function<void()> set) {
    return {OptionValue::NONE, [set](const std::optional<std::string>&) -> std::string {
                set();
                return "";
            }};
}

OptionRule valueOption(std::function<std::string(const std::string& value)> set) {
    return {OptionValue::REQUIRED,
            [set](const std::optional<std::string>& value) { return set(*value); }};
}

std::string applyOptions(const std::vector<std::string>& args, const OptionTable& table) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto rule = table.find(name);
        if (rule == table.end()) {
            if (arg.rfind("-", 0) == 0) {
                return "unknown option " + quoted(name);
            }
            const auto previous = i > 0 ? table.find(args[i - 1]) : table.end();
            if (previous != table.end() && previous->second.value == OptionValue::OPTIONAL) {
                return "unexpected argument " + quoted(arg) + ": a value of " + previous->first +
                       " follows '=', as in " + previous->first + "=" + arg;
            }
            return "unexpected argument " + quoted(arg);
        }
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        switch (rule->second.value) {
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
                value = args[++i];
            }
            break;
        }
        const std::string problem = rule->second.apply(value);
        if (!problem.empty()) {
            return name + " " + problem;
        }
    }
    return "";
}

bool parseWholeNumber(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const size_t times = text.find('x');
    int64_t w = 0, h = 0;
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
    const bool plain = text.find_first_not_of("0123456789.") == std::string::npos &&
                       text.find_first_of("0123456789") != std::string::npos &&
                       text.find('.') == text.rfind('.');
    if (!plain) {
        return false;
    }
    // strtod, as the browser's C++ library reads no floating point in from_chars.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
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
    const std::string restText = text.substr(colon + 1);
    // Two digits of seconds, below 60, as a clock shows them.
    if (minutesText.find_first_not_of("0123456789") != std::string::npos ||
        !parseWholeNumber(minutesText, minutes) || restText.size() < 2 ||
        restText.find_first_of(".") < 2 || !parseDecimal(restText, rest) || rest >= 60.0 ||
        minutes > 24 * 60) {
        return false;
    }
    seconds = double(minutes) * 60.0 + rest;
    return true;
}

