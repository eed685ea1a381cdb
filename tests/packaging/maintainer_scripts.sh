#!/bin/sh
# maintainer_scripts.sh POSTINST POSTRM: the package's scripts succeed whether the
# cache tools are missing, fail or work, and run the desktop-entry refresh when
# the tool is there.
set -u
postinst=$1 postrm=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Stand-ins for the two tools in $work/TOOLS: each logs its arguments, then exits
# with $work/TOOLS.status.
for tools in failing working; do
    mkdir "$work/$tools"
    for tool in gtk-update-icon-cache update-desktop-database; do
        printf '#!/bin/sh\necho "%s $*" >>"%s/log"\nexit %s\n' \
            "$tool" "$work" "$([ $tools = failing ] && echo 1 || echo 0)" >"$work/$tools/$tool"
        chmod +x "$work/$tools/$tool"
    done
done
mkdir "$work/none"

# script action | tools
for row in "$postinst configure" "$postrm remove" "$postrm purge"; do
    for tools in none failing working; do
        rm -f "$work/log"
        PATH="$work/$tools" /bin/sh $row >"$work/out" 2>&1
        result=$?
        if [ $result -ne 0 ]; then
            echo "FAIL: '$row' with $tools tools exits $result: $(cat "$work/out")" >&2
            status=1
        fi
        if [ $tools != none ] &&
            ! grep -qx 'update-desktop-database -q /usr/share/applications' "$work/log" 2>/dev/null; then
            echo "FAIL: '$row' with $tools tools does not refresh the desktop-entry database" >&2
            status=1
        fi
    done
done
exit $status
