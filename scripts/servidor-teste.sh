#!/usr/bin/env bash
# Runs a command with a private Firebird 3 server listening on 127.0.0.1, for
# the database tests in server mode:
#   bash scripts/servidor-teste.sh <command> [args...]
# The server gets its own configuration, security database, lock and temporary
# folders under a fresh temporary folder (the machine's own Firebird setup is
# neither used nor changed), a free port, and a SYSDBA password made at random
# for this run. The command sees BOVANTA_TEST_FB_SERVER ("127.0.0.1/<port>"),
# BOVANTA_TEST_FB_USER and BOVANTA_TEST_FB_PASSWORD. The server is stopped and
# its folder removed when the command ends, whatever the outcome.
# The port is taken from BOVANTA_TEST_FB_PORTAS ("<first>-<last>", default
# 30500-30999), for a machine where those ports are used by something else.
set -euo pipefail

portas="${BOVANTA_TEST_FB_PORTAS:-30500-30999}"
if ! [[ "$portas" =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -lt 1024 ] \
    || [ "${BASH_REMATCH[2]}" -gt 65535 ] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
    echo "servidor-teste: BOVANTA_TEST_FB_PORTAS=\"$portas\" is not a range of ports like 30500-30999 (1024 to 65535)" >&2
    exit 2
fi

servidor_bin="${BOVANTA_FIREBIRD_SERVER:-/usr/sbin/firebird}"
isql_bin="$(command -v isql-fb || command -v isql-fb3 || true)"
base_fb=""
for d in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    if [ -d "$d/plugins" ]; then base_fb="$d"; break; fi
done
if [ ! -x "$servidor_bin" ] || [ -z "$isql_bin" ] || [ -z "$base_fb" ]; then
    echo "servidor-teste: Firebird 3 server or isql not found (install firebird3.0-server and firebird3.0-utils)" >&2
    exit 1
fi

raiz="$(mktemp -d "${TMPDIR:-/tmp}/bovanta-fbserver-XXXXXX")"
pid=""
parar() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$raiz"
}
trap parar EXIT INT TERM

# Ports tried in a random order: runs started together (several test runs on
# one machine) rarely pick the same one, and one taken between the look and
# the server's start is answered by trying another (below).
porta_livre() {
    local p
    for p in $(shuf -i "$portas"); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"; return 0
        fi
    done
    return 1
}
senha="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"

mkdir -p "$raiz/lock" "$raiz/tmp"
for f in plugins intl lib UDF firebird.msg plugins.conf; do
    [ -e "$base_fb/$f" ] && ln -s "$base_fb/$f" "$raiz/$f"
done
echo "security.db = $raiz/security3.fdb" > "$raiz/databases.conf"
configurar() {
    cat > "$raiz/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $porta
SecurityDatabase = $raiz/security3.fdb
IpcName = bovanta_teste_$porta
UdfAccess = None
CONF
}

export FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" FIREBIRD_TMP="$raiz/tmp"
porta="$(porta_livre)" || { echo "servidor-teste: no free port in $portas (BOVANTA_TEST_FB_PORTAS)" >&2; exit 1; }
configurar
# the password goes through standard input, never on a command line
printf "create database '%s';\ncreate or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
    "$raiz/security3.fdb" "$senha" | "$isql_bin" -q -user SYSDBA >/dev/null

pronto=0
for tentativa in 1 2 3 4 5; do
    if [ "$tentativa" -gt 1 ]; then
        porta="$(porta_livre)" || break
        configurar
    fi
    "$servidor_bin" &
    pid=$!
    for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null; then pronto=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # the port answering may be another run's server that took it first
    if [ "$pronto" -eq 1 ]; then
        sleep 0.3
        kill -0 "$pid" 2>/dev/null && break
        pronto=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
done
unset FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP
if [ "$pronto" -ne 1 ]; then
    echo "servidor-teste: the Firebird server did not start on 127.0.0.1 (five ports tried)" >&2
    exit 1
fi
echo "servidor-teste: Firebird server on 127.0.0.1/$porta"

export BOVANTA_TEST_FB_SERVER="127.0.0.1/$porta"
export BOVANTA_TEST_FB_USER="SYSDBA"
export BOVANTA_TEST_FB_PASSWORD="$senha"
set +e
"$@"
rc=$?
set -e
exit "$rc"
