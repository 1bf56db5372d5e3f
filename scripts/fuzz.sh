#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (in
# build-fuzz/) and runs each one for a bounded time, all three at once.
#
#   scripts/fuzz.sh [SECONDS]      (default 20 s per target)
#
# Each run starts from the seeds in tests/fuzz/corpus/<target>/, which it only
# reads; what it finds on the way goes to a scratch folder. A crash, a
# sanitizer finding or a broken check fails the script; the input that caused
# it is kept in build-fuzz/artifacts/ and the end of the run's output shown.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
build=build-fuzz
targets=(parse fixed_math call)
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    # An input of the call target is a run of calls: long ones from the start.
    extra=()
    [ "$t" = call ] && extra=(-len_control=0)
    # The library reports failed calls on standard error: the log takes them.
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${extra[@]}" \
        -artifact_prefix="$build/artifacts/$t-" "$work/$t" "tests/fuzz/corpus/$t" \
        >"$work/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$t.log")
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "fuzz_$t: FAILED (status $status) after ${runs:-?} executions" >&2
        grep -v '^thread .* panicked at' "$work/$t.log" | tail -60 >&2
    else
        # The call target also counts the calls its inputs made.
        calls=$(awk '/^fuzz_call: [0-9]+ calls made/ {print ", " $2 " calls"}' "$work/$t.log")
        echo "fuzz_$t: ${runs:-0} executions${calls} in ${seconds} s, no finding"
    fi
done
exit "$failed"
