#!/usr/bin/env bash
# Makes every icon file from the page's crystal emblem: the standalone SVG, the package icons
# and the shell's compiled-in 32 x 32 RGBA window icon. Each is the emblem on the page's
# near-black navy ground, fully opaque. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
#   tools/icons/generate.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
ground='#090b14'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

npx tsx "$root/tools/icons/writeEmblemSvg.tsx" "$work/out/emblem.svg"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" --background-color "$ground" \
    "$work/out/emblem.svg" --output "$work/$size.png"
done

cp "$work/32.png" "$work/out/32x32.png"
cp "$work/128.png" "$work/out/128x128.png"
cp "$work/256.png" "$work/out/128x128@2x.png"
convert "$work"/{16,24,32,48,64,128,256}.png "$work/out/icon.ico"
npx tsx "$root/tools/icons/packIcns.ts" "$work/out/icon.icns" \
  icp4="$work/16.png" icp5="$work/32.png" ic11="$work/32.png" ic12="$work/64.png" \
  ic07="$work/128.png" ic13="$work/256.png" ic08="$work/256.png" ic14="$work/512.png" \
  ic09="$work/512.png"
# Straight RGBA, rows top to bottom: what the shell compiles in.
convert "$work/32.png" -depth 8 "rgba:$work/out/window-icon-32.rgba"

# Only a complete set replaces the files in the repository.
mkdir -p "$root/icons"
mv "$work"/out/* "$root/icons/"
ls -l "$root/icons"
