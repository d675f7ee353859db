// The drawing check makes a surface of the real size on the real device and
// takes it down again: only the GL itself knows what it can draw.
#include "capture/host_setup.h"

platform::headless::Settings hostSettings(const CaptureOptions& options) {
    platform::headless::Settings settings;
    settings.framesPerSecond = double(options.fps);
    settings.softwareRendering = !options.gpu;
    settings.supersample = options.supersample;
    settings.samples = options.samples;
    if (options.escapeAt >= 0.0) {
        platform::Input escape;
        escape.escape = true;
        // The host's first poll is in the frame the capture starts at.
        const int64_t startFrame = platform::fixedClockFrameAt(options.startSeconds, options.fps);
        settings.script = {{firstFrameAtOrAfter(options.escapeAt, options.fps) - startFrame, escape}};
    }
    return settings;
}

std::string drawingProblem(const CaptureOptions& options) {
    const int width = options.width * options.supersample;
    const int height = options.height * options.supersample;
    platform::headless::configure(hostSettings(options));
    if (platform::headless::canDraw(width, height)) {
        return "";
    }
    std::string frames = std::to_string(width) + "x" + std::to_string(height) + " frames";
    if (options.supersample > 1) {
        frames += " (" + std::to_string(options.width) + "x" + std::to_string(options.height) +
                  " supersampled " + std::to_string(options.supersample) + " times)";
    }
    if (options.samples > 1) {
        frames += " of " + std::to_string(options.samples) + " samples a pixel";
    }
    return "the headless GL cannot draw " + frames + ": " + platform::lastError();
}
