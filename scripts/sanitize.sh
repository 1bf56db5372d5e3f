#!/usr/bin/env bash
# The unit and host-engine suites once more under the sanitizers, each build
# with warnings as errors:
#   build-asan/  clang, AddressSanitizer and UndefinedBehaviorSanitizer:
#                every unit and host test (the engine suites are left out).
#                It is also the tree's clang build, so it compiles the
#                benchmarks too, which it does not run.
#   build-tsan/  GCC, ThreadSanitizer: the host tests, which include the
#                calls from other threads.
# Any finding stops the test that made it, so a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQX_SANITIZE=address,undefined \
    -DQX_REQUIRE_GTEST=ON -DQX_REQUIRE_BENCHMARK=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 -LE engine

cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQX_SANITIZE=thread -DQX_BUILD_BENCH=OFF \
    -DQX_REQUIRE_GTEST=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target qx_host_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/host/qx_host_tests
