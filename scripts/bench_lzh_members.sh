#!/usr/bin/env bash
# Peak memory and time of LHA v and LHA x on an archive of many members, against lhasa l and
# lhasa x on the same archive, in one run. The archive is packed by the stand-in from N files
# of 10 bytes, 1,000 to a directory.
#
#   scripts/bench_lzh_members.sh [BUILD_DIR] [N]     (N: 100000 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-100000}
bin=$(cd "$build/bin/standins" && pwd)
for tool in lhasa /usr/bin/time awk; do
  command -v "$tool" >/dev/null || { echo "bench_lzh_members: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-lzh.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C/SRC"
for ((d = 0; d * 1000 < count; d++)); do
  n=$((count - d * 1000 < 1000 ? count - d * 1000 : 1000))
  mkdir "$work/C/SRC/D$d"
  head -c $((n * 10)) /dev/zero | tr '\0' x |
    (cd "$work/C/SRC/D$d" && split -d -a 3 -b 10 --additional-suffix=.TXT - F)
done
export KOFRA_DRIVE_C=$work/C
KOFRA_CWD='C:\SRC' "$bin/LHA.EXE" a -r -x 'C:\M.LZH' '*.*' >/dev/null
rm -rf "$work/C/SRC"

# Prints "<peak KB> <seconds>" of one run, its output thrown away.
measure() {
  /usr/bin/time -f '%M %e' -o "$work/time" "$@" >/dev/null 2>&1 || true
  cat "$work/time"
}
mkdir -p "$work/lhasa"
read -r sv_kb sv_s < <(KOFRA_CWD='C:\' measure "$bin/LHA.EXE" v M.LZH)
read -r lv_kb lv_s < <(measure lhasa l "$work/C/M.LZH")
read -r sx_kb sx_s < <(KOFRA_CWD='C:\' measure "$bin/LHA.EXE" x M.LZH 'C:\X\')
read -r lx_kb lx_s < <(cd "$work/lhasa" && measure lhasa x "$work/C/M.LZH")
printf '%d members\n' "$count"
printf '  list:    LHA v %8d KB %6.2f s   lhasa l %8d KB %6.2f s   memory x%.1f\n' \
  "$sv_kb" "$sv_s" "$lv_kb" "$lv_s" "$(awk "BEGIN { print $sv_kb / $lv_kb }")"
printf '  extract: LHA x %8d KB %6.2f s   lhasa x %8d KB %6.2f s   memory x%.1f\n' \
  "$sx_kb" "$sx_s" "$lx_kb" "$lx_s" "$(awk "BEGIN { print $sx_kb / $lx_kb }")"
