#!/bin/sh
# versions.sh PROJECT_VERSION HALVERN_GEN METAINFO PAGE...: the version that the
# programs print (IDS_VERSION) is the newest release of the metainfo, the one in
# the manual pages' footers and, read as numbers, the project's version in CMake,
# which the Debian package takes.
set -u
project_version=$1 gen=$2 metainfo=$3
shift 3
status=0
version=$("$gen" --version | sed 's/^halvern-gen //')

# 1.3.002 -> 1.3.2
numbers() { printf '%s\n' "$1" | awk -F. '{ for (i = 1; i <= NF; i++) printf "%s%d", (i > 1 ? "." : ""), $i; print "" }'; }
if [ "$(numbers "$version")" != "$(numbers "$project_version")" ]; then
    echo "FAIL: halvern-gen says $version, CMake's project() $project_version" >&2
    status=1
fi

newest=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
if [ "$newest" != "$version" ]; then
    echo "FAIL: the newest release in $metainfo is '$newest', not $version" >&2
    status=1
fi

for page in "$@"; do
    if ! head -n 1 "$page" | grep -qF "\"C++ Halvern $version\""; then
        echo "FAIL: the .TH line of $page does not name C++ Halvern $version" >&2
        status=1
    fi
done
exit $status
