#!/usr/bin/env bash
# The desk under siege and many big bodies at once (webserver_siege), on a server of BUILD_DIR
# or of SERVER_BUILD_DIR (another build, e.g. main's, for the figures before).
#   siege: 200 slow clients and 200 idle kept-alive connections, from one address each kind, then
#   from one address each; the desk's reads and saves for SECONDS.
#   bodies: 16 photo uploads at once of the largest body the server accepts, then of 16 MB; the
#   server's peak memory (VmHWM, started again before each).
# Usage: compare_front.sh BUILD_DIR [SERVER_BUILD_DIR] [SECONDS]
set -euo pipefail
BENCH=$(realpath "$1")/bench/webserver/webserver_siege
BUILD=${2:-$1}
SECONDS_RUN=${3:-30}
source "$(dirname "$0")/demo_server.sh"
ulimit -n 8192

start_server "$WORK/server.log" "$BIN" --db "$WORK/front.db" --init-demo --port 0
for bytes in $((2 * 4096000 + 262144 - 4096)) $((16 * 1024 * 1024 - 4096)); do
  echo 5 >"/proc/$SERVER_PID/clear_refs"
  "$BENCH" "$PORT" bodies "$SERVER_PID" 16 "$bytes"
done
echo "== siège depuis 127.0.0.2 (lents) et 127.0.0.3 (inactifs), $SECONDS_RUN s"
"$BENCH" "$PORT" siege "$SECONDS_RUN" 200 200 || true
echo "== siège depuis 400 adresses, $SECONDS_RUN s"
"$BENCH" "$PORT" siege "$SECONDS_RUN" 200 200 --spread || true
