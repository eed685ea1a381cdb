#!/usr/bin/env bash
# compile_as_written.sh HALVERN_GEN: the classes a modern style writes build as they
# stand. Each row of the table below is written by halvern-gen into a project whose
# style file is the fixture's, then:
#   - its header compiles on its own (a file that includes nothing else), and its
#     implementation compiles and links with a main program, with g++ and clang++,
#     -std=c++17 and -std=c++20 and -Wall -Wextra -Wpedantic -Werror
#     -Wsuggest-override -Wnon-virtual-dtor;
#   - clang-tidy reports nothing for modernize-*,
#     cppcoreguidelines-special-member-functions and
#     readability-redundant-access-specifiers;
#   - standard error holds exactly the row's notes.
# A compiler or clang-tidy that is not installed is left out (g++ must be there);
# the Qt rows are left out without Qt 6's development files. A Qt class is compiled,
# not linked: it needs moc, which qt_automoc.sh runs through CMake.
set -u
gen=$1
command -v g++ >/dev/null 2>&1 || { echo "g++ is missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; }

compilers="g++"
command -v clang++ >/dev/null 2>&1 && compilers="$compilers clang++"
tidy=""
command -v clang-tidy >/dev/null 2>&1 && tidy=clang-tidy
warnings="-Wall -Wextra -Wpedantic -Werror -Wsuggest-override -Wnon-virtual-dtor"
checks="-*,modernize-*,cppcoreguidelines-special-member-functions"
checks="$checks,readability-redundant-access-specifiers"
qt_flags=""
if pkg-config --exists Qt6Widgets 2>/dev/null; then
    qt_flags="$(pkg-config --cflags Qt6Widgets) -fPIC"
fi

# The project: the modern style, and base classes of its own in another folder
# than the classes written.
project=$work/project
mkdir -p "$project/src" "$project/shapes"
cd "$project" || exit 1
"$gen" --new-style . --preset modern >/dev/null || { echo "FAIL: --new-style"; exit 1; }
cat >shapes/shape.h <<'EOF'
#pragma once
class Shape
{
public:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape(Shape&&) noexcept = default;
    virtual ~Shape() = default;
    auto operator=(const Shape&) -> Shape& = default;
    auto operator=(Shape&&) noexcept -> Shape& = default;
};
EOF
cat >shapes/handle.h <<'EOF'
#pragma once
class Handle
{
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle(Handle&&) = delete;
    virtual ~Handle() = default;
    auto operator=(const Handle&) -> Handle& = delete;
    auto operator=(Handle&&) -> Handle& = delete;
};
EOF
cat >shapes/solid.hpp <<'EOF'
#pragma once
namespace geo {
class Solid
{
public:
    virtual ~Solid() = default;
};
} // namespace geo
EOF
# The include folders that tell the run where Qt's headers are.
{
    printf '[{"directory": "%s", "file": "src/x.cpp",\n' "$project"
    printf '  "command": "c++ %s -c src/x.cpp"}]\n' "$qt_flags"
} >compile_commands.json

# NAME | the options after -c NAME -f src/STEM (STEM: the last component of NAME,
# lower-cased) | the notes expected on standard error, "/" between two ("" for none)
# | qt for a Qt class.
copy_note() { echo "halvern-gen: $1 is a QObject class: $2 gets no copy or move members, its copy constructor and operator= are left out"; }
rows=(
    "Plain||"
    "AllSections|--with public-data,private-data --typedef all|"
    "NoCopyCtor|--without copy-ctor|"
    "NoAssign|--without operator=|"
    "NoCopyNoAssign|--without copy-ctor,operator=,virtual-dtor|"
    "NoDefault|--without default-ctor --typedef global-ref,local-const-ref|"
    "Few|--without implementation-functions,virtual-implementation-functions,protected-data|"
    "Circle|-b Shape --typedef all|"
    "Square|-b Shape --without virtual-dtor,copy-ctor --typedef father|"
    "Lock|-b Handle|halvern-gen: the base class Handle cannot be copied: Lock's copy constructor and operator= are written = delete"
    "Lock2|-b Handle --without copy-ctor,operator=|"
    "geo::Disc|-b Shape --typedef all|"
    "geo::shapes::Ring|-b geo::Solid --without virtual-dtor|"
    "Failure|-b std::runtime_error --typedef father|"
    "Oops|-b std::exception --without default-ctor|"
    "Text|-b std::string|"
    "Guarded|-b std::mutex|halvern-gen: the base class std::mutex cannot be copied: Guarded's copy constructor and operator= are written = delete"
    "Worker|-b QObject --typedef all|$(copy_note QObject Worker)|qt"
    "Panel|-b QWidget --without copy-ctor,operator=|qt"
    "Lone|-b QObject --without default-ctor,copy-ctor,operator=|qt"
    "Dialog|-b QDialog --without copy-ctor,operator= --with private-data|qt"
)

check_row() {
    local row=$1 name options notes qt stem status expected flags header what cxx std
    local scratch=$work/row-$2
    mkdir -p "$scratch"
    IFS='|' read -r name options notes qt <<<"$row"
    [ "$notes" = qt ] && { qt=qt; notes=""; }
    if [ "$qt" = qt ] && [ -z "$qt_flags" ]; then
        echo "skipped $name: no Qt 6 development files"
        return
    fi
    stem=$(echo "${name##*::}" | tr 'A-Z' 'a-z')
    # shellcheck disable=SC2086
    "$gen" -c "$name" -f "src/$stem" $options 2>"$scratch/err"
    status=$?
    expected=""
    [ -n "$notes" ] && expected=$(printf '%s\n' "$notes" | tr '/' '\n')
    [ "$status" = 0 ] || { fail "$name: halvern-gen exit $status: $(cat "$scratch/err")"; return; }
    [ "$(cat "$scratch/err")" = "$expected" ] ||
        fail "$name: standard error is \"$(cat "$scratch/err")\", not \"$expected\""
    flags="-Isrc"
    [ "$qt" = qt ] && flags="$flags $qt_flags"
    header=$(cd src && ls "$stem".h* 2>/dev/null | head -n 1)
    [ -n "$header" ] || { fail "$name: no header"; return; }
    printf '#include "%s"\n' "$header" >"$scratch/alone.cpp"
    printf '#include "%s"\nauto main() -> int\n{\n    return 0;\n}\n' "$header" >"$scratch/main.cpp"
    for cxx in $compilers; do
        for std in c++17 c++20; do
            what="$name ($cxx -std=$std)"
            # shellcheck disable=SC2086
            $cxx -std=$std $warnings $flags -c "$scratch/alone.cpp" -o "$scratch/alone.o" 2>"$scratch/log" ||
                { fail "$what: the header alone: $(cat "$scratch/log")"; return; }
            # shellcheck disable=SC2086
            $cxx -std=$std $warnings $flags -c "src/$stem.cpp" -o "$scratch/class.o" 2>"$scratch/log" ||
                { fail "$what: the implementation: $(cat "$scratch/log")"; return; }
            [ "$qt" = qt ] && continue
            # shellcheck disable=SC2086
            $cxx -std=$std $warnings $flags "$scratch/main.cpp" "$scratch/class.o" -o "$scratch/program" \
                2>"$scratch/log" || { fail "$what: linking: $(cat "$scratch/log")"; return; }
        done
    done
    if [ -n "$tidy" ]; then
        # shellcheck disable=SC2086
        $tidy --quiet "--checks=$checks" "--warnings-as-errors=*" "--header-filter=/src/" \
            "src/$stem.cpp" -- -std=c++17 $flags >"$scratch/log" 2>&1 ||
            fail "$name: clang-tidy: $(cat "$scratch/log")"
    fi
}

# The rows run a few at a time; each tells its failures in a file of its own.
jobs=0
for n in "${!rows[@]}"; do
    check_row "${rows[$n]}" "$n" 2>"$work/failures-$n" &
    jobs=$((jobs + 1))
    if [ "$jobs" -ge 3 ]; then
        wait -n
        jobs=$((jobs - 1))
    fi
done
wait
cat "$work"/failures-* >&2
failures=$(cat "$work"/failures-* | grep -c '^FAIL')
[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "every class builds as written (compilers: $compilers${tidy:+, $tidy})"
