#!/bin/sh
# package.sh CPACK BUILD_DIR KIND HALVERN_GEN: makes the Debian packages of the
# build tree in a temporary folder, halvern-gen and (KIND desktop) halvern, and
# checks their control fields, halvern's dependence on halvern-gen and its
# maintainer scripts, and that each holds exactly its listed files under /usr,
# owned by root; lintian, when it is installed, reports nothing about them.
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
version=$("$gen" --version | sed 's/^halvern-gen //')

# check_package DEB NAME FILES LIBRARIES: one package's control fields, files and
# lintian's findings.
check_package() {
    deb=$1 name=$2 files=$3 libraries=$4
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = "$name" ] || fail "Package: $(field Package)"
    [ "$(field Section)" = devel ] || fail "$name: Section: $(field Section)"
    field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "$name: Maintainer: $(field Maintainer)"
    description=$(field Description)
    [ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] ||
        fail "$name: Description has no long description: $description"
    # The version is the programs' own, spelt alike.
    [ "$(field Version)" = "$version" ] ||
        fail "$name: Version $(field Version) is not the version of halvern-gen, $version"
    # dpkg-shlibdeps found the libraries the programs link.
    depends=$(field Depends)
    for library in $libraries; do
        case ", $depends," in
        *", $library "* | *", $library,"* | *", $library ("*) ;;
        *) fail "$name: Depends lacks $library: $depends" ;;
        esac
    done
    expected_files "$here/installed-files.txt" "$files" | sed 's|^|usr/|' >"$work/expected"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/packaged"
    diff -u "$work/expected" "$work/packaged" >&2 ||
        fail "$name: the packaged files are not the listed ones (- listed, + packaged)"
    dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' >&2 ||
        fail "$name: files not owned by root"
    if command -v lintian >/dev/null 2>&1; then
        # lintian warns when run as root, as CI runs; that notice is no finding.
        findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges')
        [ -z "$findings" ] || fail "$name: lintian reports:
$findings"
    fi
}

# halvern-gen: the command alone, without Qt.
set -- "$work"/out/halvern-gen_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not one halvern-gen_*.deb: $*" >&2; exit 1; }
check_package "$1" halvern-gen cli "libc6 libstdc++6"
case ", $(dpkg-deb -f "$1" Depends)," in
*libqt6*) fail "halvern-gen depends on Qt: $(dpkg-deb -f "$1" Depends)" ;;
esac

# halvern: the desktop program, depending on halvern-gen at its version.
if [ "$kind" = desktop ]; then
    set -- "$work"/out/halvern_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not one halvern_*.deb: $*" >&2; exit 1; }
    check_package "$1" halvern halvern "libc6 libstdc++6 libqt6widgets6 libqt6gui6 halvern-gen"
    case ", $(dpkg-deb -f "$1" Depends)," in
    *", halvern-gen (= $version),"*) ;;
    *) fail "halvern does not depend on halvern-gen (= $version): $(dpkg-deb -f "$1" Depends)" ;;
    esac
    dpkg-deb -e "$1" "$work/control"
    for script in postinst postrm; do
        [ -x "$work/control/$script" ] || fail "the package halvern has no executable $script"
    done
else
    [ -z "$(ls "$work"/out/halvern_*.deb 2>/dev/null)" ] || fail "a build without Qt made halvern_*.deb"
fi
exit $status
