#!/usr/bin/env bash
# The country of a program folder: [idioma] pais of its configuracoes.ini,
# which chooses the language of the program ("br" Portuguese, "co" Spanish)
# and of the reference rows a new farm database starts with.
#
#   bash scripts/pais.sh <program folder>          prints the country ("br" when not set)
#   bash scripts/pais.sh <program folder> <br|co>  writes it, with [idioma] padrao (the
#                                                  language box of the parameters window:
#                                                  1 Portuguese, 2 Spanish); every other
#                                                  line of the file stays as it was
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
mkdir -p "$1"
[ -f "$ini" ] || : > "$ini"
novo="$(mktemp "$ini.XXXXXX")"
awk -v pais="$2" -v padrao="$padrao" "$comum"'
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
' "$ini" > "$novo"
cat "$novo" > "$ini"
rm -f "$novo"
