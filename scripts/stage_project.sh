#!/usr/bin/env bash
# Lays out an engine project for a run, as a game project holds the library:
# a copy of PROJECT_DIR's files in DEST (made when missing), with the addon
# folder addons/qx and LIBQX_SO as addons/qx/bin/libqx.so.
#
#   scripts/stage_project.sh PROJECT_DIR LIBQX_SO DEST
#
# The engine suites (tests/engine/run_suite.sh), the demo and the engine
# benchmark all run in a project staged this way.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PROJECT_DIR LIBQX_SO DEST" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
project="$1"
library="$2"
dest="$3"
if [ ! -f "$project/project.godot" ]; then
    echo "$0: $project holds no project.godot" >&2
    exit 2
fi
if [ ! -f "$library" ]; then
    echo "$0: no library at $library" >&2
    exit 2
fi

mkdir -p "$dest"
cp -r "$project/." "$dest/"
mkdir -p "$dest/addons"
rm -rf "$dest/addons/qx"
cp -r "$root/addons/qx" "$dest/addons/qx"
mkdir -p "$dest/addons/qx/bin"
cp "$library" "$dest/addons/qx/bin/libqx.so"
