#!/usr/bin/env bash
# The general table copier kept beside the project as a yardstick
# (../shared/peers/fbcopy: one prepared INSERT per table, row by row, one commit
# per table). It is built outside the source tree and never linked into the program.
#   bench/peer_copier.sh build                       builds it once, in a temporary folder
#   bench/peer_copier.sh prepare <origin> <out.fdb>  its origin: the columns the
#        conversion derives filled in, then a backup-and-restore cycle so that the
#        altered tables are in their final format
#   bench/peer_copier.sh rows <origin>               the rows of those tables
#   bench/peer_copier.sh run <prepared> <dest.fdb>   copies into a fresh copy of the
#        structure database with the destination's triggers firing, as the
#        conversion does; prints the seconds the copy took
# Exits 3 when the copier cannot be built or did not copy every row: the
# benchmark says so and goes on. PEER_SRC names its sources; ISQL_FB, GBAK the tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${PEER_SRC:-$root/../shared/peers/fbcopy}
peer=${PEER_BUILD:-${TMPDIR:-/tmp}/bench-peer-copier-$(id -u)}
exe=$peer/exe/fbcopy
isql=${ISQL_FB:-isql-fb}
gbak=${GBAK:-gbak}
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-masterkey}

# The tables both can copy, in the conversion's order (parents first: the copier
# takes them in the order given). Usr and RelFormProd are left out: values the
# conversion derives there have no column to come from in the origin.
tables="Emp Cli Forn GrpNutr GrpProd CliCont Prod Nutr IcpGrpProd Form RelCliProd RelProdNutr RelFormNutr RelFormProdNutr"

build() {
  [ -x "$exe" ] && return 0
  if [ ! -f "$src/Makefile" ]; then
    echo "peer_copier: no sources at $src" >&2
    return 3
  fi
  rm -rf "$peer"
  mkdir -p "$(dirname "$peer")"
  cp -r "$src" "$peer"
  chmod -R u+w "$peer"
  if ! make -C "$peer" exe/fbcopy >"$peer.build.log" 2>&1; then
    echo "peer_copier: the build failed, see $peer.build.log" >&2
    return 3
  fi
}

prepare() { # origin out
  local tmp=$2.tmp.fdb fbk=$2.fbk
  rm -f "$2" "$tmp" "$fbk"
  cp "$1" "$tmp"
  "$isql" -q -bail -user "$ISC_USER" "$tmp" >/dev/null <<'SQL'
ALTER TABLE Cli ADD Cli_Prods_Moeda SMALLINT;
COMMIT;
UPDATE Cli SET Cli_Prods_Moeda = 0;
UPDATE Form SET Form_Prods_Moeda = 0 WHERE Form_Prods_Moeda IS NULL;
COMMIT;
SQL
  "$gbak" -b -user "$ISC_USER" "$tmp" "$fbk"
  "$gbak" -c -user "$ISC_USER" "$fbk" "$2"
  rm -f "$tmp" "$fbk"
}

rows() { # origin
  local sum="0" t
  for t in $tables; do sum="$sum + (SELECT COUNT(*) FROM $t)"; done
  printf 'SET HEADING OFF;\nSELECT %s FROM RDB$DATABASE;\n' "$sum" | "$isql" -q -user "$ISC_USER" "$1" | awk 'NF { print $1; exit }'
}

run() { # prepared destination
  local structure=$root/build/DB/Calvorinde_Limpo.fdb def out t all
  rm -f "$2"
  cp "$structure" "$2"
  # The copy runs under the conversion's own condition: forced writes off and
  # data pages filled without space reserve.
  ${GFIX:-gfix} -user "$ISC_USER" -write async "$2"
  ${GFIX:-gfix} -user "$ISC_USER" -use full "$2"
  def=$2.def
  out=$2.out
  # The copier's own definition of the common columns, in the order above.
  all=$("$exe" D "$1" "$2" 2>/dev/null | grep '^#T:' || true)
  : >"$def"
  for t in $tables; do
    printf '%s\n' "$all" | grep -i "^#T:$t:" >>"$def" || { echo "peer_copier: no definition for $t" >&2; return 3; }
  done
  local start end
  start=$(date +%s.%N)
  "$exe" CKF "$1" "$2" <"$def" >"$out" 2>&1 || { echo "peer_copier: the copy failed, see $out" >&2; return 3; }
  end=$(date +%s.%N)
  # Every row must have gone in; a refused row would make the figure meaningless.
  if grep -q "Failed to copy" "$out"; then
    echo "peer_copier: rows were refused, see $out" >&2
    return 3
  fi
  echo "$end - $start" | bc -l | xargs printf '%.2f\n'
}

case ${1:-} in
  build) build ;;
  prepare) build && prepare "$2" "$3" ;;
  rows) rows "$2" ;;
  run) build && run "$2" "$3" ;;
  *) echo "usage: $0 build | rows <origin> | prepare <origin> <out.fdb> | run <prepared> <dest.fdb>" >&2; exit 64 ;;
esac
