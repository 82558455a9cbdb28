#!/usr/bin/env bash
# Times the DOS command interpreter against dash on the same work, in one run and interleaved:
#   calls     1,000 calls of a small host program by its full DOS path (C:\PACKER\TRUE.EXE)
#   search    1,000 calls by bare name, found in the last of three PATH directories
#   bigdir    the same from a current directory of 10,000 files (each call looks there first)
#   plain     1,000 lines each of ECHO, SET and REM
# dash runs the same calls (by host path and along its PATH, in the same directory) and echo,
# assignments and `:`.
#
#   scripts/bench_kofracom.sh [RUNS]
#
# Medians of RUNS runs (default 11); the machine may be shared, so the ratios count.
# KOFRACOM names another interpreter to time (an earlier build, say).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
com=${KOFRACOM:-$PWD/build/bin/kofracom}
[ -x "$com" ] || scripts/build.sh build >/dev/null
dash=$(command -v dash) || { echo "dash is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kofra_bench_com_XXXXXX")
trap 'rm -rf "$work"' EXIT

c=$work/c
mkdir -p "$c/KOFRA" "$c/DOS" "$c/UTIL" "$c/PACKER" "$c/DATEN"
# The same small program for both: the one behind DOS's TRUE.EXE is dash's TRUE.EXE.
cp /bin/true "$c/PACKER/TRUE.EXE"
touch "$c/DOS/FORMAT.COM" "$c/UTIL/LIST.COM" "$c/KOFRA/KOFRA.INI"
(cd "$c/DATEN" && seq -f "Brief an die Kunden %g.txt" 1 10000 | tr '\n' '\0' | xargs -0 touch)

n=1000
crlf() { sed 's/$/\r/'; }
{ echo "@ECHO OFF"; for _ in $(seq $n); do echo 'C:\PACKER\TRUE.EXE -a C:\KOFRA\X.ZIP *.*'; done; } |
  crlf >"$c/KOFRA/CALLS.BAT"
{ echo "@ECHO OFF"; for _ in $(seq $n); do echo 'TRUE -a C:\KOFRA\X.ZIP *.*'; done; } |
  crlf >"$c/KOFRA/SEARCH.BAT"
{
  echo "@ECHO OFF"
  for i in $(seq $n); do
    echo "ECHO Zeile $i des Stapels"
    echo "SET PKTMP=C:\\TEMP$i"
    echo "REM Bemerkung $i"
  done
} | crlf >"$c/KOFRA/PLAIN.BAT"
for _ in $(seq $n); do echo "\"$c/PACKER/TRUE.EXE\" -a 'C:\\KOFRA\\X.ZIP' '*.*'"; done >"$work/calls.sh"
for _ in $(seq $n); do echo "TRUE.EXE -a 'C:\\KOFRA\\X.ZIP' '*.*'"; done >"$work/search.sh"
for i in $(seq $n); do
  echo "echo Zeile $i des Stapels"
  echo "PKTMP='C:\\TEMP$i'"
  echo ": Bemerkung $i"
done >"$work/plain.sh"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }

# BATCH, the current directory's name
run_com() {
  env KOFRA_DRIVE_C="$c" "KOFRA_CWD=C:\\$2" 'KOFRA_ENV_PATH=C:\DOS;C:\UTIL;C:\PACKER' \
    "$com" "C:\\KOFRA\\$1.BAT" >/dev/null
}
run_dash() {
  (cd "$c/$2" && env PATH="$c/DOS:$c/UTIL:$c/PACKER" "$dash" "$work/$1.sh" >/dev/null)
}

printf '%-7s %6s %10s %8s %7s\n' batch lines kofracom_ms dash_ms ratio
for row in calls:CALLS:KOFRA search:SEARCH:KOFRA bigdir:SEARCH:DATEN plain:PLAIN:KOFRA; do
  IFS=: read -r name batch dir <<<"$row"
  script=$(echo "$batch" | tr A-Z a-z)
  run_com "$batch" "$dir" && run_dash "$script" "$dir"  # warm the caches alike
  : >"$work/com" && : >"$work/dash"
  for _ in $(seq "$runs"); do
    t=$(now); run_com "$batch" "$dir"; echo $(($(now) - t)) >>"$work/com"
    t=$(now); run_dash "$script" "$dir"; echo $(($(now) - t)) >>"$work/dash"
  done
  k=$(median <"$work/com") d=$(median <"$work/dash")
  lines=$(($(wc -l <"$c/KOFRA/$batch.BAT") - 1))
  printf '%-7s %6s %10s %8s %7s\n' "$name" "$lines" "$(ms "$k")" "$(ms "$d")" \
    "$(awk -v a="$k" -v b="$d" 'BEGIN { printf "%.2f", a / b }')"
done
