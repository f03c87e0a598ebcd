#!/usr/bin/env bash
# A full disk while two tables are copied at once: the run stops with the
# words and the exit code of a full disk, every table that was being copied
# says in the summary that it stopped, no row is refused for the disk, and the
# partial file is removed to give the room back. Needs root for a small tmpfs
# (exit 77 otherwise).
#   CONV_PROGRAM, CONV_STRUCTURE_FDB, CONV_GENERATE_ORIGIN, ISQL_FB, GFIX
set -uo pipefail
[ "$(id -u)" = 0 ] || { echo "mounting a tmpfs needs root" >&2; exit 77; }
tmp=$(mktemp -d)
disk=$tmp/disco
cleanup() { umount "$disk" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "full_disk_at_once: $*" >&2; exit 1; }

ISQL_FB=${ISQL_FB:-isql-fb} GFIX=${GFIX:-gfix} "$CONV_GENERATE_ORIGIN" 0.1 "$tmp/origem.fdb" >/dev/null 2>&1 ||
  fail "generate_origin.sh"
# Without its largest table, the relation tables copied two at a time hold
# most of the rows; the sweep gives its pages back, so the check of the room
# before the run counts only the rows left.
printf 'DELETE FROM RelFormProdNutr;\nCOMMIT;\n' | "${ISQL_FB:-isql-fb}" -q -bail -user SYSDBA "$tmp/origem.fdb" || fail "isql"
"${GFIX:-gfix}" -user SYSDBA -sweep "$tmp/origem.fdb" || fail "gfix -sweep"
mkdir -p "$disk" "$tmp/home"
# Room for the structure and a third of the rows: the disk fills among the
# relation tables, which are copied two at a time.
size=$(( $(stat -c %s "$CONV_STRUCTURE_FDB") + ${ROOM_KB:-2560} * 1024 ))
mount -t tmpfs -o "size=$size,mode=0777" tmpfs "$disk" 2>"$tmp/mount.err" || { cat "$tmp/mount.err" >&2; exit 77; }
destination=$disk/destino.fdb

code=0
env -i PATH=/usr/bin:/bin HOME="$tmp/home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  "$CONV_PROGRAM" "$tmp/origem.fdb" "$destination" -auto -sair >"$tmp/out.txt" 2>"$tmp/err.txt" || code=$?

[ "$code" = 2 ] || fail "exit code $code, not 2: $(cat "$tmp/err.txt")"
grep -q "^EFalhaDestino: \"O disco de \"$disk\" está cheio: o banco de destino não pode mais ser gravado, e a conversão parou.\"" \
  "$tmp/out.txt" || fail "no full-disk line in the log: $(cat "$tmp/out.txt")"
[ "$(grep -c '^EFalhaDestino: ' "$tmp/out.txt")" = 1 ] || fail "the full disk told more than once"
grep -q "^O disco de \"$disk\" está cheio" "$tmp/err.txt" || fail "the final message does not start with the cause"
# The summary: the tables that were being copied each say they stopped.
stopped=$(sed -n '/^Resumo /,/^Total /p' "$tmp/out.txt" | grep -c 'interrompida após')
[ "$stopped" -ge 2 ] || fail "$stopped tables said they stopped, not two: $(sed -n '/^Resumo /,$p' "$tmp/out.txt")"
refused=$(sed -n '/^Resumo /,/^Total /p' "$tmp/out.txt" | awk '/^Total / { print $4 }')
[ "$refused" = 0 ] || fail "$refused rows refused"
grep -q 'EReconcileError' "$tmp/out.txt" && fail "a row refused for the disk"
[ ! -e "$destination" ] || fail "the destination's name was given"
[ ! -e "$destination.convertendo" ] || fail "the working file was left"
[ ! -e "$destination.incompleto" ] || fail "the partial file was kept on a full disk"
echo "full_disk_at_once: $stopped tables stopped, nothing refused"
