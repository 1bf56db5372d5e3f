#!/usr/bin/env bash
# Builds the library and the benchmarks (Release) and runs them all: the
# micro benchmarks beside their double references, the engine benchmark
# (bench/engine/bench.gd in the headless engine) beside GDScript, and the
# size report. Prints one table of medians and their ratios, each with its
# target. Does its own set-up on a fresh machine, like scripts/test.sh.
#
#   bash scripts/bench.sh            # the whole run, a few minutes
#   QX_BENCH_QUICK=1 bash scripts/bench.sh   # fewer repetitions
#   GODOT=/path/to/godot bash scripts/bench.sh   # on another engine build
#
# The build directory is build-bench (QX_BENCH_BUILD_DIR overrides it); it
# holds no tests, so that the Release flags build only what is measured.
# The raw outputs stay in $QX_BENCH_BUILD_DIR/results/.
set -euo pipefail
source "$(dirname "$0")/engine_binary.sh"
cd "$(dirname "$0")/.."

bash scripts/setup.sh
godot="$(engine_binary)"

build=${QX_BENCH_BUILD_DIR:-build-bench}
repetitions=9
if [ -n "${QX_BENCH_QUICK:-}" ]; then repetitions=3; fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DQX_BUILD_TESTS=OFF -DQX_REQUIRE_BENCHMARK=ON >/dev/null
cmake --build "$build" --target qx qx_bench qx_sizes -j "$(nproc)" >/dev/null

results="$build/results"
mkdir -p "$results"

# Micro benchmarks: medians of the repetitions, CSV. Pinned to one core when
# taskset is there, which steadies the figures on a shared machine.
pin=()
if command -v taskset >/dev/null 2>&1; then pin=(taskset -c "$(($(nproc) - 1))"); fi
echo "micro benchmarks ($repetitions repetitions) ..." >&2
"${pin[@]}" "$build/bench/qx_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$results/micro.csv" 2>"$results/micro.log"

# The engine benchmark, in the engine suites' project staged with the
# freshly built library, as tests/engine/run_suite.sh does.
echo "engine benchmark ..." >&2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash scripts/stage_project.sh tests/engine/project "$build/lib/libqx.so" "$work/project"
cp bench/engine/bench.gd "$work/project/bench.gd"
if ! LANG=en_US.UTF-8 QX_BENCH_QUICK="${QX_BENCH_QUICK:-}" timeout 900 "$godot" \
    --path "$work/project" -s bench.gd >"$results/engine.out" 2>"$results/engine.err"; then
    echo "the engine benchmark failed:" >&2
    cat "$results/engine.err" >&2
    exit 1
fi
# A timed call that fails prints an error instead of doing its work, and its
# figure measures nothing. An error print starts with "ERROR: " in the log
# layout of every 3.x engine, once colour codes are removed; the version
# warning of an engine outside the supported range is expected.
if sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$results/engine.err" | grep -q '^ERROR: '; then
    echo "the engine benchmark printed errors:" >&2
    cat "$results/engine.err" >&2
    exit 1
fi
grep '^RESULT|' "$results/engine.out" >"$results/engine.txt"

"$build/bench/qx_sizes" >"$results/sizes.txt"

# The table. Micro rows: fixed-point median, double median, ratio; engine
# rows: library, GDScript, ratio; the game run's ratio is GDScript over the
# library (how many times faster); memory rows: bytes against the limit.
awk -F'|' -v micro="$results/micro.csv" '
function median_of(name,    v) { return (name in med) ? med[name] : "" }
function row(what, a, b, ratio, target, ok) {
    printf "| %s | %s | %s | %s | %s | %s |\n", what, a, b, ratio, target, ok
}
function num(x) { return sprintf("%.1f", x) }
function pair(what, fixed, ref, limit,    a, b, r) {
    a = median_of(fixed "_median"); b = median_of(ref "_median")
    if (a == "" || b == "") { row(what, "?", "?", "?", limit == "" ? "" : "<= " limit "x", "?"); return }
    r = a / b
    row(what, num(a) " ns", num(b) " ns", sprintf("%.2fx", r),
        limit == "" ? "-" : "<= " limit "x", limit == "" ? "-" : (r <= limit ? "yes" : "NO"))
}
BEGIN {
    while ((getline line < micro) > 0) {
        if (line !~ /_median"/) continue
        n = split(line, f, ",")
        gsub(/"/, "", f[1])
        med[f[1]] = f[4] + 0  # cpu_time
    }
    print "| measure | qx | reference | ratio | target | met |"
    print "|---|---|---|---|---|---|"
    pair("parse, short text (vs std::from_chars)", "parse_fixed/short", "parse_double/short", 1)
    pair("parse, long text (vs std::from_chars)", "parse_fixed/long", "parse_double/long", 1)
    pair("print, longest text (vs std::to_chars)", "print_fixed/long", "print_double/long", 1)
    pair("print, short text (vs std::to_chars)", "print_fixed/short", "print_double/short", 1)
    pair("multiply", "fixed_binary/mul", "double_binary/mul", 2)
    pair("divide", "fixed_binary/div", "double_binary/div", 4)
    pair("square root", "fixed_unary/sqrt", "double_unary/sqrt", 3)
    pair("sine", "fixed_unary/sin", "double_unary/sin", 2)
    pair("cosine", "fixed_unary/cos", "double_unary/cos", 2)
    pair("atan2", "fixed_binary/atan2", "double_binary/atan2", 1)
    pair("Point::length", "point_length", "double_length", "")
    pair("Point::normalized", "point_normalized", "double_normalized", "")
    pair("ObjectState::apply_forces", "state_apply_forces", "double_apply_forces", "")
}
$1 == "RESULT" {
    group = $2; what = $3; a = $4 + 0; b = $5 + 0
    limit = ""
    if (what == "is_grounded" || what ~ /^apply_force\(3/) limit = 1.4
    if (what ~ /^apply_force_str/ || what ~ /add\(/) limit = 2
    if (what == "get_data (GDScript dictionary)") limit = 1
    if (group == "engine" && what ~ /^empty loop/) {
        row("engine: empty loop, per iteration (subtracted below)", num(a) " ns", "", "", "", "")
    } else if (group == "engine") {
        r = b > 0 ? a / b : 0
        row("engine: " what " (vs GDScript)", num(a) " ns", num(b) " ns", sprintf("%.2fx", r),
            limit == "" ? "-" : "<= " limit "x", limit == "" ? "-" : (r <= limit ? "yes" : "NO"))
    } else if (group == "game") {
        r = a > 0 ? b / a : 0
        row("game: " what, num(a) " ms", num(b) " ms", sprintf("%.2fx faster", r), ">= 5x faster",
            r >= 5 ? "yes" : "NO")
    } else if (group == "memory" && $4 == "not counted") {
        sub(/ \(bytes\)$/, "", what)
        row("memory: " what, "not counted by this engine build", "", "", "-", "-")
    } else if (group == "memory" && b == 160) {
        row("memory: " what, a " B", "", "", "<= 160 B", a <= 160 ? "yes" : "NO")
    } else if (group == "memory") {
        row("memory: " what " (vs a GDScript Reference)", num(a) " B", num(b) " B",
            sprintf("%.2fx", b > 0 ? a / b : 0), "-", "-")
    }
}
' "$results/engine.txt" "$results/sizes.txt"
