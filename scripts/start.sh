#!/usr/bin/env bash
# First README command: install what is missing, build, assemble the program
# folder and start Bovanta on it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BOVANTA_BUILD_DIR:-$root/build}"
pasta="$build/programa"
# a new program folder gets the default settings files
for f in Pradelinko.Ini configuracoes.ini; do
    [ -e "$pasta/$f" ] || cp "$root/scripts/padrao/$f" "$pasta/$f"
done
# the first start makes the farm database from the template; the first
# password of the user ADMIN comes from BOVANTA_ADMIN_SENHA or, on a terminal,
# is asked for (never built in). The login takes at most 8 characters:
# NovaBase refuses a longer password before it makes anything.
if [ ! -f "$pasta/bd/BOVANTA.FDB" ]; then
    if [ -z "${BOVANTA_ADMIN_SENHA:-}" ]; then
        if [ -t 0 ]; then
            read -r -s -p "First password of the user ADMIN (at most 8 characters): " s1; echo
            read -r -s -p "Repeat the password: " s2; echo
            if [ -z "$s1" ] || [ "$s1" != "$s2" ]; then
                echo "The passwords are empty or differ; nothing was created." >&2
                exit 1
            fi
            BOVANTA_ADMIN_SENHA="$s1"
            unset s1 s2
        else
            echo "No farm database yet: set BOVANTA_ADMIN_SENHA to the first password of the user ADMIN" >&2
            echo "(at most 8 characters, the most the login takes)" >&2
            echo "and run this script again (for example: BOVANTA_ADMIN_SENHA='...' bash scripts/start.sh)." >&2
            exit 1
        fi
    fi
    BOVANTA_ADMIN_SENHA="$BOVANTA_ADMIN_SENHA" "$pasta/NovaBase" --pasta="$pasta"
    unset BOVANTA_ADMIN_SENHA
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a "$pasta/Bovanta" --pasta="$pasta" "$@"
fi
exec "$pasta/Bovanta" --pasta="$pasta" "$@"
