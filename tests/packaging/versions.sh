#!/bin/sh
# versions.sh PROJECT_VERSION HALVERN_GEN METAINFO PAGE...: the version that the
# programs print (IDS_VERSION read as numbers) is the newest release of the
# metainfo, the one in the manual pages' footers and the project's version in
# CMake, which the Debian package takes, all spelt alike.
set -u
project_version=$1 gen=$2 metainfo=$3
shift 3
status=0
version=$("$gen" --version | sed 's/^halvern-gen //')

# One spelling wherever a package manager compares: the programs' --version,
# CMake's project() (the Debian package's), the metainfo's release.
if [ "$version" != "$project_version" ]; then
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
