// The viewer's controls, private to the driver: the keys and a seek bar
// applied to the show before each frame. What they hold is the viewer's, not
// the show's: a seek leaves it as it is. Main thread only.
#pragma once

#include "platform/platform.h"

// Back to a show that plays: start-up's.
void resetControls();
// Applies what the viewer asked for since the last frame. A quit request
// asks for the fade-out, and a paused show goes on so that it can fade out;
// Space pauses and resumes; the arrows, Home and a seek bar seek, except
// while a quit request fades the show out.
void applyControls(const platform::Input& input);
// Whether the show holds still.
bool showPaused();
