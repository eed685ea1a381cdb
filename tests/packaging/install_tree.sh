#!/bin/sh
# install_tree.sh CMAKE BUILD_DIR KIND: installs the build tree into temporary
# DESTDIRs and checks what arrives: exactly the listed files under the prefix,
# programs that run from there, a desktop entry, metainfo and icons that agree,
# and a second prefix that moves every file along.
set -eu
cmake=$1 build=$2 kind=$3
here=$(dirname "$0")
. "$here/expected_files.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# files_under DIR: the files and links below DIR, relative to it, sorted.
files_under() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

expected_files "$here/installed-files.txt" "$kind" >"$work/expected"

DESTDIR="$work/usr-root" "$cmake" --install "$build" --prefix /usr >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
root="$work/usr-root"
if [ "$(ls -A "$root")" != usr ]; then
    fail "files outside the prefix /usr: $(ls -A "$root")"
fi
files_under "$root/usr" >"$work/installed"
if ! diff -u "$work/expected" "$work/installed" >&2; then
    fail "the files installed under /usr are not the listed ones (- listed, + installed)"
fi

# Only the programs are in bin/, and they run from where they were installed.
for program in $(ls "$root/usr/bin"); do
    [ -x "$root/usr/bin/$program" ] || fail "bin/$program is not executable"
done
gen="$root/usr/bin/halvern-gen"
mkdir -p "$work/out/src"
(cd "$work/out" && "$gen" -c CItem -b CObject -f src/Item) >"$work/gen.log" 2>&1 ||
    fail "the installed halvern-gen failed: $(cat "$work/gen.log")"
grep -q 'class CItem' "$work/out/src/item.h" 2>/dev/null ||
    fail "the installed halvern-gen did not write src/item.h with the class"
grep -q '#include "item.h"' "$work/out/src/item.cpp" 2>/dev/null ||
    fail "the installed halvern-gen did not write src/item.cpp"
if [ "$kind" = desktop ]; then
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$root/usr/bin/halvern" --version) || fail "the installed halvern --version failed"
    case $version in
    "halvern "[0-9]*) ;;
    *) fail "the installed halvern --version printed \"$version\"" ;;
    esac
fi

# The metainfo, the desktop entry it launches and the icons agree as installed.
if [ "$kind" = desktop ] && command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net --strict "$root" >"$work/log" 2>&1 ||
        fail "appstreamcli validate-tree finds fault with the installed tree: $(cat "$work/log")"
fi

# Another prefix takes every file with it; nothing lands outside it.
DESTDIR="$work/opt-root" "$cmake" --install "$build" --prefix /opt/halvern >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
if [ "$(cd "$work/opt-root" && find . -type f | grep -v '^\./opt/halvern/' || true)" ]; then
    fail "the prefix /opt/halvern left files outside it"
fi
files_under "$work/opt-root/opt/halvern" >"$work/installed-opt"
diff -u "$work/expected" "$work/installed-opt" >&2 ||
    fail "the prefix /opt/halvern did not get the listed files"

exit $status
