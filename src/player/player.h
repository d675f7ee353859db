// The viewer's player over the show: the frame loop, a video player's
// controls (pause, jumps, frame steps, the sound's level, the window's
// switch), the render scale, the held picture, the overlay, screenshots and
// the frame-time log. Its clock is the music's: once the music plays, the
// moment on show is where the sound the device has played stands. Main
// thread only.
//
// Words used here:
// - the moment on show: the show time of the picture on screen, as the
//   overlay, a screenshot's name, the frame-time log and the page's seek bar
//   give it: the held frame's while paused on one, the music's once it plays,
//   the frames' clock before.
// - the held picture: what a paused show keeps on screen, a copy of the frame
//   the pause caught, or the frame of the grid a step or a jump drew.
#pragma once

#include "show/show.h"

#include <string>

// The share of the picture's width and height the 3D picture is drawn at that
// follows the frame times where the picture is larger than the show's size.
constexpr double RENDER_SCALE_AUTO = 0.0;

// The sound's level at its fullest, in percent of the show's own.
constexpr int MAX_VOLUME = 100;

// How the viewer's player starts: the sound's level, whether the show plays
// again from the start once its music is over, where its pictures go, the
// render scale and the frame-time log.
struct PlayerSettings {
    int volume = MAX_VOLUME; // percent of the show's sound the device plays, 0 to MAX_VOLUME
    bool muted = false;
    bool loop = false;
    std::string pictureDir = "."; // where screenshots go: the folder the viewer started in
    // The share of the picture's width and height the 3D picture is drawn at,
    // or RENDER_SCALE_AUTO.
    double renderScale = 1.0;
    std::string frameTimesFile; // the frame-time log's path; "" none
};

// Everything a run of the show is started with.
struct ShowStart {
    ShowScreen screen;
    double startSeconds = 0.0; // where the show starts, in seconds of show time
    PlayerSettings player;
};

// Empty when the player can write the files `settings` name: the frame-time
// log (created now, empty, to be written when the show is over) and
// screenshots in their folder; otherwise the message, a mistake in the
// options. Asked before the show starts, so that a viewer learns of it
// before the window opens rather than after the show.
std::string playerFilesProblem(const PlayerSettings& settings);

// Runs the show from start-up to shutdown in the working directory, the host
// running the frames until the show is over. Returns 0, after the show or
// after a start-up failure it has reported, or EXIT_BAD_OPTIONS when a WINDOW
// is larger than the desktop or the start time lies past the music's end.
int runShow(const ShowStart& start = {});

// One frame of the player, after the viewer's input: the show's frame, the
// held picture, or nothing while a paused show waits; false once the show is
// over: finished, or ended at once by a second quit request. The host calls
// it until then (runShow); tests may call it themselves after startPlayer.
bool runFrame();
// The player's own start, once the show has started: its controls at
// `settings`, no frame presented yet. runShow calls it.
void startPlayer(const PlayerSettings& settings);
