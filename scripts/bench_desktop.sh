#!/usr/bin/env bash
# The desktop's benchmarks: the list box fill and a long list's drawing (Google Benchmark,
# bench_list_box beside KOFRAGUI; the script says so when an installed KOFRAGUI has none
# beside it), then whole-program timings, headless, each against the same run without it, the
# two taken in turn: the member picker with 30,000 names (in reverse order), the disk search
# with 33,000 finds, and the processor time kofragui takes while it waits two seconds for a
# listing. Medians of RUNS pairs.
#   scripts/bench_desktop.sh [KOFRAGUI [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/.."
gui=$(realpath "${1:-build/bin/kofragui}")
runs=${2:-5}
work=$(mktemp -d /tmp/kofra_bench_desktop_XXXXXX)
trap 'rm -rf "$work"' EXIT

if [[ -x "$(dirname "$gui")/bench_list_box" ]]; then
    "$(dirname "$gui")/bench_list_box"
else
    echo "bench_desktop.sh: no bench_list_box beside $gui: the list box benchmarks are not run" >&2
fi

# A drive with the program's folder and an archive to pick.
drive() {
    mkdir -p "$1/c/KOFRA" "$1/c/ARCH" "$1/c/PACKER"
    printf 'x' >"$1/c/ARCH/Z.ZIP"
}

# PKUNZIP's place taken by a host script that waits `delay` seconds, then writes the member
# list `names` where the listing batch asks for it.
fake_pkunzip() {
    local dir=$1 names=$2 delay=$3
    cat >"$dir/c/PACKER/PKUNZIP.EXE" <<EOF
#!/bin/sh
sleep $delay
cp '$names' '$dir/c/KOFRA/{TEMP}TP.DAT'
EOF
    chmod +x "$dir/c/PACKER/PKUNZIP.EXE"
}

# One headless run of kofragui on drive `dir` with script `script`: "wall user+sys". A run
# that does not end well stops the benchmark.
run() {
    local dir=$1 script=$2 t
    t=$( { TIMEFORMAT='%R %U %S'; time "$gui" --ui script --script "$script" \
        --transcript "$dir/transcript.txt" --drive "C=$dir/c" --free-memory 600000 \
        >"$dir/out.txt" 2>&1 || echo "failed $?" >>"$dir/out.txt"; } 2>&1)
    if grep -q '^failed' "$dir/out.txt" || ! grep -q '^exit 0$' "$dir/transcript.txt"; then
        echo "kofragui failed on $dir:" >&2
        cat "$dir/out.txt" >&2
        tail -3 "$dir/transcript.txt" >&2
        exit 1
    fi
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs A and B in turn and prints the medians of both and of their difference.
pair() {
    local label=$1 dirA=$2 scriptA=$3 dirB=$4 scriptB=$5 a b
    : >"$work/a" && : >"$work/b" && : >"$work/d"
    # Warm-up: the first run on a drive searches it for the programs as well.
    run "$dirA" "$scriptA" >/dev/null
    run "$dirB" "$scriptB" >/dev/null
    for _ in $(seq "$runs"); do
        a=$(run "$dirA" "$scriptA")
        b=$(run "$dirB" "$scriptB")
        echo "$a" >>"$work/a"
        echo "$b" >>"$work/b"
        awk -v a="${a% *}" -v b="${b% *}" 'BEGIN { printf "%.3f\n", a - b }' >>"$work/d"
    done
    printf '%-44s %8.3f s %8.3f s %8.3f s\n' "$label" \
        "$(cut -d' ' -f1 "$work/a" | median)" "$(cut -d' ' -f1 "$work/b" | median)" \
        "$(median <"$work/d")"
}

picker_script="$work/picker.txt"
printf 'menu 111\nclick 101\nok\ntype 100 C:\\ARCH\nok\nok\nselect 101 Z.ZIP\nok\nclick 101\nok\ncancel\n' \
    >"$picker_script"
# The search finds more than a list box holds (32,767): the message box comes, then the list.
full_script="$work/full.txt"
printf 'menu 111\nclick 101\nok\nclick 991\nanswer ok\ncancel\ncancel\n' >"$full_script"
search_script="$work/search.txt"
printf 'menu 111\nclick 101\nok\nclick 991\ncancel\ncancel\n' >"$search_script"

# The picker: 30,000 member names from Z30000 down to Z00001, against an empty listing.
seq 30000 -1 1 | awk '{ printf "DATEI%05d.TXT\r\n", $1 }' >"$work/names30000"
: >"$work/names0"
drive "$work/p30000" && fake_pkunzip "$work/p30000" "$work/names30000" 0
drive "$work/p0" && fake_pkunzip "$work/p0" "$work/names0" 0

# The disk search for *.ZIP: 33 directories of 1,000 archives each (33,000 finds), the same
# files as *.TXT (the same walk, no finds), and a drive without them.
drive "$work/s33000" && fake_pkunzip "$work/s33000" "$work/names0" 0
drive "$work/sTXT" && fake_pkunzip "$work/sTXT" "$work/names0" 0
drive "$work/s0" && fake_pkunzip "$work/s0" "$work/names0" 0
for d in $(seq -w 1 33); do
    mkdir -p "$work/s33000/c/D$d" "$work/sTXT/c/D$d"
    (cd "$work/s33000/c/D$d" && seq -w 1 1000 | sed 's/$/.ZIP/' | xargs touch)
    (cd "$work/sTXT/c/D$d" && seq -w 1 1000 | sed 's/$/.TXT/' | xargs touch)
done

# The listing wait: PKUNZIP takes two seconds (a series of fifty attempts lasts 2.75 s),
# against one that answers at once.
drive "$work/w2" && fake_pkunzip "$work/w2" "$work/names0" 2

echo "kofragui: $gui, medians of $runs pairs"
printf '%-44s %10s %10s %10s\n' "" "A" "B" "A - B"
pair "picker, 30,000 names (A) / empty (B)" "$work/p30000" "$picker_script" \
    "$work/p0" "$picker_script"
pair "disk search, 33,000 finds (A) / none (B)" "$work/s33000" "$full_script" \
    "$work/s0" "$search_script"
pair "disk search, 33,000 finds (A) / *.TXT (B)" "$work/s33000" "$full_script" \
    "$work/sTXT" "$search_script"

# Processor time over wall time while the listing task runs: the runs' differences.
: >"$work/cpu"
run "$work/w2" "$picker_script" >/dev/null
for _ in $(seq "$runs"); do
    a=$(run "$work/w2" "$picker_script")
    b=$(run "$work/p0" "$picker_script")
    awk -v wa="${a% *}" -v ca="${a#* }" -v wb="${b% *}" -v cb="${b#* }" \
        'BEGIN { printf "%.4f\n", (ca - cb) / (wa - wb) }' >>"$work/cpu"
done
printf '%-44s %9.1f %%\n' "listing wait of 2 s: cpu / wall" "$(median <"$work/cpu" | awk '{ print $1 * 100 }')"
