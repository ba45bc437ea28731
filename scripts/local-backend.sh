#!/bin/sh
# Starts the loopback backend with the local world (tests/peers/world/world.json): the game
# server, the inbox and the asset server in one HTTPS server on 127.0.0.1, with a certificate
# authority of its own made here. It prints the variables that point the game at it, then serves
# until it is stopped (Ctrl-C or SIGTERM). Nothing reaches it unless those variables are set.
#
#   scripts/local-backend.sh [--port N] [--world FILE] [--folder DIR]
#
# --port     the port to listen on (default: one the system picks)
# --world    another world file (default: the checkout's tests/peers/world/world.json)
# --folder   where the certificates, the port, the request log and the server's record of the
#            player (player.json, written again after every batch) go (default: a new folder
#            under ${TMPDIR:-/tmp}, removed at the end)
set -eu

checkout=$(cd "$(dirname "$0")/.." && pwd)
world="$checkout/tests/peers/world/world.json"
port=0
folder=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --port) port="$2"; shift 2 ;;
    --world) world="$2"; shift 2 ;;
    --folder) folder="$2"; keep=1; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "local-backend.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
case "$port" in
'' | *[!0-9]*) echo "local-backend.sh: --port takes a number" >&2; exit 2 ;;
esac
[ -f "$world" ] || { echo "local-backend.sh: no world file $world" >&2; exit 2; }

if [ -z "$folder" ]; then
    folder=$(mktemp -d "${TMPDIR:-/tmp}/vududa-local-backend-XXXXXX")
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

# The certificate authority and the server's certificate for 127.0.0.1, made once per folder.
# The game trusts the authority only through VUDUDA_CA_FILE: nothing goes into the system's store.
if [ ! -f "$folder/server.pem" ] || [ ! -f "$folder/ca.pem" ]; then
    (
        cd "$folder"
        key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >server.ext
        # shellcheck disable=SC2086
        openssl req -x509 $key -keyout ca.key -out ca.pem -days 30 -subj /CN=VududaLocalWorldCA >/dev/null 2>&1
        # shellcheck disable=SC2086
        openssl req $key -keyout server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 30 \
            -extfile server.ext >/dev/null 2>&1
        chmod 600 ca.key server.key
    ) || { echo "local-backend.sh: openssl could not make the certificates in $folder" >&2; exit 1; }
fi

rm -f "$folder/port"
python3 "$checkout/tests/peers/test_backend.py" --world "$world" --log "$folder/requests.log" \
    --record "$folder/player.json" --port-file "$folder/port" --cert "$folder/server.pem" --key "$folder/server.key" --port "$port" &
server=$!
stop() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    if [ "$keep" = 0 ]; then rm -rf "$folder"; fi
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

# The interpreter starts in well under a second; a server that fails ends the wait at once.
tries=0
while [ ! -s "$folder/port" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "local-backend.sh: the backend did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
        echo "local-backend.sh: the backend did not listen within a minute" >&2
        exit 1
    fi
    sleep 0.1
done
listening=$(cat "$folder/port")

cat <<EOF
The local world is served at https://127.0.0.1:$listening/ (requests are logged to
$folder/requests.log, the server's record of the player is $folder/player.json).
Start the game with these variables set (in another shell), then stop this with Ctrl-C:

export VUDUDA_GAME_SERVER=127.0.0.1:$listening/
export VUDUDA_INBOX_SERVER=127.0.0.1:$listening/
export VUDUDA_ASSET_SERVER=127.0.0.1:$listening/
export VUDUDA_CA_FILE=$folder/ca.pem
EOF
wait "$server"
