#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine: with
# apt-get when run as root, otherwise it names what is missing. The headless
# engine godot3-server only when GODOT does not name another engine binary
# (scripts/engine_binary.sh).
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  valgrind python3 "$@")
if [ "${GODOT:-godot3-server}" = godot3-server ]; then
  packages+=(godot3-server)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
