#!/usr/bin/env bash
# Times the program's discovery (the disk search of all thirteen programs, "neu") against one
# `find DIR -iname ARJ.EXE` pass over the same generated drives, in one run and interleaved,
# and the start to idle on the default drive with WDA_SIND.SIE present (time and peak RSS).
#
#   scripts/bench_discovery.sh [RUNS]
#
# The drives are made once under $KOFRA_BENCH_DRIVES (default: $TMPDIR/kofra_bench_drives):
#   d5k      5,110 directories,  50,000 files (10 x 10 x 50 directories, 10 files in each leaf)
#   d20k    20,420 directories, 200,000 files (20 x 20 x 50)
#   wide200  one directory of 200 subdirectories and 5,000 files
#   wide400  one directory of 400 subdirectories and 10,000 files
# Medians of RUNS runs (default 5); the machine may be shared, so the ratios count.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
gui=$PWD/build/bin/kofragui
[ -x "$gui" ] || scripts/build.sh build >/dev/null
drives=${KOFRA_BENCH_DRIVES:-${TMPDIR:-/tmp}/kofra_bench_drives}
mkdir -p "$drives"
work=$(mktemp -d "${TMPDIR:-/tmp}/kofra_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"

# A tree of TOP x MID x LEAF directories with FILES files in each leaf.
make_tree() {
  local dir=$1 top=$2 mid=$3 leaf=$4 files=$5
  [ -e "$dir/.done" ] && return
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && awk -v t="$top" -v m="$mid" -v l="$leaf" 'BEGIN {
      for (i = 1; i <= t; i++) for (j = 1; j <= m; j++) for (k = 1; k <= l; k++)
        print "T" i "/M" j "/L" k }' | xargs mkdir -p &&
    awk -v t="$top" -v m="$mid" -v l="$leaf" -v f="$files" 'BEGIN {
      for (i = 1; i <= t; i++) for (j = 1; j <= m; j++) for (k = 1; k <= l; k++)
        for (n = 1; n <= f; n++) print "T" i "/M" j "/L" k "/F" n ".TXT" }' | xargs touch)
  mkdir -p "$dir/KOFRA" "$dir/PACKER" && touch "$dir/PACKER/PKZIP.EXE" "$dir/.done"
}

# One directory W of SUBDIRS subdirectories and FILES files.
make_wide() {
  local dir=$1 subdirs=$2 files=$3
  [ -e "$dir/.done" ] && return
  rm -rf "$dir" && mkdir -p "$dir/W"
  (cd "$dir/W" && seq -f "D%g" 1 "$subdirs" | xargs mkdir && seq -f "F%g.TXT" 1 "$files" | xargs touch)
  mkdir -p "$dir/KOFRA" "$dir/PACKER" && touch "$dir/PACKER/PKZIP.EXE" "$dir/.done"
}

make_tree "$drives/d5k" 10 10 50 10
make_tree "$drives/d20k" 20 20 50 10
make_wide "$drives/wide200" 200 5000
make_wide "$drives/wide400" 400 10000

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

discover() {
  "$gui" --drive "C=$1" --exe 'C:\KOFRA\KOFRAGUI.EXE' --ui script --script "$work/empty.txt" \
    --transcript /dev/null --free-memory 600000 neu >/dev/null 2>&1 || true
}

printf '%-9s %10s %12s %7s\n' drive find_s kofragui_s ratio
declare -A took
for d in d5k d20k wide200 wide400; do
  dir=$drives/$d
  find "$dir" -iname ARJ.EXE >/dev/null  # warm the caches alike
  discover "$dir"
  : >"$work/find" && : >"$work/gui"
  for _ in $(seq "$runs"); do
    t=$(now); find "$dir" -iname ARJ.EXE >/dev/null; echo $(($(now) - t)) >>"$work/find"
    t=$(now); discover "$dir"; echo $(($(now) - t)) >>"$work/gui"
  done
  f=$(median <"$work/find") g=$(median <"$work/gui")
  took[$d]=$g
  printf '%-9s %10s %12s %7s\n' "$d" "$(seconds "$f")" "$(seconds "$g")" \
    "$(awk -v a="$g" -v b="$f" 'BEGIN { printf "%.2f", a / b }')"
done
printf 'width 400 / width 200: %s (linear: 2)\n' \
  "$(awk -v a="${took[wide400]}" -v b="${took[wide200]}" 'BEGIN { printf "%.2f", a / b }')"

# Start to idle on the default drive, made on a first start that also stores WDA_SIND.SIE.
export XDG_DATA_HOME=$work/xdg
"$gui" --ui script --script "$work/empty.txt" --transcript /dev/null >/dev/null 2>&1
[ -e "$XDG_DATA_HOME/kofragui/C/KOFRA/WDA_SIND.SIE" ] || echo "no WDA_SIND.SIE on the default drive"
: >"$work/start" && : >"$work/rss"
for _ in $(seq "$runs"); do
  t=$(now); "$gui" --ui script --script "$work/empty.txt" --transcript /dev/null >/dev/null 2>&1
  echo $(($(now) - t)) >>"$work/start"
  /usr/bin/time -f '%M' -o "$work/rss1" "$gui" --ui script --script "$work/empty.txt" \
    --transcript /dev/null >/dev/null 2>&1
  cat "$work/rss1" >>"$work/rss"
done
printf 'start to idle (to exit): %s ms (limit 20), peak RSS %s KB (limit 8192)\n' \
  "$(awk -v ns="$(median <"$work/start")" 'BEGIN { printf "%.1f", ns / 1e6 }')" \
  "$(sort -n "$work/rss" | tail -1)"
