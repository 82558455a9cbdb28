#!/usr/bin/env bash
# "&Packen" end to end in the window frontend on a virtual X server: the windows are found by
# their titles, driven with xdotool (the mouse on the menu bar, the keyboard in the dialogs
# and the DOS window), and the archive is checked.
# Usage: xvfb_pack_test.sh KOFRAGUI STANDIN_DIR
set -euo pipefail
gui=$1
standins=$2

if [ -z "${KOFRA_XVFB_INNER:-}" ]; then
    export KOFRA_XVFB_INNER=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/t.txt" ] && sed "s/^/  | /" "$work/t.txt" >&2
    exit 1
}
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/C/KOFRA" "$work/C/PACKER" "$work/C/DATEN" "$work/D/ARCHIV" "$work/state"
cp "$standins/PKZIP.EXE" "$work/C/PACKER/"
printf 'Hallo Welt\r\n' >"$work/C/DATEN/HALLO.TXT"

XDG_STATE_HOME="$work/state" "$gui" --ui auto --drive "C=$work/C" --drive "D=$work/D" \
    --winexec run --free-memory 600000 --transcript "$work/t.txt" >"$work/out.txt" 2>&1 &
pid=$!

# The id of the window with exactly this title, once it is there (10 s at most).
window() {
    local id pattern
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null | head -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "kofragui ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\""
}
# Keys into a window: it gets the keyboard first.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id"
    xdotool "$@"
    sleep 0.3
}

main=$(window "Kofra für Windows, V6.0")
window "Botschaftsfenster von Kofra für Windows, V6.0" >/dev/null
# "&Packen" is the first entry of the menu bar, at the top left of the main window.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 24)) $((Y + 8)) click 1
d=$(window "Laufwerk und Pfad der zu packenden Dateien wählen")
keys "$d" type 'C:\DATEN'
keys "$d" key Return
keys "$d" key Return
d=$(window "Bitte bestimmen Sie, wie die Dateien spezifiziert werden.")
keys "$d" key Return
d=$(window "Wählen Sie die Dateien")
keys "$d" key space
keys "$d" key Return
d=$(window "Welches Programm verwenden?")
keys "$d" key Return
d=$(window "Wo soll das Archiv abgelegt werden?")
keys "$d" type 'D:\ARCHIV'
keys "$d" key Return
keys "$d" key Return
d=$(window "Bitte den Namen des Archives OHNE Suffix eingeben")
keys "$d" type 'XV'
keys "$d" key Return
d=$(window "Bestimmen Sie die Optionen.")
keys "$d" key Return
# The batch runs in its DOS window and waits at PAUSE for a key.
dos=$(window "{TEMP}TP.BAT")
for _ in $(seq 100); do
    grep -q '^exec ' "$work/t.txt" && break
    sleep 0.1
done
sleep 1
keys "$dos" key space
for _ in $(seq 100); do
    grep -q '^task 1 ended' "$work/t.txt" && break
    sleep 0.1
done
grep -qx 'task 1 ended 0' "$work/t.txt" || fail "the pack task did not end with 0"
[ -f "$work/D/ARCHIV/XV.ZIP" ] || fail "no archive D:\\ARCHIV\\XV.ZIP"
unzip -Z1 "$work/D/ARCHIV/XV.ZIP" | grep -qx 'HALLO.TXT' || fail "HALLO.TXT is not in the archive"
# The window manager's move reaches the program: the next start shows the main window where
# it was left.
xdotool windowmove --sync "$main" 230 170
sleep 0.5
# Alt+F4 on the main window ends the program as closing it does.
keys "$main" key alt+F4
wait "$pid" && code=0 || code=$?
pid=
[ "$code" -eq 0 ] || fail "kofragui ended with $code"
grep -qx 'exit 0' "$work/t.txt" || fail "no exit line"

XDG_STATE_HOME="$work/state" "$gui" --ui window --drive "C=$work/C" --drive "D=$work/D" \
    --free-memory 600000 --transcript "$work/t.txt" >"$work/out.txt" 2>&1 &
pid=$!
main=$(window "Kofra für Windows, V6.0")
grep -q '^window main "Kofra für Windows, V6.0" 230 170 ' "$work/t.txt" ||
    fail "the main window was not placed where it was moved to"
keys "$main" key alt+F4
wait "$pid" && code=0 || code=$?
pid=
[ "$code" -eq 0 ] || fail "the second run ended with $code"
echo "ok: packed through the windows; the moved main window came back where it was left"
