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
