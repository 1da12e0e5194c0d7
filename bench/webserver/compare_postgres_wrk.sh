#!/usr/bin/env bash
# AxInfoVO and the customer-name search over 100,000 customers under wrk (2 threads, 32 connections,
# loopback) on both back ends side by side: one server on a SQLite file, one on PostgreSQL 15, then
# two server processes on the same PostgreSQL database (wrk split in two: 1 thread, 16 connections
# each, at the same time). PostgreSQL runs in a throw-away cluster made here.
# Usage: compare_postgres_wrk.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD=${1:?build folder}
SECONDS_RUN=${2:-10}
source "$(dirname "$0")/demo_server.sh"
source "$(dirname "$0")/pg_cluster.sh"
start_pg_cluster
OTHER_PID=
stop_all() {
  [[ -n $OTHER_PID ]] && kill "$OTHER_PID" 2>/dev/null && wait "$OTHER_PID" 2>/dev/null
  cleanup
  stop_pg_cluster
}
trap stop_all EXIT

measure() { # LABEL: wrk on the server at $ROOT
  urls "$ROOT"
  for name in VO SEARCH; do wrk_answers "$name" "${!name}" "$1"; done
}

echo "== SQLite : 2 x 50 000 clients, 2 x 120 véhicules"
start_server "$WORK/sqlite.log" "$BIN" --db "$WORK/bench.db" --init-demo --demo-customers 50000 --demo-vehicles 120 --port 0
measure SQLite
kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true

echo "== PostgreSQL : la même démonstration"
start_server "$WORK/pg1.log" "$BIN" --db "$PGURL" --init-demo --photos "$WORK/photos" --demo-customers 50000 --demo-vehicles 120 --port 0
"$PG/psql" -q -h 127.0.0.1 -p "$PGPORT" -U postgres -c "VACUUM ANALYZE" bench
measure "PostgreSQL, un serveur"
FIRST=$ROOT

echo "== PostgreSQL, deux serveurs sur la même base (wrk -t1 -c16 sur chacun, en même temps)"
"$BIN" --db "$PGURL" --photos "$WORK/photos" --port 0 >"$WORK/pg2.log" 2>&1 &
OTHER_PID=$!
for _ in $(seq 300); do grep -q 'listening on' "$WORK/pg2.log" && break; sleep 0.1; done
SECOND="http://127.0.0.1:$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/pg2.log")/garvex"
for name in VO SEARCH; do
  urls "$FIRST"; a=${!name}
  urls "$SECOND"; b=${!name}
  wrk -H 'X-Garvex: 1' -t1 -c16 -d"${SECONDS_RUN}s" --latency "$a" >"$WORK/a.txt" &
  WRK_PID=$!
  wrk -H 'X-Garvex: 1' -t1 -c16 -d"${SECONDS_RUN}s" --latency "$b" >"$WORK/b.txt"
  wait "$WRK_PID"
  echo "== deux serveurs, $name"
  for f in a b; do grep -E 'Requests/sec|Latency|50%|99%|Socket errors|Non-2xx' "$WORK/$f.txt"; done
done
