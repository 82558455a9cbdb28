#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz and runs each one from its corpus
# in fuzz/corpus/, all at once, for a while. A harness that crashes or finds a broken
# invariant fails the script; the input that did it is kept in build-fuzz/crashes/.
#
#   scripts/fuzz.sh [SECONDS]     run each harness SECONDS long (default 30)
#   scripts/fuzz.sh --merge       add to fuzz/corpus/ what the last run found that is new
#
# Without clang or its libFuzzer runtime the script fails and names the package to install.
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses=(listing_filters options_file script_parser batch_line dos_path packed_program archive_readers)
build=build-fuzz
runs=$build/runs

merge=0
seconds=${KOFRA_FUZZ_SECONDS:-30}
case "${1:-}" in
  --merge) merge=1 ;;
  "") ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS | --merge]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

cxx=$(command -v clang++ || true)
cc=$(command -v clang || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz.sh: the fuzzers need clang: install the Debian package clang (scripts/setup.sh does)" >&2
  exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz.sh: clang has no libFuzzer runtime: install the Debian package libclang-rt-dev" \
    "(scripts/setup.sh does)" >&2
  exit 1
fi

cmake -S . -B $build -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DKOFRA_FUZZ=ON -DKOFRA_TESTS=OFF -DKOFRA_WERROR=ON >/dev/null
cmake --build $build -j"$(nproc)" --target fuzzers

if [ $merge -eq 1 ]; then
  # Only inputs that reach something the corpus does not are added; nothing is removed.
  for h in "${harnesses[@]}"; do
    [ -d "$runs/$h/found" ] || continue
    mkdir -p "$runs/$h/tmp" fuzz/corpus/$h
    before=$(ls fuzz/corpus/$h | wc -l)
    TMPDIR="$runs/$h/tmp" $build/bin/fuzz_$h -merge=1 fuzz/corpus/$h "$runs/$h/found" \
      >"$runs/$h/merge.log" 2>&1
    rm -rf "$runs/$h/tmp"
    echo "fuzz.sh: fuzz/corpus/$h: $before inputs, now $(ls fuzz/corpus/$h | wc -l)"
  done
  exit 0
fi

# Each harness writes what it finds into its own folder, never into the tree's corpus, and
# keeps its temporary DOS world below its run folder.
mkdir -p $build/crashes
pids=()
for h in "${harnesses[@]}"; do
  rm -rf "$runs/$h"
  mkdir -p "$runs/$h/found" "$runs/$h/tmp" fuzz/corpus/$h
  TMPDIR="$runs/$h/tmp" $build/bin/fuzz_$h -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$build/crashes/$h- \
    "$runs/$h/found" fuzz/corpus/$h >"$runs/$h/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz.sh: $h: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$runs/$h/log" | tail -1)"
  else
    failed=1
    echo "fuzz.sh: $h FAILED; the end of its log ($runs/$h/log):" >&2
    tail -40 "$runs/$h/log" >&2
  fi
  rm -rf "$runs/$h/tmp"
done
if [ $failed -ne 0 ]; then
  echo "fuzz.sh: the inputs that failed are in $build/crashes/" >&2
  exit 1
fi
