// The headless host set up for a capture: the settings the options ask for,
// and whether the host's GL can draw frames that size before anything starts.
#pragma once

#include "capture/capture_options.h"
#include "platform/headless/headless.h"

#include <string>

// The host's settings for `options`: the clock's rate, the renderer, the
// supersampling and the scripted Escape; no sink or hooks yet.
platform::headless::Settings hostSettings(const CaptureOptions& options);

// Empty when the headless GL can draw frames of the size the options ask
// for; otherwise why not, naming that size. Configures the host with
// hostSettings(options); call before the show starts.
std::string drawingProblem(const CaptureOptions& options);
