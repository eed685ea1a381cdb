# Sourced by the desktop tests that drive the program on an X server of their own:
# the tools they need, a work folder removed at the end with every process started,
# and an Xvfb on a display it picks itself. Sets work, xpid, hpid (the program's pid,
# for the test to fill in) and DISPLAY; defines fail.

# need_tools TOOL...: skips the test (77) when one is missing.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing"; exit 77; }
    done
}

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
xpid="" wpid="" hpid=""
cleanup() {
    for pid in $hpid $wpid $xpid; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# start_x_server: an X server on a display it picks itself, for this test alone.
start_x_server() {
    Xvfb -displayfd 1 -screen 0 1280x900x24 -nolisten tcp >"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
    # The tests run with the offscreen platform; this one is for the X server.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
