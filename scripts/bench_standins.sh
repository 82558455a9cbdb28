#!/usr/bin/env bash
# Times each archiver stand-in against its back-end run directly on the same files, side by
# side in one run: 2,000 and 10,000 small text files (in subdirectories, packed recursively)
# and one file of 200 MB. Prints the median wall time, the peak memory (the largest process of
# the run) and the stand-in's ratio to its peer for each figure. The LZH writer has no
# back-end; it is set against zip -6 on the same files, for time and for the archive's size.
#
#   scripts/bench_standins.sh [BUILD_DIR]
#   BENCH_REPS (3) runs per small figure, BENCH_BIG_MB (200) the size of the big file,
#   BENCH_SETS ("2000 10000 big") which sets to run; a number is a set of that many files
#   ("100000": the memory of listings and extractions of many members).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$(cd "$build/bin/standins" && pwd)
reps=${BENCH_REPS:-3}
bigmb=${BENCH_BIG_MB:-200}
sets=${BENCH_SETS:-"2000 10000 big"}
for tool in zip unzip arj lhasa; do
  command -v "$tool" >/dev/null || { echo "bench_standins: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-standins.XXXXXX")
[ -n "${BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
drive=$work/C
mkdir -p "$drive"

# The text the files are cut from: the project's own sources and documents.
corpus=$work/corpus.txt
cat docs/*.md $(git ls-files 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h') >"$corpus"
repeated=$work/repeated.txt
: >"$repeated"
need=16
[[ " $sets " == *" big "* ]] && need=$((bigmb > 16 ? bigmb : 16))
for set in $sets; do  # a set of small files is cut from the text without repeats
  [ "$set" = big ] || need=$((set * 1500 / 1048576 + 1 > need ? set * 1500 / 1048576 + 1 : need))
done
while [ "$(stat -c %s "$repeated")" -lt $((need * 1048576)) ]; do
  cat "$corpus" >>"$repeated"
done

# SRC<n>: n small files of 1,500 bytes, 500 to a subdirectory, lower-case host names.
make_small() {
  local n=$1 dir=$drive/SRC$1 per=500 d=0
  mkdir -p "$dir"
  while [ $((d * per)) -lt "$n" ]; do
    mkdir -p "$dir/teil$d"
    dd if="$repeated" bs=1500 skip=$((d * per)) count=$per status=none |
      (cd "$dir/teil$d" && split -d -a 3 -b 1500 --additional-suffix=.txt - datei)
    d=$((d + 1))
  done
}
make_big() {
  mkdir -p "$drive/SRCBIG"
  head -c $((bigmb * 1048576)) "$repeated" >"$drive/SRCBIG/gross.txt"
}

# Runs a stand-in as a DOS task would: DOS current directory, drive map, command tail.
standin=$work/standin
cat >"$standin" <<'SCRIPT'
#!/usr/bin/env bash
cwd=$1 prog=$2
shift 2
host=$BENCH_DRIVE/${cwd#C:\\}
cd "${host//\\//}" && exec env KOFRA_DRIVE_C="$BENCH_DRIVE" KOFRA_CWD="$cwd" KOFRA_CWD_C="$cwd" \
  KOFRA_CMDLINE=" $*" "$BENCH_BIN/$prog.EXE" "$@"
SCRIPT
chmod +x "$standin"
export BENCH_DRIVE=$drive BENCH_BIN=$bin

# measure NAME PREPARE COMMAND...: the median seconds and the peak KB over the runs, PREPARE
# (not timed) before each run.
measure() {
  local prepare=$1
  shift
  local times=() peak=0 out
  for _ in $(seq "$runs"); do
    eval "$prepare"
    if ! /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >"$work/out.txt" 2>&1; then
      echo "bench_standins: failed: $*" >&2
      tail -5 "$work/out.txt" >&2
    fi
    out=$(tail -1 "$work/time.txt")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((${#times[@]} + 1) / 2))p")
  echo "$median $peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

printf '%-24s %9s %9s %7s %9s %9s\n' "figure" "peer s" "stand-in" "ratio" "peer MB" "stand MB"
row() {  # NAME PEER-RESULT STANDIN-RESULT
  local p=($2) s=($3)
  printf '%-24s %9s %9s %7s %9s %9s\n' "$1" "${p[0]}" "${s[0]}" "$(ratio "${s[0]}" "${p[0]}")" \
    "$(mb "${p[1]}")" "$(mb "${s[1]}")"
}

declare -A standin_time
for set in $sets; do
  if [ "$set" = big ]; then
    make_big
    src=SRCBIG runs=1
  else
    make_small "$set"
    src=SRC$set runs=$reps
  fi
  s=$drive/$src o=$drive/OUT$set x=$drive/X$set
  mkdir -p "$o"
  clean_x='rm -rf "$x"; mkdir -p "$x"'
  clean_o() { echo "rm -f \"$o\"/$1"; }

  p=$(measure "$(clean_o 'PEER.ZIP')" sh -c "cd '$s' && zip -q -r -6 '$o/PEER.ZIP' .")
  t=$(measure "$(clean_o 'SI.ZIP')" "$standin" "C:\\$src" PKZIP -A -rp "C:\\OUT$set\\SI" '*.*')
  row "zip pack $set" "$p" "$t"; standin_time[zip$set]=${t% *}
  p=$(measure "$clean_x" unzip -q -o "$o/PEER.ZIP" -d "$x")
  t=$(measure "$clean_x" "$standin" "C:\\OUT$set" PKUNZIP -d SI.ZIP "C:\\X$set\\")
  row "zip extract $set" "$p" "$t"; standin_time[unzip$set]=${t% *}
  p=$(measure "" unzip -l "$o/PEER.ZIP")
  t=$(measure "" "$standin" "C:\\OUT$set" PKUNZIP "-@C:\\OUT$set\\L.DAT" SI.ZIP)
  row "zip list $set" "$p" "$t"

  p=$(measure "$(clean_o 'PEER.ARJ')" sh -c "cd '$s' && arj a -r -y -i '$o/PEER.ARJ' '*'")
  t=$(measure "$(clean_o 'SI.ARJ')" "$standin" "C:\\$src" ARJ A -r "C:\\OUT$set\\SI" '*.*')
  row "arj pack $set" "$p" "$t"; standin_time[arj$set]=${t% *}
  p=$(measure "$clean_x" sh -c "cd '$x' && arj x -y -i '$o/PEER.ARJ'")
  t=$(measure "$clean_x" "$standin" "C:\\OUT$set" ARJ x SI.ARJ "C:\\X$set\\")
  row "arj extract $set" "$p" "$t"; standin_time[unarj$set]=${t% *}
  p=$(measure "" arj v "$o/PEER.ARJ")
  t=$(measure "" "$standin" "C:\\OUT$set" ARJ v SI.ARJ)
  row "arj list $set" "$p" "$t"

  p=$(measure "$(clean_o 'Z6.ZIP')" sh -c "cd '$s' && zip -q -r -6 '$o/Z6.ZIP' .")
  t=$(measure "$(clean_o 'SI.LZH')" "$standin" "C:\\$src" LHA A -r -x "C:\\OUT$set\\SI" '*.*')
  row "lzh pack $set (zip -6)" "$p" "$t"; standin_time[lha$set]=${t% *}
  printf '%-24s %9s %9s %7s\n' "  archive bytes" "$(stat -c %s "$o/Z6.ZIP")" \
    "$(stat -c %s "$o/SI.LZH")" "$(ratio "$(stat -c %s "$o/SI.LZH")" "$(stat -c %s "$o/Z6.ZIP")")"
  p=$(measure "$clean_x" lhasa xq2w="$x" "$o/SI.LZH")
  t=$(measure "$clean_x" "$standin" "C:\\OUT$set" LHA x SI.LZH "C:\\X$set\\")
  row "lzh extract $set" "$p" "$t"; standin_time[unlha$set]=${t% *}
  rm -rf "$s" "$o" "$x"
done

# Linear: five times the files should take about five times as long.
if [[ " $sets " == *" 2000 "* && " $sets " == *" 10000 "* ]]; then
  echo
  echo "10,000 / 2,000 files (5.00 is linear):"
  for k in zip unzip arj unarj lha unlha; do
    printf '  %-8s %s\n' "$k" "$(ratio "${standin_time[${k}10000]}" "${standin_time[${k}2000]}")"
  done
fi
