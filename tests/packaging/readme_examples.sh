#!/usr/bin/env bash
# readme_examples.sh README HALVERN_GEN: runs the README's ```sh blocks one after
# the other in an empty folder, as a reader would, with halvern-gen on the PATH;
# each must succeed. The first block's output must be the ```text block after it
# (the date of that block is SOURCE_DATE_EPOCH below, in UTC; line ends as shown).
set -u
readme=$1 gen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/folder"
ln -s "$(cd "$(dirname "$gen")" && pwd)/$(basename "$gen")" "$work/bin/halvern-gen"

# block KIND N: the Nth fenced block of KIND (sh or text), without its fences.
block() {
    awk -v kind="$1" -v want="$2" '
        /^```/ && !inside { inside = 1; n += ($0 == "```" kind); mine = ($0 == "```" kind && n == want); next }
        /^```$/ && inside { inside = 0; mine = 0; next }
        mine { print }
    ' "$readme"
}

status=0
count=$(grep -c '^```sh$' "$readme")
[ "$count" -ge 2 ] || { echo "FAIL: $readme has $count sh blocks" >&2; exit 1; }
for ((i = 1; i <= count; i++)); do
    block sh "$i" >"$work/block.sh"
    if ! (cd "$work/folder" && PATH="$work/bin:$PATH" SOURCE_DATE_EPOCH=1798013160 TZ=UTC \
        bash -e "$work/block.sh" >"$work/out" 2>"$work/err" </dev/null); then
        echo "FAIL: block $i of $readme fails:" >&2
        cat "$work/block.sh" "$work/err" >&2
        status=1
    fi
    if [ "$i" -eq 1 ] && ! diff <(block text 1) <(tr -d '\r' <"$work/out" | expand -t 4) >&2; then
        echo "FAIL: the output shown after the first example is not what it prints" >&2
        status=1
    fi
done
exit $status
