#!/bin/sh
# man_page.sh PAGE PROGRAM: the manual page renders without a groff warning, also
# in ASCII, and
# its OPTIONS section has an entry for every option that PROGRAM --help prints.
set -u
page=$1 program=$2
command -v groff >/dev/null 2>&1 || { echo "groff is missing"; exit 77; }
status=0

# Also on a terminal of ASCII only (LANG=C): a character it lacks needs a fallback.
warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1 && groff -man -ww -z -Tascii "$page" 2>&1)
if [ $? -ne 0 ] || [ -n "$warnings" ]; then
    echo "FAIL: groff warns about $page:" >&2
    echo "$warnings" >&2
    status=1
fi

# The options of the help text: "-c, --class NAME" and "    --with LIST" lines.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help) ||
    { echo "FAIL: $program --help failed" >&2; exit 1; }
options=$(printf '%s\n' "$help" | grep -oE '^ +(-[a-zA-Z], +)?--[a-z][a-z-]*' | grep -oE -- '--?[a-zA-Z][a-z-]*')
[ -n "$options" ] || { echo "FAIL: no options found in $program --help" >&2; exit 1; }

# The tags of the entries under OPTIONS: the lines indented less than the texts.
tags=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null | sed -n '/^OPTIONS$/,/^[A-Z]/p' |
    grep -E '^ {1,8}-')
for option in $options; do
    if ! printf '%s\n' "$tags" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)"; then
        echo "FAIL: $page has no entry for $option under OPTIONS" >&2
        status=1
    fi
done
exit $status
