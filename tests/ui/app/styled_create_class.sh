#!/bin/sh
# styled_create_class.sh HALVERN HALVERN_GEN: in a folder with a .halvern-style,
# the desktop's Create Class, driven by the keyboard on an X server of its own,
# writes the bytes halvern-gen writes there: with a template document's texts, and
# with the texts of a modern style when the document is a new one. Skips (77)
# without Xvfb or xdotool.
set -u
halvern=$1 gen=$2
. "$(dirname "$0")/x_server.sh"
need_tools Xvfb xdotool
start_x_server

# The styled folder and a template document whose implementation text includes the
# header and holds an é (code page 1252).
cd "$work" || fail "no work folder"
mkdir -p desk gen config state
printf '[style]\nline-ends=lf\nguard=pragma-once\nnamespace=geo::shapes\nheader-extension=.hpp\nmembers=modern\nencoding=utf-8\n' \
    >.halvern-style
printf '// Header File <FileName>.h\r\n' >header.txt
printf '// Implementation File <FileName>.cpp\r\n// \303\251\r\n#include "<FileName>.h"\r\n' >source.txt
"$gen" --new-template doc.tpl --header-text header.txt --source-text source.txt ||
    fail "no template document"
export SOURCE_DATE_EPOCH=1234567890 XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

# Waits up to ten seconds for a window whose title is $1 and gives it the keyboard
# focus (there is no window manager to do it).
activate() {
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$id" ] && timeout 5 xdotool windowfocus --sync "$id" >/dev/null 2>&1; then
            sleep 0.1
            return 0
        fi
        sleep 0.05
    done
    fail "no window \"$1\" to focus: $(xdotool search --name . 2>&1 | while read -r w; do xdotool getwindowname "$w"; done)"
}

"$halvern" "$work/doc.tpl" >"$work/halvern.log" 2>&1 &
hpid=$!
activate '^About Halvern$'
xdotool key Return
activate '^C\+\+ Halvern'
xdotool key alt+r
activate '^Create Class$'
xdotool key alt+c
xdotool type --delay 20 CShape
xdotool key alt+l
xdotool type --delay 20 desk/Shape
xdotool key Return
for _ in $(seq 200); do
    [ -f desk/shape.hpp ] && [ -f desk/shape.cpp ] && break
    sleep 0.05
done
[ -f desk/shape.hpp ] && [ -f desk/shape.cpp ] || fail "Create Files wrote nothing: $(ls desk)"

"$gen" -c CShape -f gen/Shape -t doc.tpl || fail "halvern-gen failed"
for name in shape.hpp shape.cpp; do
    cmp "desk/$name" "gen/$name" || fail "$name differs from halvern-gen's"
done
grep -q '^#pragma once$' desk/shape.hpp || fail "no #pragma once"
grep -q '^#include "shape.hpp"$' desk/shape.cpp || fail "no #include of shape.hpp"
if grep -q "$(printf '\r')" desk/shape.hpp desk/shape.cpp; then fail "a CR in LF files"; fi
grep -q "^// $(printf '\303\251')\$" desk/shape.cpp || fail "the template's é is not UTF-8"
kill "$hpid" 2>/dev/null
wait "$hpid" 2>/dev/null
hpid=""

# A new document in a folder of the modern preset: the style's own texts, as
# halvern-gen takes them, and the class builds as it is written.
mkdir -p modern/desk modern/gen config2
"$gen" --new-style modern --preset modern || fail "no modern style"
XDG_CONFIG_HOME="$work/config2" "$halvern" >"$work/halvern2.log" 2>&1 &
hpid=$!
activate '^About Halvern$'
xdotool key Return
activate '^C\+\+ Halvern'
xdotool key alt+r
activate '^Create Class$'
xdotool key alt+c
xdotool type --delay 20 Circle
xdotool key alt+l
xdotool type --delay 20 modern/desk/Circle
xdotool key Return
for _ in $(seq 200); do
    [ -f modern/desk/circle.hpp ] && [ -f modern/desk/circle.cpp ] && break
    sleep 0.05
done
[ -f modern/desk/circle.hpp ] || fail "Create Files wrote nothing: $(ls modern/desk)"
"$gen" -c Circle -f modern/gen/Circle || fail "halvern-gen failed in the modern folder"
for name in circle.hpp circle.cpp; do
    cmp "modern/desk/$name" "modern/gen/$name" || fail "modern $name differs from halvern-gen's"
done
head -n 1 modern/desk/circle.hpp | grep -qx '// circle.hpp: class Circle' ||
    fail "not the style's header text: $(head -n 3 modern/desk/circle.hpp)"
if grep -q 'stdafx\|Halvern Version' modern/desk/circle.hpp modern/desk/circle.cpp; then
    fail "a framework line or the banner in the modern files"
fi
if command -v c++ >/dev/null 2>&1; then
    (cd modern/desk && c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -c circle.cpp -o circle.o) ||
        fail "the modern class does not build as written"
fi
exit 0
