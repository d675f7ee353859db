// The viewer's controls, private to the player: the keys and a seek bar
// applied to the show before each frame, as a video player's are. What they
// hold is the viewer's, not the show's: a seek leaves it as it is. Main
// thread only.
#pragma once

#include "player/player.h"
#include "player/player_overlay.h"

// Back to a show that plays, with the player's settings from the start.
void resetControls(const PlayerSettings& settings);

// What a frame does, as the controls have it.
enum class FramePlan {
    PLAY,       // a frame of the show on the host's clock
    PLAY_HOLD,  // the same, and then its picture held: a pause asked for
    HOLD_DRAWN, // a frame a seek has drawn already, to be held
    HOLD,       // the held picture again
};
struct FrameRequest {
    FramePlan plan = FramePlan::PLAY;
    bool screenshot = false; // the picture on show wanted as a PNG
    // The show ends at once: a second quit request, or a window switch that
    // lost its textures.
    bool end = false;
};
// Applies what the viewer asked for since the last frame, and says what the
// frame does. A quit request asks for the fade-out, and a paused show goes on
// so that it can fade out; Space pauses and resumes; the arrows, Home and a
// seek bar seek, except while a quit request fades the show out; '.' and ','
// pause on a frame of the grid; f, m, 9 and 0 switch the window and set the
// sound's level; a window the host resized gets the picture fitted to it.
FrameRequest applyControls(const platform::Input& input);
// Whether the show holds still.
bool showPaused();
// The moment on show, in seconds of show time on the frame grid, never past
// the show's length: the held frame's, or the player's clock (the music's
// once it plays).
double momentOnShow();
// How many times the viewer has paused, resumed, jumped, stepped or set the
// sound since the start: a host that shows the player's state itself sees a
// new request by this count growing.
int64_t viewerActions();
// Where the show stands as the overlay and the page write it: "3:20 / 4:18"
// playing, "3:20.017 / 4:18  frame 12001" paused.
std::string placeText();
// The overlay's line for a screenshot: "saved NAME", or what went wrong.
void showMessage(const std::string& message);
// The overlay to draw over this frame; false while none is due.
bool playerOverlay(PlayerOverlay& overlay);
// After the frame a pause holds has been presented: its sound stops, and
// the frames' clocks will go on from here when the show does.
void holdPausedSound();
// How long until the controls change what a paused show shows (the
// overlay's end, an f press acted on), in milliseconds; UNTIL_INPUT when
// nothing is due.
uint32_t nextChangeMs();
// The player's settings as the show was started with them.
const PlayerSettings& playerSettings();
// When the show has finished with its music over and --loop asked for it,
// brings it back to its start and returns true; false otherwise.
bool loopShow();
