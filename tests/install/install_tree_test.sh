#!/usr/bin/env bash
# The installed tree on its own: installed into a temporary prefix and moved, or packed as
# a Debian package and unpacked into a scratch root, it holds no path into the build tree;
# its first start with a fresh XDG_DATA_HOME creates the default drive, finds all 13
# programs and packs a real archive headlessly.
#   install_tree_test.sh prefix CMAKE BUILD_DIR VERSION
#   install_tree_test.sh deb CPACK BUILD_DIR VERSION
set -euo pipefail
mode=$1
tool=$2
build=$(cd "$3" && pwd)
version=$4
work=$(mktemp -d /tmp/kofra_install_tree_XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case $mode in
prefix)
    "$tool" --install "$build" --prefix "$work/usr" --strip >"$work/log" 2>&1 ||
        fail "cmake --install: $(cat "$work/log")"
    mv "$work/usr" "$work/moved"
    root=$work/moved
    ;;
deb)
    "$tool" --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/log" 2>&1 ||
        fail "cpack: $(cat "$work/log")"
    deb=$(find "$work/pkg" -maxdepth 1 -name "kofragui_${version}-1_*.deb")
    [ -f "$deb" ] || fail "no package: $(ls "$work/pkg")"
    dpkg-deb -f "$deb" Depends >"$work/depends"
    for dep in arj lhasa zip unzip 'libncurses[w]*6' libc6 'libqt6widgets6' 'libqt6core6'; do
        grep -Eq "(^|, )$dep( |,|$)" "$work/depends" || fail "Depends lacks $dep: $(cat "$work/depends")"
    done
    [ "$(dpkg-deb -f "$deb" Recommends)" = dosbox ] || fail "dosbox is not recommended"
    outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./usr/' -e '^\./$' || true)
    [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
    dpkg -x "$deb" "$work/root"
    root=$work/root/usr
    desktop-file-validate "$root/share/applications/kofragui.desktop" ||
        fail "the desktop entry is not valid"
    grep -qx 'Terminal=false' "$root/share/applications/kofragui.desktop" ||
        fail "the desktop entry asks for a terminal"
    grep -qx 'Exec=kofragui --ui window' "$root/share/applications/kofragui.desktop" ||
        fail "the desktop entry does not start the window frontend"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

for f in bin/kofragui bin/zaptree libexec/kofragui/kofracom share/kofragui/help/kofragui.hlp \
    share/kofragui/help/winhelp.hlp share/man/man1/kofragui.1.gz share/man/man1/zaptree.1.gz \
    share/man/man1/kofracom.1.gz share/applications/kofragui.desktop; do
    [ -f "$root/$f" ] || fail "$f is not installed"
done
standins=$(find "$root/libexec/kofragui/standins" -name '*.EXE' -type f | wc -l)
[ "$standins" -eq 13 ] || fail "$standins stand-ins installed, not 13"

# The template names each program once, by a relative link that resolves in the moved tree.
links=$(find "$root/share/kofragui/drive-c" -type l | wc -l)
[ "$links" -eq 17 ] || fail "the template holds $links links, not 17"
absolute=$(find "$root/share/kofragui/drive-c" -type l -lname '/*')
[ -z "$absolute" ] || fail "the template holds absolute links: $absolute"
dangling=$(find -L "$root/share/kofragui/drive-c" -type l)
[ -z "$dangling" ] || fail "links of the template lead nowhere: $dangling"
if grep -rlF "$build" "$root" >"$work/hits"; then
    fail "installed files name the build tree: $(cat "$work/hits")"
fi

# First start, headless, on the embedded default drive.
cat >"$work/pack.txt" <<'EOF'
menu 110
type 100 C:\DATEN
ok
ok
click 101
ok
click 101
ok
select 101 BRIEF.TXT TABELLE.CSV
ok
click 101
ok
type 100 C:\TEMP
ok
ok
type 100 BRIEFE
ok
ok
wait
EOF
code=0
(cd "$work" && env XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    "$root/bin/kofragui" --ui script --script "$work/pack.txt" --transcript "$work/out.txt") ||
    code=$?
[ "$code" -eq 0 ] || fail "the first start ended with $code: $(cat "$work/out.txt" 2>/dev/null)"
drive=$work/data/kofragui/C
found=$(grep -c -- '-O\.K\."$' "$work/out.txt" || true)
[ "$found" -eq 13 ] || fail "discovery found $found programs, not 13: $(cat "$work/out.txt")"
grep -q '^task 1 ended 0$' "$work/out.txt" || fail "the pack batch failed: $(cat "$work/out.txt")"
listing=$(unzip -Z1 "$drive/TEMP/BRIEFE.ZIP" | sort) ||
    fail "no archive: $(cat "$work"/out.txt.tasks/*)"
[ "$listing" = $'BRIEF.TXT\nTABELLE.CSV' ] || fail "the archive holds: $listing"
[ "$(unzip -p "$drive/TEMP/BRIEFE.ZIP" BRIEF.TXT)" = "$(cat "$root/share/kofragui/drive-c/DATEN/BRIEF.TXT")" ] ||
    fail "BRIEF.TXT came out changed"

# The user's drive holds copies, never links back into the installed tree.
drive_links=$(find "$drive" -type l)
[ -z "$drive_links" ] || fail "the drive holds links: $drive_links"
cmp -s "$drive/KOFRA/KOFRAGUI.EXE" "$root/bin/kofragui" || fail "C:\\KOFRA\\KOFRAGUI.EXE differs"
cmp -s "$drive/PACKER/PKZIP.EXE" "$root/libexec/kofragui/standins/PKZIP.EXE" ||
    fail "C:\\PACKER\\PKZIP.EXE differs"

for program in bin/kofragui bin/zaptree libexec/kofragui/kofracom; do
    "$root/$program" --version >"$work/version" || fail "$program --version failed"
    grep -qF " $version" "$work/version" || fail "$program --version: $(cat "$work/version")"
done
