#!/usr/bin/env python3
# Chooses the show moments of the README stills from a vyx-capture trace (JSON
# Lines) and prints one line per still: name, frame, then why it was chosen.
# Used by make_stills; run alone it just explains its choices.
import json
import math
import sys

MIN_TICKS = 4          # a moment must hold this many beat ticks
TEXTURE = {1: "tile", 2: "panel"}
SCROLL_TEXT_START, SCROLL_TEXT_LENGTH = 49, 682 - 49 - 30   # letters after the leading spaces

# (file name, slot, altStyle); cube rows are slots 2-5, logo objects 0-1.
STILLS = [(f"cube-row-{s}-{'wireframe' if alt else 'textured'}", s, alt) for s in (2, 3, 4, 5)
          for alt in (False, True)]
STILLS += [(f"logo-{s}-{'shell' if alt else 'plain'}", s, alt) for s in (0, 1) for alt in (False, True)]

# Moments the scores liked but the pictures did not (looked at by eye): the
# object mostly off screen or behind the letters, faint, or a logo seen edge-on.
# Keyed by still and the tick whose choices the frame shows.
REJECTED = {
    "cube-row-2-wireframe": {115, 195, 207, 1137},
    "cube-row-3-textured": {291},
    "cube-row-3-wireframe": {340},
    "cube-row-4-textured": {884},
    "cube-row-4-wireframe": {772},
    "cube-row-5-wireframe": {411, 507},
    "logo-1-plain": {987},
}


def load(path):
    ticks, frames = [], []
    with open(path) as f:
        for line in f:
            record = json.loads(line)
            (ticks if record["type"] == "tick" else frames).append(record)
    return ticks, frames


def stretches(ticks, frames, key):
    """Runs of consecutive ticks with the same key(tick) (None: not wanted), shown
    at full music level: (first tick, last tick, first frame, last frame)."""
    runs, i = [], 0
    while i < len(ticks) - 1:
        k, j = key(ticks[i]), i
        while j + 1 < len(ticks) - 1 and key(ticks[j + 1]) == k:
            j += 1
        # A tick's choices are drawn from the frame after the one it ran in.
        first, last = ticks[i]["frame"] + 1, ticks[j + 1]["frame"]
        if k is not None and j - i + 1 >= MIN_TICKS and \
                all(frames[f]["musicLevel"] == 1 for f in range(first, last + 1)):
            runs.append((i, j, first, last))
        i = j + 1
    return runs


def tick_shown_at(ticks, frame):
    return max(t["tick"] for t in ticks if t["frame"] < frame)


def look(tick):
    """The colours a still shows: the cube colour and the background."""
    return tick["cubeColour"][:3] + tick["clearColour"][:3]


def pick_object(ticks, frames, name, slot, alt, wanted_texture, used_looks):
    def key(t):
        if t["sceneIndex"] != slot or t["altStyle"][slot] != alt:
            return None
        return (t["textureChoice"][slot], tuple(t["position"][slot]))

    best = None
    for i, j, first, last in stretches(ticks, frames, key):
        frame = (first + last) // 2
        tick = ticks[tick_shown_at(ticks, frame)]
        if tick["tick"] in REJECTED.get(name, ()):
            continue
        x, y, _ = tick["position"][slot]
        colour, background = tick["cubeColour"], tick["clearColour"]
        # The object near the centre (a logo, far back, matters less); the texture
        # this still should show; colours unlike the stills already chosen; and
        # no dark object, nor one in the background's own colour, nor a faint one
        # (alpha reaches the faces of the rows and the logo's shell, not its solid).
        score = -(0.5 if slot >= 2 else 0.2) * math.hypot(x, y)
        score += 1.5 * (tick["textureChoice"][slot] == wanted_texture)
        score += min(min((math.dist(look(tick), seen) for seen in used_looks), default=0.0), 1.0)
        score -= 2.0 * (max(colour[:3]) < 0.5 or (colour[3] < 0.4 and (slot >= 2 or alt)) or
                        math.dist(colour[:3], background[:3]) < 0.4)
        score += 0.05 * (j - i + 1)
        if best is None or score > best[0]:
            best = (score, frame, tick, j - i + 1)
    return best


def letters_on_screen(camera, offset):
    """Letters of the scroller inside the picture, with a margin, for a
    scroll offset and scrollerCamera [height, depth, yaw, roll]."""
    height, depth, yaw, roll = camera
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cr, sr = math.cos(math.radians(roll)), math.sin(math.radians(roll))
    count = 0
    for j in range(SCROLL_TEXT_START, SCROLL_TEXT_START + SCROLL_TEXT_LENGTH):
        x, y, z = -40 + 2.2 * j - offset, height, depth
        x, y = x * cr - y * sr, x * sr + y * cr          # roll, then yaw, as drawn
        x, z = x * cy + z * sy, -x * sy + z * cy
        distance = 15 - z                                  # the camera sits 15 units back
        if distance > 1 and abs(x / distance) < 0.6 and abs(y / distance) < 0.42:
            count += 1
    return count


def pick_scroller(ticks, frames):
    def key(t):
        camera = t["scrollerCamera"]
        return tuple(camera) if t["cameraJumpsEnabled"] and camera[1] >= 2.5 else None

    offsets, total = [], 0.0
    for f in frames:
        total += 0.05 * f["speedFactor"]
        offsets.append(total)
    best = None
    for i, j, first, last in stretches(ticks, frames, key):
        camera = ticks[i]["scrollerCamera"]
        middle = (first + last) // 2
        # The frame nearest the middle with the most letters in view.
        frame = max(range(first, last + 1),
                    key=lambda f: (letters_on_screen(camera, offsets[f]), -abs(f - middle)))
        letters = letters_on_screen(camera, offsets[frame])
        score = camera[1] - 0.5 * abs(camera[0]) + 0.2 * min(letters, 8)
        if letters >= 4 and (best is None or score > best[0]):
            best = (score, frame, ticks[tick_shown_at(ticks, frame)], letters)
    return best


def main():
    ticks, frames = load(sys.argv[1])
    used_looks = []
    for name, slot, alt in STILLS:
        wanted_texture = 1 + (slot + alt) % 2   # each row and each style gets both textures
        best = pick_object(ticks, frames, name, slot, alt, wanted_texture, used_looks)
        style = "with shell" if slot < 2 and alt else "wire-frame" if alt else \
            "textured" if slot >= 2 else "without shell"
        if best is None:
            print(f"# {name}: none, no stretch of {MIN_TICKS} ticks at full music level "
                  f"shows slot {slot} {style}")
            continue
        _, frame, tick, length = best
        used_looks.append(look(tick))
        x, y, z = tick["position"][slot]
        print(f"{name} {frame} slot {slot} {style}, texture "
              f"{TEXTURE[tick['textureChoice'][slot]]}, tick {tick['tick']} (held {length} ticks), position ({x:.1f}, {y:.1f}, {z:.1f}), cube colour "
              f"({', '.join(f'{c:.2f}' for c in tick['cubeColour'])})")
    best = pick_scroller(ticks, frames)
    if best is None:
        print("# scroller-close-up: none, no camera jump brings the line close")
    else:
        _, frame, tick, letters = best
        height, depth, yaw, roll = tick["scrollerCamera"]
        print(f"scroller-close-up {frame} scroller after a camera jump: depth {depth:.2f}, "
              f"height {height:.2f}, yaw {yaw:.0f}, roll {roll:.0f}, tick {tick['tick']}, "
              f"{letters} characters of the text in view")


if __name__ == "__main__":
    main()
