#!/usr/bin/env bash
# Second README command: install what is missing, build, run every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# CI builds with warnings as errors.
if [ -n "${CI:-}" ]; then
    "$root/scripts/build.sh" -DBOVANTA_WERROR=ON
else
    "$root/scripts/build.sh"
fi
build="${BOVANTA_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# the database tests once more, against a Firebird server on 127.0.0.1
bash "$root/scripts/servidor-teste.sh" ctest -L banco --output-on-failure --parallel "$(nproc)" --timeout 600
