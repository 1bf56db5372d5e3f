#!/usr/bin/env bash
# Builds the library if needed and runs the demo project in the headless
# engine: a few game objects falling, jumping, sliding, pushed back and
# turning round, with their snapshots printed step by step.
# Does its own set-up on a fresh machine, like scripts/test.sh.
#
#   bash scripts/demo.sh                          # Debian's godot3-server
#   GODOT=/path/to/godot bash scripts/demo.sh     # another engine build
set -euo pipefail
source "$(dirname "$0")/engine_binary.sh"
cd "$(dirname "$0")/.."

bash scripts/setup.sh
godot="$(engine_binary)"

build=${QX_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only the library: ninja does nothing when it is up to date.
cmake --build "$build" --target qx -j "$(nproc)"

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
bash scripts/stage_project.sh demo "$build/lib/libqx.so" "$project"

LANG=en_US.UTF-8 timeout 120 "$godot" --path "$project" -s main.gd
