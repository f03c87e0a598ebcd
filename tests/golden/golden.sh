#!/usr/bin/env bash
# Golden output of one unattended run ("-auto -sair") of the program:
#
#   tests/golden/golden.sh CASE            compares with tests/golden/expected/CASE/
#   GOLDEN_RECORD=1 tests/golden/golden.sh CASE    (re)writes those files instead
#
# What a run leaves is gathered as plain text: standard output, standard error,
# the log file and the refused-rows file (both Windows-1252 with CR LF, given
# here in UTF-8; a line that does not end in CR LF is marked), the exit code,
# and the names of the files left in the destination's and the log's folders.
# What varies from run to run is masked (see mask below): the run's start, end
# and durations, the run's temporary folder, the server's port. A difference is
# printed as a unified diff and fails (exit 1); a case that cannot run here
# ends with 77 (skipped).
#
# Cases: sample, damaged-origin, refusal-storm, stopped-by-sigint, full-disk,
# server-origin (see the case functions below).
#
# Where things are (the CTest registration sets them; the defaults are the
# build folder build/ of this tree): CONV_PROGRAM, CONV_SAMPLE_FDB,
# CONV_STRUCTURE_FDB, ISQL_FB.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
program=${CONV_PROGRAM:-$repo/build/bin/ConvCalvorinde}
sample=${CONV_SAMPLE_FDB:-$repo/build/DB/Exemplo_Ravelmont.fdb}
structure=${CONV_STRUCTURE_FDB:-$repo/build/DB/Calvorinde_Limpo.fdb}
isql=${ISQL_FB:-isql-fb}
old_files=$repo/tests/data/old-files
fbserver=$repo/tests/support/fbserver.sh

case_name=${1:-}

die() { echo "golden: $*" >&2; exit 1; }
skip() { echo "golden: $case_name skipped: $*" >&2; exit 77; }

# ------------------------------------------------------------------ the run

tmp=
server_pid=
mounted=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  if [ -n "$mounted" ]; then umount -l "$mounted" 2>/dev/null; fi
  if [ -n "$tmp" ]; then rm -rf "$tmp"; fi
}
trap cleanup EXIT

# A folder of the same length in every run, so that nothing wraps differently.
tmp=$(mktemp -d /tmp/golden.XXXXXXXX) || die "no temporary folder"
home=$tmp/home
work=$tmp/work
got=$tmp/got
mkdir -p "$home" "$work" "$got"
origin=$work/origem.fdb
destination=$work/destino.fdb
destination_folder=$work
log_folder=$home/Documents/Calvorinde/temp
extra_env=()
# Set by a case whose run is not a plain one (see case_stopped_by_sigint).
runner=()

# The program in a fixed environment: no display, its home in the run's folder,
# nothing of the caller's (locks, login, temporary folder) inherited but the
# single-core switch (CONV_UM_NUCLEO) the case runs under.
run_program() {
  local code=0
  (
    cd "$work" || exit 1
    exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" LANG=C.UTF-8 TZ=UTC \
      QT_QPA_PLATFORM=offscreen ${CONV_UM_NUCLEO:+CONV_UM_NUCLEO=$CONV_UM_NUCLEO} ${extra_env[@]+"${extra_env[@]}"} \
      ${runner[@]+"${runner[@]}"} "$program" "$origin" "$destination" -auto -sair
  ) >"$tmp/stdout.raw" 2>"$tmp/stderr.raw" || code=$?
  echo "$code" >"$tmp/exit-code.raw"
}

isql_on() { # FILE SQL
  printf '%s\n' "$2" | "$isql" -q -bail -user SYSDBA "$1" >"$tmp/isql.out" 2>&1 ||
    die "isql on $1: $(cat "$tmp/isql.out")"
}

# ------------------------------------------------------------------ the cases

# The bundled sample: one contact whose client is gone is refused (exit 2).
case_sample() {
  cp "$sample" "$origin"
}

# The older engine's copy of the sample (structure 11.2) with the second half of
# its fullest data page overwritten by fixed bytes: the page's rows are lost,
# named in the log, and counted.
case_damaged_origin() {
  gzip -dc "$old_files/exemplo.fdb.gz" >"$origin" || die "gunzip exemplo.fdb.gz"
  python3 - "$origin" <<'PY' || die "could not damage the origin"
import random, struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
page_size = struct.unpack_from("<H", data, 16)[0]
best = None
for number in range(len(data) // page_size):
    at = number * page_size
    if data[at] != 5:  # a data page
        continue
    count = struct.unpack_from("<H", data, at + 22)[0]
    if best is None or count > best[1]:
        best = (number, count)
if best is None:
    sys.exit("no data page")
rng = random.Random(7)
at = best[0] * page_size
for i in range(page_size // 2, page_size):
    data[at + i] = rng.randrange(256)
open(path, "wb").write(data)
PY
}

# The sample with 120 rows of RelFormProdNutr whose solutions do not exist: the
# new database refuses every one, across two whole batches of 50 and part of a third.
case_refusal_storm() {
  cp "$sample" "$origin"
  isql_on "$origin" "SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 120) DO BEGIN
    INSERT INTO RelFormProdNutr (Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor)
      VALUES (900000 + :I, 1, 1, :I * 0.25);
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;"
}

# SIGINT once the first table is done: standard output is read one line at a
# time, and after the first table's task line the program is let run until it
# is held inside the write of the second table's task line (see
# signal_at_line.py); the signal is sent then, so that the program meets it at
# the same place in every run. Ends with 130.
case_stopped_by_sigint() {
  cp "$sample" "$origin"
  runner=(python3 "$here/signal_at_line.py" "2.1: Empresas" SIGINT "$tmp/stdout.lockstep" --)
}

# The destination on a tmpfs a little larger than the structure file, and an
# origin with 5,000 more products: the disk fills in "3.3: Produtos". Needs root.
case_full_disk() {
  [ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
  cp "$sample" "$origin"
  isql_on "$origin" "SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 100000; BEGIN
  WHILE (I < 105000) DO BEGIN
    INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Obs) VALUES (:I, 'Produto ' || :I, 'Observação ' || :I);
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;"
  destination_folder=$work/disco
  mkdir -p "$destination_folder"
  local size=$(( $(stat -c %s "$structure") + 384 * 1024 ))
  mount -t tmpfs -o "size=$size,mode=0777,nosuid,nodev" tmpfs "$destination_folder" 2>"$tmp/mount.err" ||
    skip "mount tmpfs: $(cat "$tmp/mount.err")"
  mounted=$destination_folder
  destination=$destination_folder/destino.fdb
}

# The sample on a Firebird server of this run's own, on 127.0.0.1 and a free
# port, with a password made for the run; stopped at the end.
case_server_origin() {
  command -v "${FB_SERVER_BINARY:-/usr/sbin/firebird}" >/dev/null || skip "no Firebird server (firebird3.0-server)"
  local port password folder=$tmp/servidor
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  mkdir -p "$folder"
  FB_SYSDBA_PASSWORD=$password bash "$fbserver" "$folder" "$port" "$$" >"$tmp/server.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 600); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    kill -0 "$server_pid" 2>/dev/null || die "the server did not start: $(cat "$tmp/server.out")"
    sleep 0.1
  done
  cp "$sample" "$folder/data/Exemplo Ravelmont.fdb"
  origin="127.0.0.1/$port:$folder/data/Exemplo Ravelmont.fdb"
  extra_env=(ISC_USER=SYSDBA "ISC_PASSWORD=$password")
  mask_extra+=(-e "s/127\.0\.0\.1\/$port\b/127.0.0.1\/<PORTA>/g" -e "s/porta $port\b/porta <PORTA>/g"
               -e "s/$password/<SENHA>/g")
}

# ------------------------------------------------------------------ the masks

mask_extra=()
# Only where the run's own clock shows: the start and end of the run (in the
# log, and in the refused-rows file's header), its elapsed time, and the
# durations on standard error's progress lines; a date or time among the rows'
# values stays as it is. Also the temporary folder, and the server's port and
# password (their masks set by the case). The periodic progress lines
# ("Progresso: ... 42%") come every few seconds, so how many there are depends
# on the machine: they are dropped.
mask() {
  sed -E \
    -e "s#$tmp#<TMP>#g" \
    -e 's#^(Iniciado em|Terminado em|-- iniciada em) [0-9][0-9/:. -]*[0-9]#\1 <DATA E HORA>#' \
    -e 's#^Tempo transcorrido: [0-9][0-9:.,]*#Tempo transcorrido: <DURAÇÃO>#' \
    -e '/^Progresso: /s#\b[0-9]+(,[0-9]+)? (s|ms|min)\b#<DURAÇÃO>#g' \
    ${mask_extra[@]+"${mask_extra[@]}"}
}

# A file of the program's (Windows-1252, CR LF) as UTF-8 text, one line each;
# a line without its CR, or a last line without its end, is marked.
as_text() {
  python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
text = data.decode("cp1252", errors="backslashreplace")
lines = text.split("\n")
last = lines.pop()
out = []
for line in lines:
    out.append(line[:-1] if line.endswith("\r") else line + "<sem CR>")
if last:
    out.append(last + "<sem fim de linha>")
sys.stdout.write("".join(l + "\n" for l in out))
' "$1"
}

# ------------------------------------------------------------------ main

[ -n "$case_name" ] || die "usage: golden.sh CASE (sample, damaged-origin, refusal-storm, stopped-by-sigint, full-disk, server-origin)"
case_function=case_${case_name//-/_}
declare -F "$case_function" >/dev/null || die "no case $case_name"
[ -x "$program" ] || die "no program at $program"
[ -f "$sample" ] || die "no sample origin at $sample"
command -v python3 >/dev/null || skip "python3 is missing"

"$case_function"
run_program

if [ ${#runner[@]} -gt 0 ] && [ -f "$tmp/stdout.lockstep" ]; then
  mv "$tmp/stdout.lockstep" "$tmp/stdout.raw"
fi
mask <"$tmp/stdout.raw" >"$got/stdout.txt"
grep -v '^Progresso: .*%' "$tmp/stderr.raw" | mask >"$got/stderr.txt"
cp "$tmp/exit-code.raw" "$got/exit-code.txt"
for f in "$log_folder"/*; do
  [ -f "$f" ] || continue
  case $f in
    *.log) as_text "$f" | mask >"$got/log.txt" ;;
    *_rejeitados.sql) as_text "$f" | mask >"$got/rejeitados.txt" ;;
  esac
done
# The names in a folder, in byte order, the origin left out.
names() {
  [ -d "$1" ] || return 0
  find "$1" -mindepth 1 -maxdepth 1 ! -name origem.fdb -printf '  %f\n' | LC_ALL=C sort
}
{
  echo "pasta do destino:"
  names "$destination_folder"
  echo "pasta do log:"
  names "$log_folder"
} >"$got/arquivos.txt"

expected=$here/expected/$case_name
if [ "${GOLDEN_RECORD:-0}" = 1 ]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  cp "$got"/* "$expected"/
  echo "golden: $case_name recorded in $expected"
  exit 0
fi
[ -d "$expected" ] || die "no golden files for $case_name (record them with GOLDEN_RECORD=1)"
if diff -ru "$expected" "$got" >"$tmp/diff"; then
  echo "golden: $case_name matches"
  exit 0
fi
sed "s#$got#got/$case_name#g; s#$here/##g" "$tmp/diff"
echo "golden: $case_name differs from its golden files" >&2
exit 1
