#!/usr/bin/env bash
# The manual pages render with man -l without a warning, in a UTF-8 and in the C locale,
# and each has the sections a reader looks for.
#   man_pages_test.sh PAGE...
set -euo pipefail
failures=0
for page in "$@"; do
    for locale in C.UTF-8 C; do
        if ! LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >/tmp/kofra_man_$$ 2>/tmp/kofra_man_err_$$; then
            echo "FAIL: man -l $page failed in $locale" >&2
            failures=$((failures + 1))
        fi
        if [ -s /tmp/kofra_man_err_$$ ]; then
            echo "FAIL: $page in $locale: $(cat /tmp/kofra_man_err_$$)" >&2
            failures=$((failures + 1))
        fi
    done
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >/tmp/kofra_man_$$ 2>/dev/null
    for section in NAME ÜBERSICHT BESCHREIBUNG OPTIONEN UMGEBUNG RÜCKGABEWERT BEISPIELE; do
        if ! grep -q "^$section" /tmp/kofra_man_$$; then
            echo "FAIL: $page has no section $section" >&2
            failures=$((failures + 1))
        fi
    done
done
rm -f /tmp/kofra_man_$$ /tmp/kofra_man_err_$$
[ "$failures" -eq 0 ]
