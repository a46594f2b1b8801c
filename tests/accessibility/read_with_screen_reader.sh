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
# (two runs at once, as ctest -j starts them, never race for one number). Servers started at
# the same moment have been seen to hand out a number a client then cannot connect to, so the
# display is used only once a client has connected to it, and a server that fails that is
# replaced by a new one. The server must not reset when its last client leaves (-noreset):
# the probe's client is the last to leave, and a client that connects while the server resets
# (slow on a loaded machine) is refused.
readonly kDisplayWaitTenthsS=100
readonly kServerTries=3
can_connect() {  # display
    "$python" - "$1" <<'PY'
import ctypes, ctypes.util, sys
x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(sys.argv[1].encode())
if not display:
    sys.exit(1)
x11.XCloseDisplay(display)
PY
}
start_display() {
    : >"$runtime/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq "$kDisplayWaitTenthsS"); do
        if [[ -s "$runtime/display" ]]; then
            local display=":$(head -n 1 "$runtime/display")"
            if can_connect "$display"; then
                export DISPLAY=$display
                return 0
            fi
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the virtual display $(head -n 1 "$runtime/display" 2>/dev/null) did not take a client:" >&2
    cat "$runtime/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
}
started=0
for _ in $(seq "$kServerTries"); do
    if start_display; then
        started=1
        break
    fi
done
(( started )) || { echo "no virtual display could be started" >&2; exit 1; }

status=0
timeout --kill-after=10 "$kWholeRunS" \
    dbus-run-session -- "$python" "$here/screen_reader.py" "$viewer" "$sample" "$@" || status=$?
if (( status != 0 )); then
    # What the display saw, and which displays the machine had, for the failure's report.
    echo "the read failed (status $status) on display $DISPLAY; the server's log:" >&2
    cat "$runtime/xvfb.log" >&2
    ls -la /tmp/.X11-unix/ /tmp/.X*-lock >&2 2>/dev/null || true
fi
exit "$status"
