#!/usr/bin/env bash
# leftovers.sh snapshot FILE
#   Notes what the temporary folder holds before a test run.
# leftovers.sh check MARK FILE
#   After the run, fails naming what the tests left behind: a process carrying the run's MARK in its
#   environment (orphans included: the mark survives a lost parent) or running in a root a test made,
#   a mount under the temporary folder, a temporary folder of the tests that was not there before.
#   Run it without the mark in its own environment, so that it does not find itself.
set -uo pipefail
shopt -s extglob

tmp=${TMPDIR:-/tmp}
tmp=${tmp%/}

case ${1:-} in
  snapshot)
    ls -A "$tmp" >"$2"
    exit 0
    ;;
  check) mark=$2 snapshot=$3 ;;
  *) echo "usage : $0 snapshot FICHIER | check MARQUE FICHIER" >&2; exit 2 ;;
esac

processes() {
  local file pid
  {
    grep -lszxF "GARVEX_TEST_RUN=$mark" /proc/[0-9]*/environ
    find /proc/[0-9]*/root -maxdepth 0 -lname "$tmp/*" 2>/dev/null
  } | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%%/*}
    echo "processus $pid : $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | cut -c1-200)"
  done | sort -u
}

mounts() {
  local point
  while read -r _ point _; do
    [[ $point == "$tmp"/* ]] && echo "montage : $point"
  done </proc/mounts
}

# Only the names our test programs and scripts give their folders: other programs on a developer's
# machine may write to the temporary folder at the same time.
temporary_roots() {
  local name
  while read -r name; do
    # QTemporaryDir and mktemp end a name with six random letters or digits.
    if [[ $name == @(garvex|test_|shot_|bench_|qt_temp|xvfb-run.)* || $name =~ [-.][A-Za-z0-9]{6}$ ]]; then
      grep -qxF -- "$name" "$snapshot" || echo "dossier temporaire : $tmp/$name"
    fi
  done < <(ls -A "$tmp")
}

# A process stopped at the end of its test may take a moment to go.
for _ in $(seq 20); do
  left=$(processes; mounts; temporary_roots)
  [[ -z $left ]] && exit 0
  sleep 0.5
done
echo "Les tests ont laissé derrière eux :" >&2
echo "$left" >&2
exit 1
