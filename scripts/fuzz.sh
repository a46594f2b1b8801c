#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs them: all targets, one, or several (comma-separated), each for the given
# number of seconds (default
# 600), at most VX_FUZZ_JOBS at a time (default 5). Each run starts from the seed corpus in
# fuzz/corpus/<target>/ and the kept findings in fuzz/regressions/<target>/, grows a working
# corpus in build-fuzz/corpus/<target>/, and writes any crash or oracle failure to
# build-fuzz/findings/<target>/. Prints executions, executions per second, coverage and
# findings per target; exits non-zero when anything was found. VX_BUILD_JOBS caps the build;
# VX_FUZZ_BUILD_DIR names another build folder (a long run beside the test command's short one).
#
#   bash scripts/fuzz.sh [all|target[,target...]] [seconds]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
which_target="${1:-all}"
seconds="${2:-600}"
jobs="${VX_FUZZ_JOBS:-5}"
all_targets=(text_sources paragraph_store line_layout profile gray_reduce font_file shaped_text)

# Largest input per target: room for the 16382-character split, the 4500-paragraph stop and a
# whole face; small elsewhere so that mutations stay useful.
max_len() {
    case "$1" in
        text_sources) echo 40000 ;;
        paragraph_store) echo 20000 ;;
        line_layout) echo 1300 ;;
        profile) echo 2000 ;;
        gray_reduce) echo 8000 ;;
        font_file) echo 16384 ;;
        shaped_text) echo 1210 ;;
    esac
}

# Options of their own: the text sources and the face need whole-size inputs from the start
# (long lines and the refills, a face as large as the seed), not lengths that grow slowly.
extra_options() {
    case "$1" in
        text_sources|font_file) echo -len_control=0 ;;
    esac
}

if [[ "$which_target" == all ]]; then
    targets=("${all_targets[@]}")
else
    IFS=, read -r -a targets <<<"$which_target"
    for target in "${targets[@]}"; do
        printf '%s\n' "${all_targets[@]}" | grep -qx "$target" ||
            { echo "fuzz.sh: no target '$target' (one of: ${all_targets[*]})" >&2; exit 2; }
    done
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVX_FUZZ=ON -DVX_WITH_QT=OFF -DVX_WITH_BENCH=OFF -DVX_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "${VX_BUILD_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}" --target "${targets[@]/#/vx_fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

# run_one TARGET: one fuzzing run, its log in build-fuzz/logs/TARGET.log.
run_one() {
    local target="$1"
    local corpus="$build/corpus/$target" findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings" "$build/logs" "$root/fuzz/regressions/$target"
    touch "$build/logs/$target.start"
    "$build/fuzz/vx_fuzz_$target" "$corpus" "$root/fuzz/corpus/$target" \
        "$root/fuzz/regressions/$target" \
        -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" $(extra_options "$target") \
        >"$build/logs/$target.log" 2>&1
}

pids=()
names=()
for target in "${targets[@]}"; do
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do sleep 1; done
    run_one "$target" &
    pids+=("$!")
    names+=("$target")
done

status=0
printf '%-16s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft findings
for i in "${!pids[@]}"; do
    target="${names[$i]}"
    rc=0
    wait "${pids[$i]}" || rc=$?
    log="$build/logs/$target.log"
    # A run that stopped before its first status line has no figures: "?" is printed.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1 || true)
    cov=$( (grep -oE 'cov: [0-9]+' "$log" || true) | tail -1 | cut -d' ' -f2)
    ft=$( (grep -oE 'ft: [0-9]+' "$log" || true) | tail -1 | cut -d' ' -f2)
    found=$(find "$build/findings/$target" -type f -newer "$build/logs/$target.start" | wc -l)
    printf '%-16s %12s %10s %8s %8s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "${cov:-?}" \
        "${ft:-?}" "$found"
    if [[ $rc -ne 0 || $found -ne 0 ]]; then
        status=1
        echo "---- $target: exit $rc, log $log"
        grep -E '==== oracle failure|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|SUMMARY' "$log" | head -5 || true
    fi
done
exit $status
