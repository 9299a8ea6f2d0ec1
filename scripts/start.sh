#!/usr/bin/env bash
# First README command: install what is missing, build the programs, the
# program folder and the manuals (not the test programs nor the benchmarks:
# scripts/test.sh builds those), and start Bovanta on the program folder.
#
#   bash scripts/start.sh [--pais=br|co] [options of Bovanta]
#
# The country (also BOVANTA_PAIS=co) goes into the program folder's
# configuracoes.ini before anything is started: "co" gives the Spanish
# program, a farm database with Spanish rows and the lines of this script in
# Spanish; "br", the default, the Portuguese program. Without it a program
# folder keeps the country it has.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BOVANTA_BUILD_DIR:-$root/build}"
pasta="$build/programa"
inicio=$SECONDS

pais="${BOVANTA_PAIS:-}"
argumentos=()
while [ $# -gt 0 ]; do
    case "$1" in
        --pais=*) pais="${1#--pais=}" ;;
        --pais) pais="${2:-}"; shift ;;
        *) argumentos+=("$1") ;;
    esac
    shift
done
if [ -n "$pais" ]; then
    case "$pais" in
        br | co) ;;
        *)
            echo "Unknown country \"$pais\": --pais=br (Brasil, português) or --pais=co (español)." >&2
            echo "País desconocido \"$pais\": --pais=br (Brasil, portugués) o --pais=co (español)." >&2
            exit 2
            ;;
    esac
    lingua="$pais"
elif [ -f "$pasta/configuracoes.ini" ]; then
    lingua="$(bash "$root/scripts/pais.sh" "$pasta")"
else
    lingua=br
fi
# This script's lines: Spanish for a Spanish-speaking country, otherwise
# English, as the README.
dizer() { if [ "$lingua" = br ]; then echo "$1"; else echo "$2"; fi; }
passo() { echo "==> $(dizer "$1" "$2")" >&2; }
feito() { dizer "    done ($((SECONDS - inicio)) s so far)" "    listo ($((SECONDS - inicio)) s hasta ahora)" >&2; }

passo "Checking the Debian packages the build needs (scripts/packages.txt)" \
      "Revisando los paquetes de Debian que hacen falta para armar el programa (scripts/packages.txt)"
"$root/scripts/install-deps.sh"
feito
nucleos="$(nproc)"
if [ -f "$build/programa/Bovanta" ]; then
    passo "Building what changed since the last build into $build (usually seconds)" \
          "Armando lo que cambió desde la última vez en $build (suele tardar segundos)"
else
    # About 200 build steps, most of them compiles; ninja's [step/total]
    # counter below shows how far it is.
    passo "First build of the programs, the program folder and the manuals into $build: some minutes with $nucleos cores (about 200 steps; much longer on a busy machine). The tests are built by scripts/test.sh." \
          "Primer armado de los programas, la carpeta del programa y los manuales en $build: unos minutos con $nucleos núcleos (unos 200 pasos; bastante más en un equipo ocupado). Las pruebas las arma scripts/test.sh."
fi
"$root/scripts/build.sh" --target programa
feito
# a new program folder gets the default settings files, then the country asked for
for f in Pradelinko.Ini configuracoes.ini; do
    [ -e "$pasta/$f" ] || cp "$root/scripts/padrao/$f" "$pasta/$f"
done
if [ -n "$pais" ]; then
    bash "$root/scripts/pais.sh" "$pasta" "$pais"
fi
# the first start makes the farm database from the template; the first
# password of the user ADMIN comes from BOVANTA_ADMIN_SENHA or, on a terminal,
# is asked for (never built in). The login takes at most 8 characters:
# NovaBase refuses a longer password before it makes anything.
if [ ! -f "$pasta/bd/BOVANTA.FDB" ]; then
    if [ -z "${BOVANTA_ADMIN_SENHA:-}" ]; then
        if [ -t 0 ]; then
            read -r -s -p "$(dizer "First password of the user ADMIN (at most 8 characters): " \
                                   "Primera contraseña del usuario ADMIN (hasta 8 caracteres): ")" s1; echo
            read -r -s -p "$(dizer "Repeat the password: " "Repita la contraseña: ")" s2; echo
            if [ -z "$s1" ] || [ "$s1" != "$s2" ]; then
                dizer "The passwords are empty or differ; nothing was created." \
                      "Las contraseñas están vacías o no coinciden; no se creó nada." >&2
                exit 1
            fi
            BOVANTA_ADMIN_SENHA="$s1"
            unset s1 s2
        else
            dizer "No farm database yet: set BOVANTA_ADMIN_SENHA to the first password of the user ADMIN
(at most 8 characters, the most the login takes)
and run this script again (for example: BOVANTA_ADMIN_SENHA='...' bash scripts/start.sh)." \
                  "Todavía no hay base de datos de la finca: ponga en BOVANTA_ADMIN_SENHA la primera contraseña
del usuario ADMIN (hasta 8 caracteres, lo que admite el ingreso) y corra este comando
de nuevo (por ejemplo: BOVANTA_ADMIN_SENHA='...' bash scripts/start.sh --pais=co)." >&2
            exit 1
        fi
    fi
    passo "Making the farm database $pasta/bd/BOVANTA.FDB" \
          "Creando la base de datos de la finca $pasta/bd/BOVANTA.FDB"
    BOVANTA_ADMIN_SENHA="$BOVANTA_ADMIN_SENHA" "$pasta/NovaBase" --pasta="$pasta"
    unset BOVANTA_ADMIN_SENHA
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    dizer "==> No display: DISPLAY and WAYLAND_DISPLAY are empty in this terminal.
    Bovanta now runs on a virtual screen (xvfb-run) that nobody can see: the
    login waits there, and this terminal stays busy until you press Ctrl+C.
    To see the window, end it with Ctrl+C and run this script again from a
    terminal of a desktop session, or with DISPLAY set to a screen you can
    reach (for example DISPLAY=:0 bash scripts/start.sh on the machine's own
    desktop, or log in with ssh -X)." \
          "==> Sin pantalla: DISPLAY y WAYLAND_DISPLAY están vacíos en esta terminal.
    Bovanta se abre ahora en una pantalla virtual (xvfb-run) que nadie ve: la
    ventana de ingreso espera ahí y esta terminal queda ocupada hasta que
    pulse Ctrl+C. Para ver la ventana, ciérrelo con Ctrl+C y corra este
    comando de nuevo desde una terminal del escritorio, o con DISPLAY puesto
    en una pantalla a su alcance (por ejemplo DISPLAY=:0 bash scripts/start.sh
    en el escritorio del propio equipo, o ingresando con ssh -X)." >&2
    exec xvfb-run -a "$pasta/Bovanta" --pasta="$pasta" "${argumentos[@]}"
fi
passo "Starting Bovanta (took $((SECONDS - inicio)) s to get here)" \
      "Abriendo Bovanta ($((SECONDS - inicio)) s hasta aquí)"
exec "$pasta/Bovanta" --pasta="$pasta" "${argumentos[@]}"
