#!/usr/bin/env bash
# The load bench (bench_webserver_load: 32 connections, reads, searches, updates and inserts, every
# write checked afterwards) on SQLite, then on PostgreSQL 15 in a throw-away cluster made here;
# each with accounts off, then on (tokens, each dealership's rows and each user's rights).
# Usage: compare_load_backends.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD=${1:?build folder}
SECONDS_RUN=${2:-60}
source "$(dirname "$0")/pg_cluster.sh"
trap stop_pg_cluster EXIT

"$BUILD/bench/webserver/bench_webserver_load" "$SECONDS_RUN" 32
"$BUILD/bench/webserver/bench_webserver_load" --accounts "$SECONDS_RUN" 32
start_pg_cluster
"$BUILD/bench/webserver/bench_webserver_load" "$SECONDS_RUN" 32 "$PGURL"
# The bench loads the demo into an empty database: another one for the run with accounts.
"$PG/psql" -q -h 127.0.0.1 -p "$PGPORT" -U postgres -c "CREATE DATABASE bench_accounts" postgres
"$BUILD/bench/webserver/bench_webserver_load" --accounts "$SECONDS_RUN" 32 "${PGURL%/bench}/bench_accounts"
