#!/usr/bin/env bash
# The country of a program folder: [idioma] pais of its configuracoes.ini,
# which chooses the language of the program ("br" Portuguese, "co" Spanish)
# and of the reference rows a new farm database starts with.
#
#   bash scripts/pais.sh <program folder>          prints the country ("br" when not set)
#   bash scripts/pais.sh <program folder> <br|co>  writes it, with [idioma] padrao (the
#                                                  language box of the parameters window:
#                                                  1 Portuguese, 2 Spanish); every other
#                                                  line of the file stays as it was; a file
#                                                  that cannot be written is said so in the
#                                                  country's language and stays as it was
#
# Sections and keys are matched without regard to case, as the program reads them.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <program folder> [br|co]" >&2
    exit 2
fi
ini="$1/configuracoes.ini"
# The key of an ini line, lower case and trimmed ("" for a line without "=").
comum='
function chave(l) { sub(/\r$/, "", l); if (l !~ /=/) return ""; sub(/=.*/, "", l); gsub(/^[ \t]+|[ \t]+$/, "", l); return tolower(l) }
function secao(l) { sub(/\r$/, "", l); if (l !~ /^[ \t]*\[/) return ""; gsub(/^[ \t]*\[|\][ \t]*$/, "", l); return tolower(l) }
'
if [ $# -eq 1 ]; then
    valor=""
    if [ -f "$ini" ]; then
        valor="$(awk "$comum"'
            secao($0) != "" { em = (secao($0) == "idioma"); next }
            em && chave($0) == "pais" { v = $0; sub(/\r$/, "", v); sub(/^[^=]*=/, "", v); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; exit }
        ' "$ini")"
    fi
    echo "${valor:-br}"
    exit 0
fi
case "$2" in
    br) padrao=1 ;;
    co) padrao=2 ;;
    *)
        echo "Unknown country \"$2\": br (Brasil, português) or co (español)." >&2
        echo "País desconocido \"$2\": br (Brasil, portugués) o co (español)." >&2
        exit 2
        ;;
esac
# A write that fails names the file and the reason in the language of the
# country asked for, in the program's own words (its text tables), instead of
# a command's English line, and leaves nothing behind: the new content is
# made beside the file and takes its place only when whole, so the file is
# never left cut short either.
dados="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/core/dados"
if [ "$2" = co ]; then tabela="$dados/textos_es.tsv"; else tabela="$dados/textos_pt_br.tsv"; fi
texto() { awk -F'\t' -v n="$1" '$1 == n { sub(/^[^\t]*\t/, ""); sub(/\r$/, ""); print; exit }' "$tabela" 2>/dev/null || true; }
# The text with the mark (%1, %2) replaced by the value, taken as it is.
trocar() { local t="$1" marca="$2" valor="$3"; printf '%s' "${t%%"$marca"*}$valor${t#*"$marca"}"; }
falhar() { # <the system's words>
    local n="" motivo frase
    case "$1" in
        *"No space left on device"* | *"Disk quota exceeded"*) n=1230 ;;
        *"Permission denied"* | *"Operation not permitted"*) n=1231 ;;
        *"Not a directory"*) n=1232 ;;
        *"Read-only file system"*) n=1233 ;;
        *"No such file or directory"*) n=1234 ;;
        *"File too large"*) n=1235 ;;
        *"Is a directory"*) n=1237 ;;
    esac
    motivo=""
    [ -z "$n" ] || motivo="$(texto "$n")"
    [ -n "$motivo" ] || motivo="$(printf '%s' "$1" | tail -n 1 | sed 's/.*: //')"
    frase="$(texto 1141)"
    [ -n "$frase" ] || frase="Could not write the file %1: %2."
    frase="$(trocar "$frase" %1 "$ini")"
    trocar "$frase" %2 "$motivo" >&2
    echo >&2
    exit 1
}
novo=""
trap '[ -z "$novo" ] || rm -f "$novo"' EXIT
erro="$(mkdir -p "$1" 2>&1)" || falhar "$erro"
# A link keeps pointing at its file.
alvo="$(readlink -f "$ini" 2>/dev/null)" || alvo="$ini"
erro="$(mktemp "$alvo.XXXXXX" 2>&1)" || falhar "$erro"
novo="$erro"
if [ -f "$alvo" ]; then origem="$alvo"; else origem=/dev/null; fi
erro="$(awk -v pais="$2" -v padrao="$padrao" "$comum"'
    function completar() {
        if (!temPais) print "pais=" pais
        if (!temPadrao) print "padrao=" padrao
        temPais = temPadrao = 1
    }
    secao($0) != "" {
        if (em) completar()
        em = (secao($0) == "idioma") && !visto
        if (em) visto = 1
        print; next
    }
    em && chave($0) == "pais"   { if (!temPais) print "pais=" pais; temPais = 1; next }
    em && chave($0) == "padrao" { if (!temPadrao) print "padrao=" padrao; temPadrao = 1; next }
    { print }
    END {
        if (em) completar()
        else if (!visto) { print "[idioma]"; completar() }
    }
' "$origem" 2>&1 > "$novo")" || falhar "$erro"
# The file keeps its permissions (a new one gets the usual ones).
if [ -f "$alvo" ]; then
    erro="$(chmod --reference="$alvo" "$novo" 2>&1)" || falhar "$erro"
else
    erro="$(chmod 644 "$novo" 2>&1)" || falhar "$erro"
fi
erro="$(mv -f "$novo" "$alvo" 2>&1)" || falhar "$erro"
novo=""
