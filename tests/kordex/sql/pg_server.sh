#!/usr/bin/env bash
# A private PostgreSQL server for one test run: `pg_server.sh start STATE` makes a cluster in a
# new temporary folder (owned by nobody when run as root, since the server refuses root),
# with its socket in that folder and a free TCP port on 127.0.0.1 that asks for a password;
# STATE then holds the folder, the port and the password. `pg_server.sh stop STATE` stops the
# server and removes the folder.
set -euo pipefail
action=$1 state=$2

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "pg_server.sh: no PostgreSQL server installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case $action in
start)
  [ -f "$state" ] && "$0" stop "$state" || true
  dir=$(mktemp -d /tmp/kordex-pg-XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
  password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n' "$password" | as_owner tee "$dir/pwfile" >/dev/null
  as_owner "$bindir/initdb" -D "$dir/data" -U kordex --pwfile="$dir/pwfile" --auth-local=trust \
    --auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # A random port; another run may hold it, so try a few.
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 40000 ))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start -o \
        "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c full_page_writes=off -c max_connections=50" \
        >/dev/null; then
      printf 'dir=%s\nport=%s\npassword=%s\n' "$dir" "$port" "$password" >"$state"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  rm -rf "$dir"
  exit 1
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(sed -n 's/^dir=//p' "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  case $dir in /tmp/kordex-pg-*) rm -rf "$dir" ;; esac
  rm -f "$state"
  ;;
*)
  echo "usage: pg_server.sh start|stop STATE" >&2
  exit 2
  ;;
esac
