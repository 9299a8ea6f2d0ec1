#!/usr/bin/env bash
# Configures and builds into build/ (program folder: build/programa).
#   build.sh [--target NAME]... [configuration arguments]
# Without --target everything is built (programs, tests, manuals; the
# benchmarks have their own target "benchmarks"). The other arguments are
# passed to the configuration (e.g. -DBOVANTA_WERROR=ON).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BOVANTA_BUILD_DIR:-$root/build}"
alvos=()
configuracao=()
while [ "$#" -gt 0 ]; do
    case "$1" in
        --target) alvos+=(--target "$2"); shift 2 ;;
        --target=*) alvos+=(--target "${1#--target=}"); shift ;;
        *) configuracao+=("$1"); shift ;;
    esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${configuracao[@]}"
cmake --build "$build" --parallel "$(nproc)" "${alvos[@]}"
