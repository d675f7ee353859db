// The picture's 4:3 shape on any target, private to the show: the fixed view
// drawn into the fitted viewport, and the black bars around it. The fitting
// itself is in show.h.
#pragma once

#include "show/show.h"

// Sets the fixed projection and camera for a width x height target, with the
// picture in its fitted viewport; every drawing routine draws on it. Where the
// picture leaves bars, the scissor test keeps the show's drawing off them.
void setUpView(int width, int height);

// Paints the bars beside or above the picture black whatever the clear colour,
// and leaves the scissor box where the show draws; nothing when there are no bars.
void clearBars();
