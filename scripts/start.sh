#!/usr/bin/env bash
# First README command: install what is missing, build the programs, the
# program folder and the manuals (not the test programs nor the benchmarks:
# scripts/test.sh builds those), and start Bovanta on the program folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BOVANTA_BUILD_DIR:-$root/build}"
pasta="$build/programa"
inicio=$SECONDS
passo() { echo "==> $*" >&2; }
feito() { echo "    done ($((SECONDS - inicio)) s so far)" >&2; }

passo "Checking the Debian packages the build needs (scripts/packages.txt)"
"$root/scripts/install-deps.sh"
feito
nucleos="$(nproc)"
if [ -f "$build/programa/Bovanta" ]; then
    passo "Building what changed since the last build into $build (usually seconds)"
else
    # About 200 build steps, most of them compiles; ninja's [step/total]
    # counter below shows how far it is.
    passo "First build of the programs, the program folder and the manuals into $build:" \
          "some minutes with $nucleos cores (about 200 steps; much longer on a busy machine)." \
          "The tests are built by scripts/test.sh."
fi
"$root/scripts/build.sh" --target programa
feito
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
    passo "Making the farm database $pasta/bd/BOVANTA.FDB"
    BOVANTA_ADMIN_SENHA="$BOVANTA_ADMIN_SENHA" "$pasta/NovaBase" --pasta="$pasta"
    unset BOVANTA_ADMIN_SENHA
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<FIM
==> No display: DISPLAY and WAYLAND_DISPLAY are empty in this terminal.
    Bovanta now runs on a virtual screen (xvfb-run) that nobody can see: the
    login waits there, and this terminal stays busy until you press Ctrl+C.
    To see the window, end it with Ctrl+C and run this script again from a
    terminal of a desktop session, or with DISPLAY set to a screen you can
    reach (for example DISPLAY=:0 bash scripts/start.sh on the machine's own
    desktop, or log in with ssh -X).
FIM
    exec xvfb-run -a "$pasta/Bovanta" --pasta="$pasta" "$@"
fi
passo "Starting Bovanta (took $((SECONDS - inicio)) s to get here)"
exec "$pasta/Bovanta" --pasta="$pasta" "$@"
