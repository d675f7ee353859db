// The three surface pictures of the show: tile.bmp for the cube rows,
// warppanel.bmp for cube rows and the logo, env.bmp for the chrome shells.
#pragma once

#include "image.h"

constexpr int TEXTURE_SIZE = 256;

// Four by four glazed tiles in two tones with bevels, dark grout and a
// little noise; one picture covers one cube face.
Image makeTileTexture();

// A machined panel, symmetric about its rising diagonal so that the lower
// right half (the part every logo triangle shows) is a complete design.
Image makeWarpPanelTexture();

// A sphere map: sky, a bright horizon, a sun and a dark chequered ground as
// seen in a mirrored ball that fills the picture.
Image makeEnvTexture();
