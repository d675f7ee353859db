// The command line of vyx-capture: what to render and where to write it.
// Parsing only checks the words themselves; folders and files are checked by
// the caller, which knows the working directory.
#pragma once

#include "capture/capture_options.h"

#include <string>
#include <vector>

// The outcome of parsing: `error` is empty exactly when `options` holds.
struct ParsedOptions {
    CaptureOptions options;
    std::string error;
};

// Parses the arguments after the program name. Accepts "--name value" and
// "--name=value"; a later repeat of an option replaces the earlier one.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// Empty when the times the options name fit together; otherwise the message:
// stills and the Escape asked for before --start would never come.
std::string timesProblem(const CaptureOptions& options);

// Every option's name as the command line takes it ("--fps", "-h").
std::vector<std::string> captureOptionNames();

// Empty when the options ask for at least one output file; otherwise the
// message that names the output options.
std::string missingOutputMessage(const CaptureOptions& options);

// The text --help prints; it names `installedDir`, the data installed with
// the program ("" for none).
std::string helpText(const std::string& installedDir);
