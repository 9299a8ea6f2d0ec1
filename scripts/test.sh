#!/usr/bin/env bash
# Second README command: install what is missing, build, run every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
inicio=$SECONDS
# CI builds with warnings as errors.
if [ -n "${CI:-}" ]; then
    "$root/scripts/build.sh" -DBOVANTA_WERROR=ON
else
    "$root/scripts/build.sh"
fi
build="${BOVANTA_BUILD_DIR:-$root/build}"
tempo_build=$((SECONDS - inicio))
export QT_QPA_PLATFORM=offscreen
# ctest starts the tests that take longest first, by the times it keeps of
# earlier runs; a build folder that has run none starts from the times kept
# in tests/custos-ctest.txt (the slow tests, mostly ones that wait on a
# device's or a program's clock), so they do not start last and hold up the end.
custos="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$custos" ]; then
    mkdir -p "$(dirname "$custos")"
    cp "$root/tests/custos-ctest.txt" "$custos"
fi
cd "$build"
# Both runs always run, whatever the first gave; each is reported, and the
# command fails when either failed.
set +e
inicio=$SECONDS
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
embutido=$?
tempo_embutido=$((SECONDS - inicio))
inicio=$SECONDS
# the database tests once more, against a Firebird server on 127.0.0.1
bash "$root/scripts/servidor-teste.sh" ctest -L banco --output-on-failure --parallel "$(nproc)" --timeout 600
servidor=$?
tempo_servidor=$((SECONDS - inicio))
set -e
resultado() { if [ "$1" -eq 0 ]; then echo "passed"; else echo "FAILED (exit status $1)"; fi; }
echo
echo "Build: ${tempo_build} s; tests with the embedded engine: ${tempo_embutido} s; against the server: ${tempo_servidor} s"
echo "Tests with the embedded engine: $(resultado "$embutido")"
echo "Database tests against a Firebird server: $(resultado "$servidor")"
[ "$embutido" -eq 0 ] && [ "$servidor" -eq 0 ]
