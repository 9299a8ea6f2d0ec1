#!/usr/bin/env bash
# First README command: install what is missing, build, assemble the program
# folder and start Bovanta on it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BOVANTA_BUILD_DIR:-$root/build}"
pasta="$build/programa"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a "$pasta/Bovanta" --pasta="$pasta" "$@"
fi
exec "$pasta/Bovanta" --pasta="$pasta" "$@"
