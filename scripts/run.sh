#!/usr/bin/env bash
# Sets everything up, builds what a conversion needs (the program, LerBanco and
# the databases; the test suite is left to scripts/test.sh), and converts the
# bundled sample origin into a new destination under build/out/, then says
# where the destination and the log are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/setup.sh

structure=$root/build/DB/Calvorinde_Limpo.fdb
sample=$root/build/DB/Exemplo_Ravelmont.fdb
program=$root/build/bin/ConvCalvorinde

show_databases() {
  echo "  structure database: $structure"
  echo "  sample origin:      $sample"
}

if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build -j2 --target ConvCalvorinde LerBanco databases; }; then
  # The databases build without the program: make them anyway so they can be used.
  cmake --build build --target databases -j2 || true
  echo "run: the build failed; the program was not built." >&2
  show_databases >&2
  exit 1
fi

if [ ! -x "$program" ]; then
  echo "run: $program does not exist yet; nothing was converted."
  echo "The databases are built:"
  show_databases
  exit 1
fi

mkdir -p build/out
stamp=$(date +%Y%m%d_%H%M%S)
destination=$root/build/out/Calvorinde_$stamp.fdb
n=1
# The program refuses a destination that exists.
while [ -e "$destination" ]; do
  destination=$root/build/out/Calvorinde_${stamp}_$n.fdb
  n=$((n + 1))
done

# Without a display, "-sair" makes the program draw offscreen by itself.
status=0
"$program" "$sample" "$destination" -auto -sair || status=$?

# Where the program writes its log: the documents folder as Qt finds it (the
# XDG user-dirs setting, else ~/Documents).
documents=$HOME/Documents
dirs_file=${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs
if [ -r "$dirs_file" ]; then
  line=$(grep -E '^XDG_DOCUMENTS_DIR=' "$dirs_file" | tail -n 1 || true)
  if [ -n "$line" ]; then
    value=${line#XDG_DOCUMENTS_DIR=}
    value=${value#\"}
    value=${value%\"}
    value=${value/#\$HOME/$HOME}
    if [ -n "$value" ]; then
      documents=$value
    fi
  fi
fi
log=$documents/Calvorinde/temp/ConvCalvorinde.log

echo
echo "origin:      $sample"
echo "destination: $destination"
echo "log file:    $log"
case $status in
  0) echo "The conversion ended without errors." ;;
  1) echo "The conversion stopped: the structure database could not be copied ($structure)." ;;
  2) if [ -f "$destination" ]; then
       echo "The conversion finished, with errors listed in the log (the sample holds, on purpose, one contact"
       echo "whose client is gone: the new database refuses it and the log names it)."
       echo "Exit code 2 with the destination in place is a finished conversion: this script ends with 0."
       status=0
     else
       echo "The conversion ended early; its partial database, if any, is $destination.incompleto."
     fi ;;
  129|130|143) echo "The conversion was stopped by a signal (status $status); see the log." ;;
  3) echo "The conversion ran, but the log file could not be saved ($log)." ;;
  4) echo "The program found no display (it needs none with -sair; this should not happen)." ;;
  *) echo "The program ended with status $status." ;;
esac
exit "$status"
