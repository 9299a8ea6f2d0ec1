#!/usr/bin/env bash
# Every quoted include names a file by its path from the repository root.
# Prints each one that does not and exits 1; files made by the build (moc) are
# left out. One pass: the tree's file list and every include line go through
# a single awk, which looks each path up in the list (well under a second).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
arvore="$(mktemp)"
trap 'rm -f "$arvore"' EXIT
git ls-files -co --exclude-standard >"$arvore"
git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' \
    | xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    | awk -v arvore="$arvore" '
        BEGIN { while ((getline f < arvore) > 0) existe[f] = 1 }
        {
            arquivo = $0; sub(/:.*/, "", arquivo)
            caminho = substr($0, length(arquivo) + 2)
            sub(/^[^"]*"/, "", caminho); sub(/".*/, "", caminho)
            if (caminho ~ /\.moc$/ || caminho ~ /^(moc|ui)_/) next
            if (!(caminho in existe)) {
                printf "%s: \"%s\" is not a file from the repository root\n", arquivo, caminho
                falhas = 1
            }
        }
        END { exit falhas }'
