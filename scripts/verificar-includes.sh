#!/usr/bin/env bash
# Every quoted include names a file by its path from the repository root.
# Prints each one that does not and exits 1; files made by the build (moc) are
# left out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
falhas=0
while IFS= read -r linha; do
    arquivo="${linha%%:*}"
    resto="${linha#*:}"
    caminho="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$resto")"
    case "$caminho" in
        *.moc|moc_*|ui_*) continue ;;
    esac
    if [ ! -f "$caminho" ]; then
        echo "$arquivo: \"$caminho\" is not a file from the repository root"
        falhas=1
    fi
done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)
exit "$falhas"
