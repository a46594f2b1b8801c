#!/usr/bin/env bash
# Starts the viewer on a sample under a virtual display, with a session bus and the
# accessibility bus of its own, and reads it as a screen reader does (screen_reader.py). Skips
# (exit 77) only when a program it needs is not installed; scripts/install-deps.sh installs
# them all. Everything it starts ends with it: the client ends the viewer, the session bus
# takes the accessibility bus down with it, and xvfb-run the display.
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
need xvfb-run "package xvfb"
need xauth "package xauth"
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
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
chmod 700 "$runtime"
# Settings of the test's own, so that the viewer starts as on a fresh machine.
export XDG_CONFIG_HOME=$runtime/config
mkdir -p "$XDG_CONFIG_HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

exec timeout --kill-after=10 "$kWholeRunS" \
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    dbus-run-session -- "$python" "$here/screen_reader.py" "$viewer" "$sample" "$@"
