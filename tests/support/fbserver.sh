#!/usr/bin/env bash
# A Firebird 3 server of its own for tests and benchmarks, from Debian's
# firebird3.0-server, run as the current account in the foreground:
#
#   FB_SYSDBA_PASSWORD=... fbserver.sh FOLDER PORT [WATCHED_PID]
#
# prepares FOLDER (its configuration, its security database with SYSDBA's
# password from FB_SYSDBA_PASSWORD, which the environment carries because a
# command line is visible to every account; its lock folder and a data
# folder FOLDER/data), then
# runs the server, listening on 127.0.0.1:PORT only, until this script gets
# SIGTERM or the process WATCHED_PID (the test or benchmark that started it)
# is gone, so that not even a crash of its starter leaves it running. The
# server's own process number is in FOLDER/server.pid. The package's
# system service and files are never touched.
set -euo pipefail

folder=$1 port=$2 watched=${3:-}
password=${FB_SYSDBA_PASSWORD:?the SYSDBA password in FB_SYSDBA_PASSWORD}
server=${FB_SERVER_BINARY:-/usr/sbin/firebird}
package_root=${FB_PACKAGE_ROOT:-/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/firebird/3.0}
security_sql=${FB_SECURITY_SQL:-/usr/share/firebird/3.0/security.sql}
isql=${ISQL_FB:-isql-fb}

for need in "$server" "$package_root/firebird.msg" "$security_sql"; do
  [ -e "$need" ] || { echo "fbserver: $need is missing (install firebird3.0-server: scripts/setup.sh)" >&2; exit 1; }
done

root=$folder/root
mkdir -p "$root" "$folder/lock" "$folder/data" "$folder/tmp"
# The package's root, but for the configuration. The character-set module must
# be a file under this root: the engine does not load it through a link.
for f in "$package_root"/*; do
  name=$(basename "$f")
  case $name in firebird.conf|databases.conf|intl) ;; *) ln -sfn "$f" "$root/$name" ;; esac
done
mkdir -p "$root/intl"
cp -f "$package_root/intl/libfbintl.so" "$root/intl/"
ln -sfn "$package_root/intl/fbintl.conf" "$root/intl/fbintl.conf"
: > "$root/databases.conf"
cat > "$root/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $folder/security3.fdb
ServerMode = Super
CONF

export FIREBIRD=$root FIREBIRD_LOCK=$folder/lock FIREBIRD_TMP=$folder/tmp
security=$folder/security3.fdb
if [ ! -e "$security" ]; then
  # As the package's own set-up makes it; the embedded engine reads this
  # configuration, so the user is created in this security database.
  echo "create database '$security';" | "$isql" -q
  "$isql" -q -user SYSDBA -i "$security_sql" "$security"
fi
quoted=${password//\'/\'\'}
echo "create or alter user SYSDBA password '$quoted' using plugin Srp; commit;" | "$isql" -q -user SYSDBA "$security"
unset FB_SYSDBA_PASSWORD password quoted

# The server puts itself in a process group of its own, and may take its time
# over SIGTERM: it is stopped by its number, killed if it has not gone in 3 s.
"$server" &
pid=$!
echo "$pid" > "$folder/server.pid"
stop() {
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
trap 'stop; exit 0' TERM INT
# The starter is looked for in /proc: it may be another account's, which kill -0 may not probe.
while kill -0 "$pid" 2>/dev/null && { [ -z "$watched" ] || [ -d "/proc/$watched" ]; }; do
  sleep 0.5 & wait $!
done
stop
