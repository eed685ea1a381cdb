#!/usr/bin/env bash
# man_examples.sh PAGE HALVERN_GEN: runs each example (.EX ... .EE) of the manual
# page's EXAMPLES section as written, each in an empty folder of its own, with
# halvern-gen on the PATH and an editor that changes nothing; each must succeed.
set -u
page=$1 gen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$gen")" && pwd)/$(basename "$gen")" "$work/bin/halvern-gen"
# A pager the machine may lack reads its input as one would.
command -v less >/dev/null || printf '#!/bin/sh\ncat "$@" >/dev/null\n' >"$work/bin/less"
chmod +x "$work/bin/"* 2>/dev/null

# The examples as shell text, one file each: the roff escapes they use undone.
awk -v dir="$work" '
    /^\.SH / { examples = ($0 == ".SH EXAMPLES") }
    examples && /^\.EX/ { n++; inside = 1; next }
    examples && /^\.EE/ { inside = 0; next }
    inside {
        line = $0
        gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line); gsub(/\\\(dq/, "\"", line)
        gsub(/\\%/, "", line); gsub(/\\&/, "", line)
        print line > (dir "/example" n ".sh")
    }
' "$page"

status=0
count=0
for example in "$work"/example*.sh; do
    [ -e "$example" ] || break
    count=$((count + 1))
    folder=$(mktemp -d "$work/folder.XXXXXX")
    if ! (cd "$folder" && PATH="$work/bin:$PATH" EDITOR=true SOURCE_DATE_EPOCH=1798013160 \
        bash -e -o pipefail "$example" >"$work/out" 2>"$work/err" </dev/null); then
        echo "FAIL: this example of $page fails in an empty folder:" >&2
        cat "$example" "$work/err" >&2
        status=1
    fi
done
[ "$count" -ge 3 ] || { echo "FAIL: $page has $count examples" >&2; exit 1; }
exit $status
