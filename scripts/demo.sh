#!/usr/bin/env bash
# Builds the library if needed and runs the demo project in the headless
# engine: a few game objects falling, jumping, sliding, pushed back and
# turning round, with their snapshots printed step by step.
# Does its own set-up on a fresh machine, like scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${QX_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only the library: ninja does nothing when it is up to date.
cmake --build "$build" --target qx -j "$(nproc)"

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cp -r demo/. "$project/"
mkdir -p "$project/addons"
cp -r addons/qx "$project/addons/"
mkdir -p "$project/addons/qx/bin"
cp "$build/lib/libqx.so" "$project/addons/qx/bin/"

LANG=en_US.UTF-8 timeout 120 godot3-server --path "$project" -s main.gd
