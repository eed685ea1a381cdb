#!/usr/bin/env bash
# qt_automoc.sh HALVERN_GEN: a QObject class and a widget class that halvern-gen
# writes in a CMake project build through moc (AUTOMOC) as they stand, and run.
# The project's compile_commands.json tells halvern-gen where Qt's headers are.
# Skips (77) without CMake or Qt 6's development files.
set -u
gen=$1
command -v cmake >/dev/null 2>&1 || { echo "cmake is missing"; exit 77; }
pkg-config --exists Qt6Widgets 2>/dev/null || { echo "Qt 6 is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1

cat >.halvern-style <<'STYLE'
[style]
line-ends = lf
encoding = utf-8
guard = pragma-once
members = modern
STYLE
printf '// <FileName>.h: class <ClassName>\n' >header.txt
printf '// <FileName>.cpp: class <ClassName>\n#include "<FileName>.h"\n' >source.txt
"$gen" --new-template texts.tpl --header-text header.txt --source-text source.txt ||
    fail "--new-template"

# The project as it stands before the classes: configured once, so that its
# compilation database is there.
cat >main.cpp <<'MAIN'
#include "panel.h"
#include "worker.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

auto main(int argc, char** argv) -> int
{
    QApplication app(argc, argv);
    Panel panel;
    auto* pWorker = new Worker(&panel);
    int nCalls = 0;
    QObject::connect(pWorker, &QObject::objectNameChanged, [&nCalls] { ++nCalls; });
    pWorker->setObjectName("w");
    const bool bOk = std::strcmp(pWorker->metaObject()->className(), "Worker") == 0 &&
                     std::strcmp(panel.metaObject()->className(), "Panel") == 0 &&
                     pWorker->parent() == &panel && nCalls == 1;
    std::puts(bOk ? "ok" : "wrong");
    return bOk ? 0 : 1;
}
MAIN
write_lists() {
    cat >CMakeLists.txt <<LISTS
cmake_minimum_required(VERSION 3.16)
project(qtclasses CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(app $1)
target_compile_options(app PRIVATE -Wall -Wextra -Wpedantic -Werror -Wsuggest-override -Wnon-virtual-dtor)
target_link_libraries(app PRIVATE Qt6::Widgets)
LISTS
}
printf 'auto main() -> int\n{\n    return 0;\n}\n' >first.cpp
write_lists first.cpp
cmake -S . -B build >"$work/log" 2>&1 || fail "first configure: $(cat "$work/log")"
[ -f build/compile_commands.json ] || fail "no compilation database"

"$gen" -c Worker -b QObject -f worker -t texts.tpl --without copy-ctor,operator= 2>"$work/err" ||
    fail "Worker: $(cat "$work/err")"
"$gen" -c Panel -b QWidget -f panel -t texts.tpl --without copy-ctor,operator= 2>>"$work/err" ||
    fail "Panel: $(cat "$work/err")"
[ -s "$work/err" ] && fail "notes: $(cat "$work/err")"
grep -q '^#include <QObject>$' worker.h || fail "worker.h includes no <QObject>: $(cat worker.h)"
grep -q '^#include <QWidget>$' panel.h || fail "panel.h includes no <QWidget>"

write_lists "main.cpp worker.cpp panel.cpp"
cmake -S . -B build >"$work/log" 2>&1 || fail "configure: $(cat "$work/log")"
cmake --build build >"$work/log" 2>&1 || fail "build: $(cat "$work/log")"
out=$(QT_QPA_PLATFORM=offscreen ./build/app 2>"$work/log") || fail "run: $out $(cat "$work/log")"
[ "$out" = ok ] || fail "run: $out"
echo "the Qt classes build through moc and run"
