#!/usr/bin/env bash
# Start-up benchmark: the viewer, a plain-text editor peer and the floor program (a Qt main
# window with a menu bar of four menus and one painted line of text), each from process start
# to its first painted frame, on Qt's offscreen platform, pinned to one core, run alternately
# on the same documents. Prints the medians and the ratios viewer / floor and viewer / peer.
#
#   bash bench/startup.sh [build-dir] [runs] [core]
#
# Two figures per run: "wall", from the fork of the program to its exit (the programs exit
# right after their first frame, so this holds the dynamic loader's work too), and "self", the
# program's own first-paint-ms (from its first static initialisation to the first frame).
#
# VX_STARTUP_BEFORE=/path/to/an/earlier/vellumix adds that viewer to the same alternation, for
# a before-and-after comparison in one run: its medians and the ratio now / before.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-21}"
core="${3:-$(( $(nproc) - 1 ))}"

cmake --build "$build" --target vellumix plain_text_peer floor_window >/dev/null

viewer="$build/app/vellumix"
peer="$build/bench/startup/plain_text_peer"
floor="$build/bench/startup/floor_window"
before="${VX_STARTUP_BEFORE:-}"
[[ -z "$before" || -x "$before" ]] || { echo "startup: $before is not a program" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# The documents: the bundled sample's words in lines wide enough that even the largest stays
# below the viewer's 4500 paragraphs (its limit box would wait for a click).
make_document() {  # name bytes
    local out="$work/$1.txt" bytes="$2"
    local width=$(( bytes / 4000 ))
    (( width < 72 )) && width=72
    tr -s ' \r\n\t' ' ' <"$root/samples/reading-on-screen.txt" |
        awk -v total="$bytes" -v width="$width" '
            { n = split($0, w, " ") }
            END {
                written = 0; line = ""; i = 1
                while (written < total) {
                    word = w[i]; i = i % n + 1
                    if (length(line) + 1 + length(word) > width) {
                        print line; written += length(line) + 1; line = word
                    } else {
                        line = line == "" ? word : line " " word
                    }
                }
            }' >"$out"
    echo "$out"
}

documents=()
for size in 10KB:10000 100KB:100000 1MB:1000000 4MB:4000000; do
    documents+=("${size%%:*}=$(make_document "${size%%:*}" "${size##*:}")")
done

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export VELLUMIX_EXIT_AFTER_FIRST_PAINT=1

now_ns() { date +%s%N; }

# One run: prints "wall-ms self-ms".
run_one() {  # program document
    local start end self
    start=$(now_ns)
    self=$(taskset -c "$core" "$1" "$2" 2>&1 >/dev/null | awk '/^first-paint-ms/ { print $2 }')
    end=$(now_ns)
    [[ -n "$self" ]] || { echo "startup: $1 reported no first paint" >&2; exit 1; }
    echo "$(( (end - start) / 1000 )) $self" | awk '{ printf "%.2f %s\n", $1 / 1000, $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [[ -n "$before" ]]; then
    printf '%-6s %-7s %9s %9s %9s %9s   %8s %8s %8s\n' document figure viewer peer floor before \
        "/floor" "/peer" "/before"
else
    printf '%-6s %-7s %9s %9s %9s   %8s %8s\n' document figure viewer peer floor "/floor" "/peer"
fi
for entry in "${documents[@]}"; do
    name="${entry%%=*}" doc="${entry#*=}"
    : >"$work/viewer" ; : >"$work/peer" ; : >"$work/floor" ; : >"$work/before"
    # Settings the viewer writes (recent files) would otherwise differ between the runs.
    rm -rf "$work/config/vellumix"
    run_one "$viewer" "$doc" >/dev/null  # the first run fills the page cache for all three
    for (( i = 0; i < runs; i++ )); do
        run_one "$viewer" "$doc" >>"$work/viewer"
        run_one "$peer" "$doc" >>"$work/peer"
        run_one "$floor" "$doc" >>"$work/floor"
        [[ -z "$before" ]] || run_one "$before" "$doc" >>"$work/before"
    done
    for column in 1 2; do
        figure=$([[ $column == 1 ]] && echo wall || echo self)
        v=$(cut -d' ' -f$column "$work/viewer" | median)
        p=$(cut -d' ' -f$column "$work/peer" | median)
        f=$(cut -d' ' -f$column "$work/floor" | median)
        if [[ -n "$before" ]]; then
            b=$(cut -d' ' -f$column "$work/before" | median)
            awk -v n="$name" -v fig="$figure" -v v="$v" -v p="$p" -v f="$f" -v b="$b" 'BEGIN {
                printf "%-6s %-7s %7.2fms %7.2fms %7.2fms %7.2fms   %7.2fx %7.2fx %7.2fx\n",
                       n, fig, v, p, f, b, v / f, v / p, v / b }'
        else
            awk -v n="$name" -v fig="$figure" -v v="$v" -v p="$p" -v f="$f" 'BEGIN {
                printf "%-6s %-7s %7.2fms %7.2fms %7.2fms   %7.2fx %7.2fx\n", n, fig, v, p, f, v / f, v / p }'
        fi
    done
done
echo "runs per program and document: $runs, core $core; goals: <= 1.3x floor, <= 0.6x peer"
