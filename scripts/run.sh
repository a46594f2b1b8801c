#!/usr/bin/env bash
# The README's run command: installs what is missing, builds the viewer and opens it on the
# bundled sample document. Without a display it runs in a virtual X display, waits until the
# window has painted, saves a screenshot and closes the program again.
#
#   bash scripts/run.sh [document]
#
# Environment: VX_SCREENSHOT (where the screenshot goes; default build/screenshots/vellumix.png),
# VX_WAIT_SECONDS (how long to wait for the first paint; default 60).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
document="${1:-$root/samples/reading-on-screen.txt}"
screenshot="${VX_SCREENSHOT:-$build/screenshots/vellumix.png}"
wait_seconds="${VX_WAIT_SECONDS:-60}"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vellumix -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
program="$build/app/vellumix"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program" "$document"
fi

# ---- No display: a virtual one, a screenshot, and a clean exit ----------------------------
work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
    if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display_number=99
while [[ -e "/tmp/.X11-unix/X$display_number" || -e "/tmp/.X$display_number-lock" ]]; do
    display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -e "/tmp/.X11-unix/X$display_number" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$display_number"

# The run uses settings of its own, so the picture does not depend on this user's last font.
export XDG_CONFIG_HOME="$work/config"
QT_QPA_PLATFORM=xcb "$program" "$document" >"$work/program.log" 2>&1 &
program_pid=$!

# Painted means: below the menu bar the window holds ink (one pixel in two hundred is dark;
# an empty window has none) and two shots in a row are the same picture.
ink_of() {
    convert "$1" -trim +repage -gravity south -crop 100%x85%+0+0 +repage -colorspace Gray \
        -threshold 50% -format '%[fx:1-mean]' info: 2>/dev/null || echo 0
}
mkdir -p "$(dirname "$screenshot")"
previous=""
deadline=$((SECONDS + wait_seconds))
painted=no
while (( SECONDS < deadline )); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        echo "vellumix ended before it painted:" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    if import -window root "$work/shot.png" 2>/dev/null; then
        ink="$(ink_of "$work/shot.png")"
        signature="$(identify -format '%#' "$work/shot.png" 2>/dev/null || echo none)"
        if awk -v ink="$ink" 'BEGIN { exit !(ink > 0.005) }' && [[ "$signature" == "$previous" ]]; then
            painted=yes
            break
        fi
        previous="$signature"
    fi
    sleep 0.3
done
if [[ "$painted" != yes ]]; then
    echo "vellumix did not paint within $wait_seconds s" >&2
    cat "$work/program.log" >&2
    exit 1
fi
# The window alone, without the empty virtual screen around it.
convert "$work/shot.png" -trim +repage "$screenshot" 2>/dev/null || cp "$work/shot.png" "$screenshot"

kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "Screenshot of the viewer: $screenshot"
