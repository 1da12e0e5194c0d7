#!/usr/bin/env bash
# Peak memory (VmHWM) of the web server under short AxQuery statements asking for too much: eight
# nested replace calls each multiplying the length of its text by ten (232 bytes asking for a value
# of 10^9 characters), a huge answer, a huge group_concat, a sort of huge rows, one long instr.
# Each once alone, then three at once while a fourth client asks for AxInfoVO.
# Usage: compare_attack_memory.sh BUILD_DIR
set -euo pipefail
BUILD=${1:?build folder}
source "$(dirname "$0")/demo_server.sh"

start_server "$WORK/server.log" "$BIN" --db "$WORK/attack.db" --init-demo --port 0

# 'aaaaaaaaaa' in N nested replace calls, each making the text ten times longer.
nested() {
  local text="'aaaaaaaaaa'" i
  for ((i = 0; i < $1; i++)); do text="replace($text,'a','aaaaaaaaaa')"; done
  printf '%s' "$text"
}
ATTACKS=(
  "SELECT $(nested 8) AS v"
  "SELECT $(nested 5) AS v FROM tClients a, tClients b"
  "SELECT group_concat($(nested 4)) AS v FROM tClients a, tClients b"
  "SELECT substr($(nested 5),1,999990) %26 a.idClient AS v FROM tClients a, tClients b ORDER BY v"
  "SELECT instr(substr($(nested 5),1,990000), substr($(nested 5),1,495000) %26 'b') AS v"
)
WHAT=(
  "8 replace imbriqués (10^9 caractères demandés)"
  "réponse de 3 600 lignes d'un million de caractères"
  "group_concat de 3 600 textes de 100 000 caractères"
  "tri de 3 600 lignes d'un million de caractères"
  "instr d'un texte de 495 000 caractères dans un de 990 000"
)
VO_URL="$ROOT/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient="

rss() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$SERVER_PID/status"; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
answer() { # what came back: its size, and the refusal when there is one
  local f=$1 why
  why=$(head -c 2000 "$f" | iconv -f ISO-8859-1 -t UTF-8 | tr -d '\r\n' | sed -n 's/.*<LogItem>\([^<]*\)<.*/refus : \1/p' | cut -c1-110)
  printf '%s octets%s' "$(stat -c %s "$f")" "${why:+, $why}"
}

echo "== au repos : VmRSS $(rss VmRSS) kB"
for k in "${!ATTACKS[@]}"; do
  sql=${ATTACKS[$k]}
  url="$ROOT/AxQuery?XMLC_OutputFormat=XML&SQL=${sql// /%20}&idClient="
  echo "== ${WHAT[$k]} : ${#sql} octets"
  echo 5 >"/proc/$SERVER_PID/clear_refs" # the peak starts again from the present size
  start=$(now)
  curl -sg -H 'X-Garvex: 1' -o "$WORK/one" "$url" || true
  echo "   seule : $(answer "$WORK/one") en $(since "$start") s ; pic $(rss VmHWM) kB"
  echo 5 >"/proc/$SERVER_PID/clear_refs"
  start=$(now)
  pids=()
  for i in 1 2 3; do
    curl -sg -H 'X-Garvex: 1' -o "$WORK/three$i" "$url" &
    pids+=($!)
  done
  sleep 0.1
  vo_start=$(now)
  curl -sg -H 'X-Garvex: 1' -o "$WORK/vo" "$VO_URL"
  vo_time=$(since "$vo_start")
  wait "${pids[@]}" || true
  echo "   trois à la fois, $(since "$start") s en tout ; pic $(rss VmHWM) kB"
  for i in 1 2 3; do echo "     $i : $(answer "$WORK/three$i")"; done
  echo "     AxInfoVO pendant ce temps : $(grep -c '<NVO>' "$WORK/vo") fiche en $vo_time s"
done
