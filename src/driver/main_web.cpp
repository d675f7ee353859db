// The browser build's entry: the same start-up, with the page's window as the
// desktop the picture fills, one frame per animation frame of the page, and
// the same exit path once the show is over.
#include "driver/driver.h"

#include "platform/platform.h"

namespace {

void finish() { endShow(); }

} // namespace

int main(int, char**) {
    if (!startShow({DisplayMode::DESKTOP})) {
        return endShow();
    }
    platform::web::runFrames(runFrame, finish);
    return 0;
}
