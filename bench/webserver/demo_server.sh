# Sourced by the web server's bench scripts once BUILD is set: BIN (that build's server), WORK (a
# folder removed at exit, after the last server started is stopped) and start_server.
BIN=$BUILD/webserver/garvex-webserver
WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
  [[ -n $SERVER_PID ]] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_server LOG COMMAND...: runs COMMAND (the server, maybe under valgrind) with its output in LOG
# and waits until it listens; sets SERVER_PID, PORT and ROOT (the scripts' address).
start_server() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1200); do
    grep -q 'listening on' "$log" && break
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$log"; exit 1; }
    sleep 0.1
  done
  PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$log")
  ROOT="http://127.0.0.1:$PORT/garvex"
}

# wrk_answers NAME URL [LABEL]: checks that URL answers as NAME should (a vehicle record, or 50
# rows), then drives it with wrk (2 threads, 32 connections, SECONDS_RUN seconds).
wrk_answers() {
  curl -sgf -H 'X-Garvex: 1' "$2" | grep -q -e '<tVO>' -e 'RowCount="50"' || { echo "réponse inattendue pour $1"; exit 1; }
  echo "== ${3:+$3, }$1 : wrk -t2 -c32 -d${SECONDS_RUN}s --latency"
  wrk -H 'X-Garvex: 1' -t2 -c32 -d"${SECONDS_RUN}s" --latency "$2" | grep -E 'Requests/sec|Latency|50%|75%|90%|99%|requests in|Socket errors|Non-2xx'
}

# urls ROOT: VO (AxInfoVO of the demo's first used vehicle, with its costs and photos) and SEARCH
# (the search panel's customer-name search) on the server at ROOT.
urls() {
  VO="$1/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient="
  SEARCH="$1/AxQuery?XMLC_OutputFormat=XML&SQL=SELECT%20-1%20AS%20TypeVO,%20idClient%20AS%20VO_ID,%20idClient%20AS%20VO_NO,%20CliMobile,%20[CliCP],%20[CliVille],%20[CliAdresse1],%20[CliAdresse2],%20[CliNom],%20[CliPrenom],%20CliTelDom,%20Site%20AS%20VO_SITE,%20Concession,%20idOwner%20FROM%20TClients%20Where%20(Concession='MER')%20and%20((CliNom%20like%20'%25DUP%25'))%20ORDER%20BY%20CliNom,%20CliPreNom,%20idClient%20desc&MaxRows=50&idClient="
}
