#!/usr/bin/env bash
# Each figure as a ratio to its peer, both taken in one run:
#   - the stand-ins' peak memory (the largest process, /usr/bin/time -v) packing 100,000 small
#     files, against the back-end's on the same files (zip for PKZIP, arj for ARJ; the LZH,
#     SQZ and CRUSH writers have no back-end and are set against zip and the 32 MB bound);
#   - PKZIP -a -rp against zip -q -r and against 7-Zip's ZIP writer (7zz a -tzip, multi-
#     threaded) at 2,000, 10,000 and 100,000 files;
#   - the member picker of an 8,000-member ZIP (kofragui headless, the real PKUNZIP stand-in)
#     against unzip -Z1 on it;
#   - the protocol viewer on a 100 MiB protocol against wc -l;
#   - the disk search with 32,768 finds against find.
# For the program's figures the cost is that of the run less the same run without the work
# (an empty listing, a short protocol, a drive without the files).
#   scripts/bench_peers.sh [BUILD_DIR]     BENCH_RUNS (3), BENCH_SETS ("2000 10000 100000")
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
bin=$build/bin/standins
gui=$build/bin/kofragui
runs=${BENCH_RUNS:-3}
sets=${BENCH_SETS:-"2000 10000 100000"}
for tool in zip unzip arj wc find; do
  command -v "$tool" >/dev/null || { echo "bench_peers: $tool is missing" >&2; exit 1; }
done
have7z=1
command -v 7zz >/dev/null || { have7z=0; echo "bench_peers: 7zz is missing: the 7-Zip figures are skipped (apt-get install 7zip)"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-peers.XXXXXX")
[ -n "${BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export BENCH_DRIVE=$work/C BENCH_BIN=$bin
mkdir -p "$BENCH_DRIVE"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# within STANDIN-KB BACKEND-KB: whether the stand-in keeps to 2x the back-end or 32 MB
# (0: a writer without a back-end, held to the 32 MB).
within() { awk -v s="$1" -v b="$2" 'BEGIN { m = 2 * b; if (m < 32768) m = 32768; print (s <= m ? "yes" : "NO") }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure PREPARE COMMAND...: "median-seconds peak-KB" over the runs, PREPARE (untimed) first.
measure() {
  local prepare=$1 times=() peak=0 out
  shift
  for _ in $(seq "$runs"); do
    eval "$prepare"
    if ! /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >"$work/out.txt" 2>&1; then
      echo "bench_peers: failed: $*" >&2
      tail -5 "$work/out.txt" >&2
    fi
    out=$(tail -1 "$work/time.txt")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $peak"
}

# A stand-in run as a DOS task runs it: DOS current directory, drive map, command tail.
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

# SRC<n>: n text files of 1,500 bytes, 500 to a subdirectory, cut from the project's texts.
corpus=$work/corpus.txt
cat docs/*.md $(git ls-files 'src/*.cpp' 'src/*.h') >"$corpus"
while [ "$(stat -c %s "$corpus")" -lt $((4 << 20)) ]; do cat "$corpus" "$corpus" >"$corpus.2" && mv "$corpus.2" "$corpus"; done
make_small() {
  local n=$1 dir=$BENCH_DRIVE/SRC$1 d=0
  mkdir -p "$dir"
  while [ $((d * 500)) -lt "$n" ]; do
    mkdir -p "$dir/teil$d"
    dd if="$corpus" bs=1500 skip=$(((d * 37) % 2000)) count=500 status=none |
      (cd "$dir/teil$d" && split -d -a 3 -b 1500 --additional-suffix=.txt - datei)
    d=$((d + 1))
  done
}

echo "== PKZIP against zip and 7zz -tzip (median of $runs, seconds; $(nproc) cores)"
printf '%-10s %8s %8s %8s %9s %9s\n' files zip 7zz PKZIP PKZIP/zip PKZIP/7zz
for n in $sets; do
  make_small "$n"
  s=$BENCH_DRIVE/SRC$n o=$BENCH_DRIVE/OUT$n
  mkdir -p "$o"
  z=$(measure "rm -f '$o/PEER.ZIP'" sh -c "cd '$s' && zip -q -r -6 '$o/PEER.ZIP' .")
  p=$(measure "rm -f '$o/SI.ZIP'" "$standin" "C:\\SRC$n" PKZIP -A -rp "C:\\OUT$n\\SI" '*.*')
  unzip -tq "$o/SI.ZIP" >/dev/null || echo "bench_peers: unzip -t fails on PKZIP's archive" >&2
  if [ "$have7z" = 1 ]; then
    x=$(measure "rm -f '$o/P7.ZIP'" sh -c "cd '$s' && 7zz a -tzip -bd -bso0 '$o/P7.ZIP' . >/dev/null")
    printf '%-10s %8s %8s %8s %9s %9s\n' "$n" "${z% *}" "${x% *}" "${p% *}" \
      "$(ratio "${p% *}" "${z% *}")" "$(ratio "${p% *}" "${x% *}")"
  else
    printf '%-10s %8s %8s %8s %9s %9s\n' "$n" "${z% *}" "-" "${p% *}" "$(ratio "${p% *}" "${z% *}")" "-"
  fi
  [ "$n" = 100000 ] || rm -rf "$s" "$o"
done

if [[ " $sets " == *" 100000 "* ]]; then
  echo
  echo "== Peak memory packing 100,000 files (MB; bound: 2x the back-end or 32 MB)"
  printf '%-18s %9s %9s %7s %7s\n' writer back-end stand-in ratio bound
  s=$BENCH_DRIVE/SRC100000 o=$BENCH_DRIVE/OUT100000
  runs_saved=$runs runs=1
  z=$(measure "rm -f '$o/PEER.ZIP'" sh -c "cd '$s' && zip -q -r -6 '$o/PEER.ZIP' .")
  p=$(measure "rm -f '$o/SI.ZIP'" "$standin" "C:\\SRC100000" PKZIP -A -rp 'C:\OUT100000\SI' '*.*')
  printf '%-18s %9s %9s %7s %7s\n' "PKZIP / zip" "$(mb "${z#* }")" "$(mb "${p#* }")" "$(ratio "${p#* }" "${z#* }")" \
    "$(within "${p#* }" "${z#* }")"
  a=$(measure "rm -f '$o/PEER.ARJ'" sh -c "cd '$s' && arj a -r -y -i '$o/PEER.ARJ' '*' >/dev/null")
  t=$(measure "rm -f '$o/SI.ARJ'" "$standin" "C:\\SRC100000" ARJ A -r 'C:\OUT100000\SI' '*.*')
  printf '%-18s %9s %9s %7s %7s\n' "ARJ a / arj" "$(mb "${a#* }")" "$(mb "${t#* }")" "$(ratio "${t#* }" "${a#* }")" \
    "$(within "${t#* }" "${a#* }")"
  for w in "LHA A -r -x C:\\OUT100000\\SI" "LHARC A -r C:\\OUT100000\\SR" "SQZ A -S C:\\OUT100000\\SI"; do
    t=$(measure "rm -f '$o'/SI.LZH '$o'/SR.LZH '$o'/SI.SQZ" "$standin" "C:\\SRC100000" $w '*.*')
    printf '%-18s %9s %9s %7s %7s\n' "${w%% *} a / zip" "$(mb "${z#* }")" "$(mb "${t#* }")" "$(ratio "${t#* }" "${z#* }")" \
      "$(within "${t#* }" 0)"
  done
  # CRUSH packs its container and has PKZIP store it, found along the DOS PATH.
  mkdir -p "$BENCH_DRIVE/P" && cp "$bin/PKZIP.EXE" "$BENCH_DRIVE/P/"
  t=$(KOFRA_ENV_PATH='C:\P' measure "rm -f '$o/CR.ZIP'" env KOFRA_ENV_NAME=PATH KOFRA_ENV_PATH='C:\P' \
    "$standin" "C:\\SRC100000" CRUSH -r 'C:\OUT100000\CR' '*.*')
  printf '%-18s %9s %9s %7s %7s\n' "CRUSH / zip" "$(mb "${z#* }")" "$(mb "${t#* }")" "$(ratio "${t#* }" "${z#* }")" \
    "$(within "${t#* }" 0)"
  # The readers (PKUNZIP, ARJ x, LHA x) against unzip, arj and lhasa: figures to come here.
  runs=$runs_saved
  rm -rf "$s" "$o"
fi

# ---- The program's own figures, headless.
# A drive with the program's folder, an archive and a program for discovery to find.
drive() {
  mkdir -p "$1/c/KOFRA" "$1/c/ARCH" "$1/c/PACKER"
  printf 'x' >"$1/c/ARCH/Z.ZIP"
  printf '#!/bin/sh\n' >"$1/c/PACKER/PKUNZIP.EXE"
  chmod +x "$1/c/PACKER/PKUNZIP.EXE"
}
# One headless run of kofragui: "wall-seconds".
run() {
  local dir=$1 script=$2 t
  t=$( { TIMEFORMAT='%R'; time "$gui" --ui script --script "$script" \
      --transcript "$dir/transcript.txt" --drive "C=$dir/c" --free-memory 600000 \
      >"$dir/out.txt" 2>&1 || echo "failed $?" >>"$dir/out.txt"; } 2>&1)
  if grep -q '^failed' "$dir/out.txt" || ! grep -q '^exit 0$' "$dir/transcript.txt"; then
    echo "kofragui failed on $dir:" >&2
    tail -3 "$dir/transcript.txt" >&2
    exit 1
  fi
  echo "$t"
}
# cost LABEL DIR-A SCRIPT-A DIR-B SCRIPT-B PEER-COMMAND...: median of A - B against the peer.
cost() {
  local label=$1 dirA=$2 scriptA=$3 dirB=$4 scriptB=$5 a b
  shift 5
  : >"$work/d" && : >"$work/p"
  run "$dirA" "$scriptA" >/dev/null
  run "$dirB" "$scriptB" >/dev/null
  for _ in $(seq $((runs * 2 + 1))); do
    a=$(run "$dirA" "$scriptA")
    b=$(run "$dirB" "$scriptB")
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a - b }' >>"$work/d"
    { TIMEFORMAT='%R'; time "$@" >/dev/null 2>&1; } 2>>"$work/p"
  done
  local d p
  d=$(median <"$work/d")
  p=$(median <"$work/p")
  printf '%-40s %9.3f %9.3f %7s\n' "$label" "$d" "$p" "$(ratio "$d" "$p")"
}

echo
echo "== The program against its peers (median seconds: the work in kofragui, the peer)"
printf '%-40s %9s %9s %7s\n' figure program peer ratio

# The picker: a ZIP of 8,000 members listed by the PKUNZIP stand-in, against an empty listing.
picker=$work/picker.txt
printf 'menu 111\nclick 101\nok\ntype 100 C:\\ARCH\nok\nok\nselect 101 Z.ZIP\nok\nclick 101\nok\ncancel\n' >"$picker"
drive "$work/p8000" && drive "$work/p0"
rm -f "$work/p8000/c/ARCH/Z.ZIP"
mkdir -p "$work/m8000" && (cd "$work/m8000" && seq -w 1 8000 | sed 's/$/.TXT/' | xargs touch &&
  zip -q -0 "$work/p8000/c/ARCH/Z.ZIP" ./*.TXT)
cp "$bin/PKUNZIP.EXE" "$work/p8000/c/PACKER/"
cat >"$work/p0/c/PACKER/PKUNZIP.EXE" <<EOF
#!/bin/sh
: >'$work/p0/c/KOFRA/{TEMP}TP.DAT'
EOF
chmod +x "$work/p0/c/PACKER/PKUNZIP.EXE"
cost "picker, 8,000 members / unzip -Z1" "$work/p8000" "$picker" "$work/p0" "$picker" \
  unzip -Z1 "$work/p8000/c/ARCH/Z.ZIP"

# The protocol viewer: 100 MiB of protocol lines against a protocol of one line.
viewer=$work/viewer.txt
printf 'menu 120\nanswer ok\nok\n' >"$viewer"
viewer0=$work/viewer0.txt
printf 'menu 120\nok\n' >"$viewer0"
drive "$work/v100" && drive "$work/v0"
yes 'Gepackt: C:\DATEN\BRIEF.TXT nach D:\ARCHIV\SICHER.ZIP (PKZIP -a) am 04.01.2027' |
  head -c $((100 << 20)) >"$work/v100/c/KOFRA/PROTOKOL.TXT" || true  # yes ends by SIGPIPE
echo 'eine Zeile' >"$work/v0/c/KOFRA/PROTOKOL.TXT"
cost "viewer, 100 MiB / wc -l" "$work/v100" "$viewer" "$work/v0" "$viewer0" \
  wc -l "$work/v100/c/KOFRA/PROTOKOL.TXT"

# The disk search for *.ZIP: 32 directories of 1,024 archives (32,768 finds, the list then
# full), against a drive without them; find looks for the same names.
full=$work/full.txt
printf 'menu 111\nclick 101\nok\nclick 991\nanswer ok\ncancel\ncancel\n' >"$full"
none=$work/none.txt
printf 'menu 111\nclick 101\nok\nclick 991\ncancel\ncancel\n' >"$none"
drive "$work/s32768" && drive "$work/s0"
for d in $(seq -w 1 32); do
  mkdir -p "$work/s32768/c/D$d"
  (cd "$work/s32768/c/D$d" && seq -w 1 1024 | sed 's/$/.ZIP/' | xargs touch)
done
cost "disk search, 32,768 finds / find" "$work/s32768" "$full" "$work/s0" "$none" \
  find "$work/s32768/c" -iname '*.zip'
