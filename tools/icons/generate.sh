#!/usr/bin/env bash
# Makes every icon file from the page's crystal emblem: the standalone SVG, the package icons,
# the installed hicolor theme icons (the application and its container type) and the shell's
# compiled-in 32 x 32 RGBA window icon. Each application icon is the emblem on the page's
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

# The theme icons, named for the application identifier and for the container's MIME type.
app=app.harbor.harborcipher
mime=application-x-harbor-cipher
emblem=$(sed 1d "$work/out/emblem.svg")
theme="$work/out/hicolor"
mkdir -p "$theme/scalable/apps" "$theme/scalable/mimetypes"
cat >"$theme/scalable/apps/$app.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
<rect width="512" height="512" fill="$ground"/>
$emblem
</svg>
SVG
# The container: a sheet with a folded corner, the emblem on it.
cat >"$theme/scalable/mimetypes/$mime.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
<path d="M80 16H336L432 112V496H80Z" fill="$ground" stroke="#38bdf8" stroke-width="12" stroke-linejoin="round"/>
<path d="M336 16V112H432" fill="none" stroke="#38bdf8" stroke-width="12" stroke-linejoin="round"/>
<g transform="translate(112 176) scale(0.5390625)">
$emblem
</g>
</svg>
SVG
for size in 32 48 64 128 256 512; do
  mkdir -p "$theme/${size}x${size}/apps" "$theme/${size}x${size}/mimetypes"
  cp "$work/$size.png" "$theme/${size}x${size}/apps/$app.png"
  rsvg-convert --width "$size" --height "$size" "$theme/scalable/mimetypes/$mime.svg" \
    --output "$theme/${size}x${size}/mimetypes/$mime.png"
done

# Only a complete set replaces the files in the repository.
mkdir -p "$root/icons"
rm -rf "$root/icons/hicolor"
mv "$work"/out/* "$root/icons/"
ls -l "$root/icons"
