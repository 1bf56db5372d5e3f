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
# ThreadSanitizer builds, libFuzzer targets, valgrind's memcheck.
bash scripts/sanitize.sh
bash scripts/fuzz.sh 20
bash scripts/valgrind.sh build/lib/libqx.so
echo "reliability: 4 passed, 0 failed"
