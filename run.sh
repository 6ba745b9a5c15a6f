#!/usr/bin/env bash
# Installs what is missing, builds, and shows a recording: the one named on the command line,
# or the sample recording that the build generates. On a desktop (DISPLAY or WAYLAND_DISPLAY
# set) the desktop program opens it with one simulated instrument attached; without a display
# the command-line tool prints it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/bootstrap >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target velmora-cli velmora-sample velmora >&2

file="${1:-build/sample/Sample.VRec}"
if [ $# -eq 0 ]; then
  mkdir -p build/sample
  build/src/cli/velmora-sample "$file"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/velmora --simulate "$file"
fi
exec build/src/cli/velmora-cli info "$file"
