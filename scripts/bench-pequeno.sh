#!/usr/bin/env bash
# The benchmarks in the tests (ctest label "bench"):
#   bench-pequeno.sh semear <semear_rebanho> <farm file> <animals>
#       seeds the small farm again (the file made new);
#   bench-pequeno.sh <farm file> <benchmark program> [its options]...
#       runs the benchmark once on its own copy of that farm, so a benchmark
#       that cannot do its work fails the tests.
set -euo pipefail
if [ "$1" = semear ]; then
    rm -f "$3"
    mkdir -p "$(dirname "$3")"
    exec "$2" "$3" --animais="$4"
fi
semente="$1"
programa="$2"
shift 2
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
cp "$semente" "$pasta/copia.fdb"
"$programa" "$pasta/copia.fdb" "$@"
