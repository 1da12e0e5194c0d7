#!/usr/bin/env bash
# The demo: the dealership web server with its demo data on a free loopback port, the FTP server
# that receives the photos (its www/voimages is the folder the web server serves under /voimages/),
# and the client pointed at both through the INI file of a demo folder. Closing the window stops
# the servers.
# Usage: scripts/demo.sh [build folder]   (GARVEX_DEMO_DIR: the demo folder, default demo-run/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SERVER=$BUILD/webserver/garvex-webserver
CLIENT=$BUILD/src/app/garvex
DEMO=${GARVEX_DEMO_DIR:-$ROOT/demo-run}

# The demo dealership, its first used vehicle and its super-administrator.
CONCESSION=MER
ID_TVO=1001
ID_USER=1000001

log() { printf '\033[1m[demo]\033[0m %s\n' "$*" >&2; }

for program in "$SERVER" "$CLIENT"; do
  if [[ ! -x $program ]]; then
    log "$(basename "$program") n'est pas encore construit ($program) : rien à lancer"
    exit 0
  fi
done
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  log "pas d'écran : la fenêtre s'ouvre hors écran ; Ctrl+C pour tout arrêter"
  export QT_QPA_PLATFORM=offscreen
fi
mkdir -p "$DEMO/Garvex" "$DEMO/temp" "$DEMO/components"

# A demo window already open for this folder: bring it to the front and leave its server alone.
lock=$DEMO/Garvex/ProjGarvex.lock
if [[ -f $lock ]] && kill -0 "$(head -n1 "$lock")" 2>/dev/null; then
  APPDATA=$DEMO exec "$CLIENT"
fi

rm -rf "$DEMO/demo.sqlite" "$DEMO/photos" "$DEMO/ftp"
PHOTOS=$DEMO/ftp/www/voimages
mkdir -p "$PHOTOS" "$DEMO/camera"
"$SERVER" --db "$DEMO/demo.sqlite" --port 0 --photos "$PHOTOS" --init-demo >"$DEMO/webserver.log" 2>&1 &
server_pid=$!
ftp_pid=
stop_servers() {
  kill "$server_pid" ${ftp_pid:+"$ftp_pid"} 2>/dev/null || true
  wait "$server_pid" ${ftp_pid:+"$ftp_pid"} 2>/dev/null || true
}
trap stop_servers EXIT

# The FTP server of the photos: Debian's pyftpdlib (the python3 of the system, which has it), one
# account with write access, on a free loopback port.
FTP_ACCOUNT=garvex
FTP_PASSWORD=Vo1mages
ftp_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$ftp_port" -w -d "$DEMO/ftp" \
  -u "$FTP_ACCOUNT" -P "$FTP_PASSWORD" >"$DEMO/ftp.log" 2>&1 &
ftp_pid=$!

port=
for _ in $(seq 600); do
  port=$(sed -n 's/^garvex-webserver: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$DEMO/webserver.log")
  [[ -n $port ]] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    log "le serveur de démonstration s'est arrêté :"
    cat "$DEMO/webserver.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $port ]]; then
  log "le serveur de démonstration ne répond pas (voir $DEMO/webserver.log)"
  exit 1
fi
base=http://127.0.0.1:$port/
log "serveur de démonstration : $base (journal : $DEMO/webserver.log)"
for _ in $(seq 100); do
  grep -q 'starting FTP server' "$DEMO/ftp.log" 2>/dev/null && break
  if ! kill -0 "$ftp_pid" 2>/dev/null; then
    log "le serveur FTP des photos s'est arrêté :"
    cat "$DEMO/ftp.log" >&2
    exit 1
  fi
  sleep 0.1
done
log "serveur FTP des photos : 127.0.0.1:$ftp_port, dossier $PHOTOS (journal : $DEMO/ftp.log)"

# The installed component matches the version the parameters expect.
printf '1.0.0.0\n' >"$DEMO/components/AxGarvex.ocx.version"
printf '%s\r\n' \
  '[Options]' \
  "HttpRoot=$base" \
  "BaseHRef=$base" \
  "idTVO=$ID_TVO" \
  'OCXName=AxGarvex.ocx' \
  'OCXVersion=1,0,0,0' \
  "OCXFolder=$DEMO/components" \
  "URLImages=${base}voimages/" \
  "idUser=$ID_USER" \
  "UserConcession=$CONCESSION" \
  'UserSite=#' \
  'idTypeVO=1' \
  'Trace=1' \
  "TraceRepTemp=$DEMO/temp" \
  'FtpHost=127.0.0.1' \
  "FtpPort=$ftp_port" \
  "FtpAccount=$FTP_ACCOUNT" \
  "FtpPassword=$FTP_PASSWORD" \
  "PathImages=$DEMO/camera" \
  "SmsHost=http://127.0.0.1:$port" \
  'SmsRecipient=+33600000000' >"$DEMO/Garvex/TAXGarvex.ini"
log "photos à envoyer : déposez des fichiers JPEG dans $DEMO/camera (onglet Photos)"
log "test SMS (utilisateur 1000007, fiche client) : messages reçus dans $DEMO/webserver.log"

log "fenêtre Garvex (paramètres : $DEMO/Garvex/TAXGarvex.ini, trace : $DEMO/temp/TAXGarvex.log)"
APPDATA=$DEMO "$CLIENT"
