#!/usr/bin/env bash
# Runs every test: unit, host simulator and the suites in the real engine
# (built with GCC); then the same unit and host suites under the sanitizers
# (clang and GCC), the fuzz targets for a bounded time (clang), and the main
# engine suites under valgrind. Every build takes warnings as errors.
# Does its own set-up on a fresh machine. GODOT names the engine binary the
# engine suites run in (default godot3-server; scripts/engine_binary.sh).
set -euo pipefail
source "$(dirname "$0")/engine_binary.sh"
cd "$(dirname "$0")/.."

bash scripts/setup.sh
engine_binary >/dev/null

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQX_REQUIRE_GTEST=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
# The figures the engine suites give (the hostile suite's calls and instances).
grep -h '^figures: ' build/Testing/Temporary/LastTest.log || true

# Reliability: AddressSanitizer, UndefinedBehaviorSanitizer and
# ThreadSanitizer builds, libFuzzer targets, valgrind's memcheck. Valgrind
# needs only the library built above and runs its suites on a few cores for
# most of this part, so it goes on beside the sanitizer builds and the fuzz
# targets; its report follows theirs.
valgrind_log="$(mktemp)"
trap 'rm -f "$valgrind_log"' EXIT
bash scripts/valgrind.sh build/lib/libqx.so >"$valgrind_log" 2>&1 &
valgrind_pid=$!
# A failure stops the rest, but not before valgrind is done: nothing is left
# running.
status=0
bash scripts/sanitize.sh || status=$?
if [ "$status" -eq 0 ]; then bash scripts/fuzz.sh 20 || status=$?; fi
valgrind_status=0
wait "$valgrind_pid" || valgrind_status=$?
cat "$valgrind_log"
[ "$status" -eq 0 ] || exit "$status"
[ "$valgrind_status" -eq 0 ] || exit "$valgrind_status"
echo "reliability: 4 passed, 0 failed"
