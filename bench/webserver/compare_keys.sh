#!/usr/bin/env bash
# The cost of a request key on a write (bench_webserver_keys: the same update and insert with and
# without Idempotency-Key, and a keyed insert sent again) on SQLite, then on PostgreSQL 15 in a
# throw-away cluster made here.
# Usage: compare_keys.sh BUILD_DIR [ROUNDS]
set -euo pipefail
BUILD=${1:?build folder}
ROUNDS=${2:-2000}
source "$(dirname "$0")/pg_cluster.sh"
trap stop_pg_cluster EXIT

"$BUILD/bench/webserver/bench_webserver_keys" "$ROUNDS"
start_pg_cluster
"$BUILD/bench/webserver/bench_webserver_keys" "$ROUNDS" "$PGURL"
