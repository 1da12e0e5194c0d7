#!/usr/bin/env bash
# Requests per second and latency of the web server under wrk (2 threads, 32 connections, loopback):
# AxInfoVO of one vehicle, and a customer-name search over 100,000 customers.
# Usage: compare_webserver_wrk.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD=${1:?build folder}
SECONDS_RUN=${2:-10}
source "$(dirname "$0")/demo_server.sh"

echo "== base de démonstration : 2 x 50 000 clients, 2 x 120 véhicules"
start_server "$WORK/server.log" "$BIN" --db "$WORK/bench.db" --init-demo --demo-customers 50000 --demo-vehicles 120 --port 0
COUNT=$(curl -sg -H 'X-Garvex: 1' "$ROOT/AxQuery?XMLC_OutputFormat=XML&SQL=select%20count(*)%20as%20n%20from%20tClients&idClient=" |
  sed -n 's/.*<n>\([0-9]*\)<\/n>.*/\1/p')
echo "   clients : $COUNT, serveur sur le port $PORT"

urls "$ROOT"
for name in VO SEARCH; do
  wrk_answers "$name" "${!name}"
done
