#!/usr/bin/env bash
# The README's test command: installs what is missing, then configures, builds everything and
# runs every test twice, a normal build in build/ and an AddressSanitizer + UndefinedBehavior-
# Sanitizer build in build-asan/, then runs every fuzz target for a short while in the clang
# fuzz build in build-fuzz/ (AddressSanitizer + UndefinedBehaviorSanitizer, all targets at
# once). Exits non-zero on any failure.
#
#   bash scripts/test.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The machine is shared: at most six jobs.
jobs="$(( $(nproc) < 6 ? $(nproc) : 6 ))"

bash "$root/scripts/install-deps.sh"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
# build_and_test NAME DIR [CMAKE ARGS...]: configures, builds every target and runs ctest.
build_and_test() {
    local name="$1" dir="$2"
    shift 2
    echo "==== $name build ($dir)"
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "==== $name tests"
    if ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 --no-tests=error >"$dir/ctest.log" 2>&1; then
        :
    else
        status=1
    fi
    # Each failing test with its output, then ctest's summary lines.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = /\*\*\*/ }
         /^ *Start +[0-9]+:/ || /tests passed, / { show = 0 }
         show' "$dir/ctest.log"
    sed -n '/tests passed, /,$p' "$dir/ctest.log"
}

build_and_test normal "$root/build" -DVX_SANITIZE=OFF
build_and_test sanitizer "$root/build-asan" -DVX_SANITIZE=ON

# Seconds each fuzz target runs here; scripts/fuzz.sh runs them for longer on demand.
fuzz_seconds=30
fuzz_targets=6
echo "==== fuzz targets, ${fuzz_seconds} s each (build-fuzz)"
if ! VX_FUZZ_JOBS=$fuzz_targets bash "$root/scripts/fuzz.sh" all "$fuzz_seconds"; then
    status=1
fi

if [[ $status -ne 0 ]]; then
    echo "==== FAILED (see build/ctest.log, build-asan/ctest.log and build-fuzz/logs/)"
else
    echo "==== all tests passed in both builds, and the fuzz targets found nothing"
fi
exit $status
