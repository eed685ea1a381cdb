#!/bin/sh
# desktop_entry.sh ENTRY: desktop-file-validate accepts the desktop entry without
# a single error, warning or hint.
set -u
command -v desktop-file-validate >/dev/null 2>&1 || { echo "desktop-file-validate is missing"; exit 77; }
out=$(desktop-file-validate "$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL: desktop-file-validate $1 (exit $status):" >&2
    echo "$out" >&2
    exit 1
fi
