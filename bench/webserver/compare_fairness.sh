#!/usr/bin/env bash
# The shared statement slots (bench_webserver_fairness: one user's six heavy cross joins in
# parallel, another dealership's searches meanwhile) on SQLite, then on PostgreSQL 15 in a
# throw-away cluster made here.
# Usage: compare_fairness.sh BUILD_DIR
set -euo pipefail
BUILD=${1:?build folder}
source "$(dirname "$0")/pg_cluster.sh"
trap stop_pg_cluster EXIT

"$BUILD/bench/webserver/bench_webserver_fairness" 6 3
start_pg_cluster
"$BUILD/bench/webserver/bench_webserver_fairness" 6 3 "$PGURL"
