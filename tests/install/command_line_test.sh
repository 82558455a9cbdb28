#!/usr/bin/env bash
# --help and --version of the three programs: exit code 0, text on standard output only,
# lines that fit 80 columns; kofragui's help lists every option its parser takes, each on
# one line and each in the manual page; zaptree's help deletes nothing.
#   command_line_test.sh KOFRAGUI ZAPTREE KOFRACOM MAN_DIR
set -euo pipefail
kofragui=$(realpath "$1")
zaptree=$(realpath "$2")
kofracom=$(realpath "$3")
man_dir=$(realpath "$4")
work=$(mktemp -d /tmp/kofra_command_line_XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for program in "$kofragui" "$zaptree" "$kofracom"; do
    name=$(basename "$program")
    for flag in --help --version; do
        code=0
        (cd "$work" && env -u KOFRA_DRIVE_C "$program" "$flag" >"$work/out" 2>"$work/err" </dev/null) ||
            code=$?
        [ "$code" -eq 0 ] || fail "$name $flag ended with $code"
        [ -s "$work/out" ] || fail "$name $flag wrote nothing"
        [ ! -s "$work/err" ] || fail "$name $flag wrote to stderr: $(cat "$work/err")"
        width=$(wc -L <"$work/out")
        [ "$width" -le 80 ] || fail "$name $flag has lines of $width columns"
        if [ "$flag" = --help ]; then
            grep -q "^Aufruf: $name " "$work/out" || fail "$name --help shows no usage"
        else
            grep -q "^$name .* [0-9]" "$work/out" || fail "$name --version: $(cat "$work/out")"
        fi
    done
done

# Given with other options, --help still answers, before any value is checked.
code=0
"$kofragui" --drive C=/nonexistent/dir --help >"$work/out" 2>&1 || code=$?
[ "$code" -eq 0 ] && grep -q '^Aufruf: kofragui' "$work/out" ||
    fail "--help after a bad --drive: $code $(cat "$work/out")"
# As another option's value it is that value.
code=0
"$kofragui" --script --help --ui script 2>"$work/err" >/dev/null || code=$?
[ "$code" -ne 0 ] || fail "--script --help ran as a help request"

# Every option the help lists is one the parser takes, and the manual page describes it.
"$kofragui" --help >"$work/help"
man --warnings -l "$man_dir/kofragui.1" >"$work/page" 2>/dev/null
options=$(sed -n 's/^  \(--[a-z-]*\).*/\1/p' "$work/help")
[ "$(echo "$options" | wc -l)" -ge 12 ] || fail "--help lists only: $options"
for option in $options; do
    [ "$(grep -c -- "^  $option\b" "$work/help")" -eq 1 ] || fail "$option is not on one line"
    grep -q -- "$option\b" "$work/page" || fail "kofragui(1) does not describe $option"
    code=0
    "$kofragui" "$option" >/dev/null 2>"$work/err" || code=$?
    if grep -q 'unknown option' "$work/err"; then
        fail "the parser does not take $option"
    fi
done
code=0
"$kofragui" --no-such-option >/dev/null 2>"$work/err" || code=$?
[ "$code" -eq 2 ] && grep -q 'unknown option --no-such-option' "$work/err" ||
    fail "an unknown option gave $code: $(cat "$work/err")"

# zaptree --help answers even to a "j" on its input, and the directory stays.
mkdir -p "$work/keep/sub"
echo data >"$work/keep/sub/file.txt"
# The answers come from a file: through a pipe, a zaptree that ends before the writer has
# written would fail the pipeline with the writer's SIGPIPE.
printf 'j\nj\n' >"$work/answers"
(cd "$work/keep" && "$zaptree" --help <"$work/answers" >/dev/null) ||
    fail "zaptree --help ended badly"
[ -f "$work/keep/sub/file.txt" ] || fail "zaptree --help deleted files"

[ "$failures" -eq 0 ] || exit 1
