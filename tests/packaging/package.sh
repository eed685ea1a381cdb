#!/bin/sh
# package.sh CPACK BUILD_DIR KIND HALVERN_GEN: makes the Debian package of the
# build tree in a temporary folder and checks its control fields, its maintainer
# scripts and that it holds exactly the listed files under /usr, owned by root;
# lintian, when it is installed, reports nothing about it.
set -u
cpack=$1 build=$2 kind=$3 gen=$4
here=$(dirname "$0")
. "$here/expected_files.sh"
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
set -- "$work"/out/halvern_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not one halvern_*.deb: $*" >&2; exit 1; }
deb=$1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = halvern ] || fail "Package: $(field Package)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] ||
    fail "Description has no long description: $description"
# The version is the programs' own, spelt alike.
[ "$(field Version)" = "$("$gen" --version | sed 's/^halvern-gen //')" ] ||
    fail "Version $(field Version) is not the version of halvern-gen"
# dpkg-shlibdeps found the libraries the programs link.
depends=$(field Depends)
libraries="libc6 libstdc++6"
[ "$kind" = desktop ] && libraries="$libraries libqt6widgets6 libqt6gui6"
for library in $libraries; do
    case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
    esac
done

dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    [ -x "$work/control/$script" ] || fail "the package has no executable $script"
done

expected_files "$here/installed-files.txt" "$kind" | sed 's|^|usr/|' >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" >&2 ||
    fail "the packaged files are not the listed ones (- listed, + packaged)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' >&2 ||
    fail "files not owned by root"

if command -v lintian >/dev/null 2>&1; then
    # lintian warns when run as root, as CI runs; that notice is no finding.
    findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges')
    [ -z "$findings" ] || fail "lintian reports:
$findings"
fi
exit $status
