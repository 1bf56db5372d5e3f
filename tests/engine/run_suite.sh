#!/usr/bin/env bash
# Runs one GDScript suite in the real engine: the binary GODOT names
# (default Debian's headless godot3-server; scripts/engine_binary.sh).
#
#   tests/engine/run_suite.sh [--valgrind] LIBQX_SO SUITE.gd
#
# The suite runs in a temporary copy of tests/engine/project with the addon
# folder addons/qx and the given libqx.so in addons/qx/bin/. Everything the
# engine writes on standard error (the library's error and warning prints,
# its failure reports and the suite's printerr lines, in the order they
# happen) is captured, and shown when the run fails.
#
# The run fails when the engine exits non-zero (the suite quits with 1 on a
# failed check; `timeout` ends a hung engine with 124) or when the suite does
# not parse (the engine reports it and still exits 0). What the engine log
# must hold, each suite checks itself: it reads its own standard error back.
#
# --valgrind runs the engine under valgrind's leak check and fails when a
# block is definitely or indirectly lost from the library, or on an invalid
# read or write.
set -euo pipefail

valgrind=0
if [ "${1:-}" = "--valgrind" ]; then
    valgrind=1
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: $0 [--valgrind] LIBQX_SO SUITE.gd" >&2
    exit 2
fi

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
library="$(realpath "$1")"
suite="$(realpath "$2")"
source "$root/scripts/engine_binary.sh"
godot="$(engine_binary)"

work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

bash "$root/scripts/stage_project.sh" "$here/project" "$library" "$work/project"
cp "$suite" "$work/project/suite.gd"

log="$work/stderr.log"
status=0
if [ "$valgrind" -eq 1 ]; then
    vlog="$work/valgrind.log"
    LANG=en_US.UTF-8 timeout 600 valgrind --leak-check=full --keep-debuginfo=yes --suppressions="$here/valgrind.supp" \
        --log-file="$vlog" "$godot" --path "$work/project" -s suite.gd \
        >"$work/stdout.log" 2>"$log" || status=$?
else
    LANG=en_US.UTF-8 timeout 120 "$godot" --path "$work/project" -s suite.gd \
        >"$work/stdout.log" 2>"$log" || status=$?
fi

# Shows a file whole, or only its ends when it is long (the hostile suite's
# engine log runs to many megabytes).
show() {
    local lines
    lines=$(wc -l <"$1")
    if [ "$lines" -le 2000 ]; then
        cat "$1" >&2
    else
        head -n 200 "$1" >&2
        echo "[... $((lines - 1000)) lines left out ...]" >&2
        tail -n 800 "$1" >&2
    fi
}

fail() {
    echo "FAILED: $1" >&2
    echo "---- standard error of the engine ----" >&2
    show "$log"
    echo "---- standard output of the engine ----" >&2
    cat "$work/stdout.log" >&2
    exit 1
}

if [ "$status" -ne 0 ]; then
    fail "the engine exited with status $status"
fi

# A suite that does not parse never runs, yet the engine still exits 0.
if grep -q "Parse Error" "$log"; then
    fail "the suite does not parse"
fi

if [ "$valgrind" -eq 1 ]; then
    # Only blocks whose stack passes through the library count against it: its
    # frames name our namespace or, without debug information, the file.
    if grep -q "Invalid read\|Invalid write" "$vlog"; then
        show "$vlog"
        fail "valgrind found an invalid read or write"
    fi
    if awk '/(definitely|indirectly) lost in loss record/{lost=1; next}
            lost && /libqx\.so|qx::|godot_gdnative_|godot_nativescript_init/{print; found=1}
            /^==[0-9]+== $/{lost=0}
            END{exit found ? 0 : 1}' "$vlog"; then
        show "$vlog"
        fail "valgrind found blocks lost from the library"
    fi
    grep -E "definitely lost|indirectly lost|possibly lost" "$vlog" >&2 || true
fi

# A suite's lines starting with "figures: " on standard output are its
# figures, repeated here.
grep '^figures: ' "$work/stdout.log" || true
echo "passed: $(basename "$suite")"
