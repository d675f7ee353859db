#!/bin/sh
# Writes the flat previews of docs/visuals/ from the pictures in data/; the
# show's own stills come from vyx-capture (docs/stills/).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/docs/visuals
mkdir -p "$out"
convert "$root/data/tile.bmp" "$root/data/warppanel.bmp" "$root/data/env.bmp" +append -strip "$out/textures.png"
convert "$root/data/font.bmp" -filter point -resize 300% -strip "$out/font.png"
