#!/usr/bin/env bash
# Thumbnail time: vellumix-render's file manager preview (-s SIZE) of a text file beside
# ImageMagick's text: rendering of the same file into a thumbnail of the same size, each run
# RUNS times in turn in one go; prints the time per thumbnail of each and their ratio.
#
#   bash bench/thumbnail_vs_imagemagick.sh [BUILD_DIR] [FILE] [RUNS] [SIZE]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
file="${2:-$root/samples/reading-on-screen.txt}"
runs="${3:-20}"
size="${4:-128}"
render="$build/app/vellumix-render"
[[ -x "$render" ]] || { echo "no $render: build first" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same page for both: the thumbnail's page is twice its size, three quarters as wide as
# high, in the viewer's default face at 10 points and 96 pixels per inch, halved at the end.
# ImageMagick sizes its page in points (1/72 inch), and its text: needs a texture to draw on.
page_h=$((size * 2))
page_w=$((page_h * 3 / 4))
face=/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf
imagemagick() {
    convert -density 96 -pointsize 10 -font "$face" -page "$((page_w * 72 / 96))x$((page_h * 72 / 96))" \
        -texture xc:white "text:$file[0]" -resize 50% "$1"
}
ours() { "$render" -s "$size" -o "$1" -- "$file"; }

# One warm-up run each, so neither pays for a cold file cache.
ours "$work/ours.png"
imagemagick "$work/imagemagick.png"

time_ns() {  # time_ns FUNCTION: nanoseconds for RUNS calls
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$1" "$work/out-$i.png"; done
    end=$(date +%s%N)
    echo $((end - start))
}
ours_ns=$(time_ns ours)
im_ns=$(time_ns imagemagick)

awk -v o="$ours_ns" -v m="$im_ns" -v n="$runs" -v s="$size" -v f="$(basename "$file")" 'BEGIN {
    printf "thumbnail %dpx of %s, %d runs each\n", s, f, n
    printf "  vellumix-render -s %d : %8.1f ms per thumbnail\n", s, o / n / 1e6
    printf "  ImageMagick text:      : %8.1f ms per thumbnail\n", m / n / 1e6
    printf "  ratio (ImageMagick / vellumix-render): %.1f x\n", m / o
    printf "  a folder of 300 such files: %.1f s against %.1f s\n", 300 * o / n / 1e9, 300 * m / n / 1e9
}'
