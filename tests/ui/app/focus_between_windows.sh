#!/bin/sh
# focus_between_windows.sh HALVERN HALVERN_GEN: on an X server of its own with the
# openbox window manager, two maximised document windows driven by the keyboard keep
# the box last focused in each: what is typed after Ctrl+F6, Ctrl+Shift+F6, a choice
# of the Window menu and Cascade goes into that box. The documents are saved and
# their texts read back with halvern-gen. Skips (77) without Xvfb, openbox or xdotool.
set -u
halvern=$1 gen=$2
. "$(dirname "$0")/x_server.sh"
need_tools Xvfb openbox xdotool
start_x_server
mkdir -p "$work/config" "$work/state" "$work/wm"
XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox --sm-disable >/dev/null 2>&1 &
wpid=$!
# A moment for openbox to take over the screen; the first window shows that it has.
sleep 1
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
cd "$work" || fail "no work folder"

# Waits up to ten seconds for the active window to be titled $1 (a pattern).
active() {
    for _ in $(seq 200); do
        name=$(xdotool getactivewindow getwindowname 2>/dev/null)
        case "$name" in $1) sleep 0.2; return 0 ;; esac
        sleep 0.05
    done
    fail "the active window is \"$name\", not \"$1\""
}
keys() {
    for key in "$@"; do xdotool key --clearmodifiers "$key"; sleep 0.3; done
}

"$halvern" >"$work/halvern.log" 2>&1 &
hpid=$!
active 'About Halvern'
keys Return
active 'C++ Halvern - \[Tolvan1\]'
# The caret in Tolvan1's H box (where it starts), in Tolvan2's CPP box.
keys ctrl+n
active 'C++ Halvern - \[Tolvan2\]'
keys alt+c
keys ctrl+F6 1 ctrl+F6 2 ctrl+shift+F6 3 alt+w 2 4 alt+w 1 5 alt+w c 6

# Saved under names of their own, Tolvan1 first (it is active after Cascade).
save() {
    keys ctrl+s
    active 'File Save As'
    xdotool type --delay 20 "$work/$1"
    keys Return
    for _ in $(seq 200); do [ -f "$work/$1" ] && break; sleep 0.05; done
    [ -f "$work/$1" ] || fail "$1 was not saved: $(cat "$work/halvern.log")"
}
save one.tpl
keys ctrl+F6
save two.tpl

"$gen" --dump-template one.tpl one >/dev/null || fail "one.tpl cannot be read"
"$gen" --dump-template two.tpl two >/dev/null || fail "two.tpl cannot be read"
head -c 4 one/header.txt | grep -qx '1356' || fail "Tolvan1's H box begins \"$(head -c 8 one/header.txt)\""
head -c 2 two/source.txt | grep -qx '24' || fail "Tolvan2's CPP box begins \"$(head -c 8 two/source.txt)\""
head -c 2 one/source.txt | grep -q '//' || fail "Tolvan1's CPP box took keys: $(head -c 8 one/source.txt)"
head -c 2 two/header.txt | grep -q '//' || fail "Tolvan2's H box took keys: $(head -c 8 two/header.txt)"
echo "PASS"
