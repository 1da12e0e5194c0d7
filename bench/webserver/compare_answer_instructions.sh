#!/usr/bin/env bash
# Instructions the web server executes per answer, counted by callgrind: repeatable where requests
# per second move with the load of the machine. For AxInfoVO of vehicle 1001 and for the
# customer-name search (AxQuery, 50 rows), the server runs under callgrind on the same demo database
# answering 0 and then N requests over one keep-alive connection; the difference divided by N is
# the cost of one answer.
# Usage: compare_answer_instructions.sh BUILD_DIR [N]
set -euo pipefail
BUILD=${1:?build folder}
N=${2:-1000}
source "$(dirname "$0")/demo_server.sh"

start_server "$WORK/init.log" "$BIN" --db "$WORK/demo.db" --init-demo --port 0
kill "$SERVER_PID"
wait "$SERVER_PID" || true

# instructions COUNT QUERY: the server's total under callgrind after answering COUNT requests of
# the address QUERY (under the server's root).
instructions() {
  local count=$1 urls=()
  start_server "$WORK/run$count.log" valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.$count" "$BIN" \
    --db "$WORK/demo.db" --port 0
  for ((i = 0; i < count; i++)); do
    urls+=("$ROOT/$2")
  done
  ((count == 0)) || curl -sg -H 'X-Garvex: 1' "${urls[@]}" >/dev/null
  kill -INT "$SERVER_PID"
  wait "$SERVER_PID" || true
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$WORK/cg.$count"
}

VO="AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient="
SEARCH="AxQuery?XMLC_OutputFormat=XML&SQL=SELECT%20-1%20AS%20TypeVO,%20idClient%20AS%20VO_ID,%20CliNom,%20CliPrenom,%20CliVille%20FROM%20TClients%20Where%20(Concession='MER')%20and%20((CliNom%20like%20'%25A%25'))%20ORDER%20BY%20CliNom,%20CliPreNom,%20idClient%20desc&MaxRows=50&idClient="
base=$(instructions 0 "$VO")
for name in VO SEARCH; do
  loaded=$(instructions "$N" "${!name}")
  echo "$name : $(((loaded - base) / N)) instructions par réponse ($N réponses, callgrind)"
done
