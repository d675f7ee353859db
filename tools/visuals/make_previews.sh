#!/bin/sh
# Renders the preview stills of docs/visuals/ from the files in data/.
# Usage: make_previews.sh BUILD_DIR   (after building vyx_visuals_preview)
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: make_previews.sh BUILD_DIR}
out=$root/docs/visuals
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/visuals/vyx_visuals_preview" "$root/data" "$work"
mkdir -p "$out"
for still in scene_logo logo_styles cubes logo_mesh; do
  convert "$work/$still.bmp" -resize 512x384 -strip "$out/$still.png"
done
convert "$root/data/tile.bmp" "$root/data/warppanel.bmp" "$root/data/env.bmp" +append -strip "$out/textures.png"
convert "$root/data/font.bmp" -filter point -resize 300% -strip "$out/font.png"
