#!/bin/sh
# metainfo.sh METAINFO SOURCE_DIR: appstreamcli accepts the metainfo without an
# error, warning or info (its pedantic remarks aside); it names no web address,
# since the project has no site; each screenshot it may name once there is one is
# a picture of docs/screenshots/.
set -u
metainfo=$1 source_dir=$2
command -v appstreamcli >/dev/null 2>&1 || { echo "appstreamcli is missing"; exit 77; }
status=0
# --strict fails on any remark that is not merely pedantic.
if ! out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
    echo "FAIL: appstreamcli validate --no-net --strict $metainfo:" >&2
    printf '%s\n' "$out" >&2
    status=1
fi

if grep -n 'https\?://' "$metainfo" | grep -v 'xmlns' >&2; then
    echo "FAIL: $metainfo names a web address (above); the project has no site" >&2
    status=1
fi

shots="$source_dir/docs/screenshots"
if [ -d "$shots" ]; then
    for name in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
        [ -f "$shots/$name" ] || { echo "FAIL: docs/screenshots/$name is missing" >&2; status=1; }
    done
fi
exit $status
