# Sourced by the benches that compare the back ends: a throw-away PostgreSQL 15 cluster in a
# temporary folder on a free loopback port, with an empty database "bench" at $PGURL.
# start_pg_cluster makes and starts it; stop_pg_cluster stops and removes it.
PG=/usr/lib/postgresql/15/bin
AS_PG=()
((EUID == 0)) && AS_PG=(runuser -u postgres --)

start_pg_cluster() {
  PGDIR=$(mktemp -d)
  chmod 755 "$PGDIR"
  ((EUID == 0)) && chown postgres "$PGDIR"
  PGPORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  "${AS_PG[@]}" "$PG/initdb" -D "$PGDIR/data" -U postgres -A trust -E UTF8 --locale=C -N >/dev/null
  "${AS_PG[@]}" "$PG/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/log" -w \
    -o "-p $PGPORT -k $PGDIR -c listen_addresses=127.0.0.1" start >/dev/null
  "$PG/psql" -q -h 127.0.0.1 -p "$PGPORT" -U postgres -c "CREATE DATABASE bench" postgres
  PGURL="postgresql://postgres@127.0.0.1:$PGPORT/bench"
}

stop_pg_cluster() {
  [[ -n ${PGDIR:-} ]] || return 0
  "${AS_PG[@]}" "$PG/pg_ctl" -D "$PGDIR/data" -m fast stop >/dev/null || true
  rm -rf "$PGDIR"
}
