#!/usr/bin/env bash
# Configures and builds everything into build/ (program folder: build/programa).
# Arguments are passed to the configuration (e.g. -DBOVANTA_WERROR=ON).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BOVANTA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" --parallel "$(nproc)"
