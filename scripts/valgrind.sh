#!/usr/bin/env bash
# The engine suites under valgrind's memcheck, all at once:
#
#   scripts/valgrind.sh LIBQX_SO [SUITE.gd ...]
#
# Without suites it takes every suite of tests/engine/suites but the hostile
# one, whose hundreds of thousands of calls are too slow there. A suite fails
# when a block is definitely or indirectly lost from the library or on an
# invalid read or write (tests/engine/run_suite.sh --valgrind); the leak
# summary of each suite is printed. GODOT names the engine binary
# (scripts/engine_binary.sh); valgrind runs that file itself, so it must be
# the engine, not a script that starts it.
set -euo pipefail
source "$(dirname "$0")/engine_binary.sh"
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
    echo "usage: $0 LIBQX_SO [SUITE.gd ...]" >&2
    exit 2
fi
library="$1"
shift
engine_binary >/dev/null
suites=("$@")
if [ ${#suites[@]} -eq 0 ]; then
    for s in tests/engine/suites/*.gd; do
        [ "$(basename "$s")" = hostile.gd ] || suites+=("$s")
    done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pids=()
for s in "${suites[@]}"; do
    name="$(basename "$s" .gd)"
    bash tests/engine/run_suite.sh --valgrind "$library" "$s" >"$work/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!suites[@]}"; do
    name="$(basename "${suites[$i]}" .gd)"
    status=0
    wait "${pids[$i]}" || status=$?
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "valgrind $name: FAILED" >&2
        cat "$work/$name.log" >&2
    else
        lost=$(grep -E 'definitely lost:|indirectly lost:|possibly lost:' "$work/$name.log" |
            sed -E 's/^==[0-9]+== +//' | tr -s ' ' | paste -sd ';' -)
        echo "valgrind $name: passed; ${lost:-no leak summary}"
    fi
done
exit "$failed"
