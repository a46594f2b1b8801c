#!/usr/bin/env bash
# Starts the viewer on a sample under a virtual display, with a session bus and the
# accessibility bus of its own, and reads it as a screen reader does (screen_reader.py). Skips
# (exit 77) only when a program it needs is not installed; scripts/install-deps.sh installs
# them all. Everything it starts ends with it: the client ends the viewer, the session bus
# takes the accessibility bus down with it, and the script the display.
#
#   read_with_screen_reader.sh VIEWER SAMPLE [--text-only]
set -euo pipefail

readonly kSkip=77
readonly kWholeRunS=240
viewer=$1
sample=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

need() {
    if [[ ! -x "$1" ]] && ! command -v "$1" >/dev/null 2>&1; then
        echo "SKIP: $1 is not installed ($2; scripts/install-deps.sh installs it)"
        exit "$kSkip"
    fi
}
need Xvfb "package xvfb"
need dbus-run-session "package dbus-bin"
need /usr/libexec/at-spi-bus-launcher "package at-spi2-core"
need /usr/libexec/at-spi2-registryd "package at-spi2-core"
need import "package imagemagick"
need "$python" "package python3"
if ! "$python" -c "import pyatspi" 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed (scripts/install-deps.sh installs it)"
    exit "$kSkip"
fi

# A private runtime folder: the buses' sockets and Qt's files stay out of the user's.
runtime=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
chmod 700 "$runtime"
# Settings of the test's own, so that the viewer starts as on a fresh machine.
export XDG_CONFIG_HOME=$runtime/config
mkdir -p "$XDG_CONFIG_HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# A virtual display of its own: the server takes the first free number itself and writes it
# (two runs at once, as ctest -j starts them, never race for one number).
readonly kDisplayWaitTenthsS=100
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq "$kDisplayWaitTenthsS"); do
    [[ -s "$runtime/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$runtime/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$runtime/display" ]] || { echo "the virtual display did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$runtime/display")"

timeout --kill-after=10 "$kWholeRunS" \
    dbus-run-session -- "$python" "$here/screen_reader.py" "$viewer" "$sample" "$@"
