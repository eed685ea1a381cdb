#!/bin/sh
# info_options.sh HALVERN HALVERN_GEN: halvern --help (-h) and --version answer on
# standard output without a display, an unknown long option is a usage error; a
# document or Qt's options go to the program, which without a display says so on
# standard error.
set -u
halvern=$1 gen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# run ARGS...: runs halvern without any display; sets code, out and err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$halvern" "$@" >"$work/out" 2>"$work/err"
    code=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

version=$("$gen" --version | sed 's/^halvern-gen //')
run --version
[ $code -eq 0 ] && [ "$out" = "halvern $version" ] && [ -z "$err" ] ||
    fail "--version: exit $code, out '$out', err '$err'"
# Anywhere on the line before "--", also after a document or Qt's options.
for help in --help -h --he "--help --version" "mine.tpl --help" "-platform offscreen --help" \
    "-display :7357 -h"; do
    # shellcheck disable=SC2086
    run $help
    [ $code -eq 0 ] && [ -z "$err" ] || fail "$help: exit $code, err '$err'"
    case $out in
    "Usage: halvern [DOCUMENT]"*) ;;
    *) fail "$help printed '$out'" ;;
    esac
done

run -platform offscreen --version
[ $code -eq 0 ] && [ "$out" = "halvern $version" ] || fail "-platform offscreen --version: exit $code"

# An unknown option is a usage error with a hint, without a display, wherever it is.
for args in "--bogus" "--versions" "--bogus mine.tpl" "--=x" "mine.tpl --bogus" "-help" \
    "-platform offscreen -x"; do
    # shellcheck disable=SC2086
    run $args
    [ $code -eq 2 ] && [ -z "$out" ] && [ "${err#halvern: unknown option}" != "$err" ] &&
        [ "${err#*Try \'halvern --help\'}" != "$err" ] ||
        fail "'$args': exit $code, out '$out', err '$err'"
done
run --versions
[ "${err#*did you mean --version?}" != "$err" ] || fail "--versions gives no hint: '$err'"

# Anything else is a document or Qt's business: no display, no window.
for args in "mine.tpl" "-- --help" "-- -display :0"; do
    # shellcheck disable=SC2086
    run $args
    [ $code -eq 1 ] && [ -z "$out" ] && [ "${err#*no display}" != "$err" ] ||
        fail "'$args': exit $code, out '$out', err '$err'"
done

# Qt's own options are read before the check for a display: -platform and
# -display choose one, with one dash or two.
# starts ARGS...: halvern starts without DISPLAY and runs until SIGTERM ends it.
starts() {
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" \
        XDG_CONFIG_HOME="$work" XDG_STATE_HOME="$work" "$halvern" "$@" >"$work/out" 2>"$work/err") &
    pid=$!
    sleep 1
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid
        fail "'$*' did not start: exit $?, err '$(cat "$work/err")'"
        return
    fi
    kill -TERM $pid
    wait $pid || fail "'$*' ended by SIGTERM exits $?"
}
starts --platform offscreen
starts -platform offscreen -style fusion
# A display that cannot be opened: exit 1 and one line naming it, not Qt's abort.
run -display :7357 -reverse
[ $code -eq 1 ] && [ "$err" = "halvern: cannot open the X display :7357" ] ||
    fail "'-display :7357': exit $code, err '$err'"
code=0
err=$(cd "$work" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7358 HOME="$work" \
    XDG_STATE_HOME="$work" "$halvern" 2>&1 >/dev/null) || code=$?
[ $code -eq 1 ] && [ "$err" = "halvern: cannot open the X display :7358" ] ||
    fail "DISPLAY=:7358: exit $code, err '$err'"
code=0
err=$(cd "$work" && env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-such-wayland \
    XDG_RUNTIME_DIR="$work" HOME="$work" XDG_STATE_HOME="$work" "$halvern" 2>&1 >/dev/null) ||
    code=$?
[ $code -eq 1 ] && [ "$err" = "halvern: cannot open the Wayland display no-such-wayland" ] ||
    fail "WAYLAND_DISPLAY=no-such-wayland: exit $code, err '$err'"
if command -v Xvfb >/dev/null 2>&1; then
    display=:$((4200 + $$ % 500))
    Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.3
    done
    starts -display "$display"
    starts --display "$display"
    kill $xvfb
    wait $xvfb 2>/dev/null
fi

# A help that cannot be written is a failure.
if [ -w /dev/full ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$halvern" --help >/dev/full 2>/dev/null &&
        fail "--help into a full disk exits 0"
fi
exit $status
