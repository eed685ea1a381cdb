#!/usr/bin/env bash
# compile_as_written.sh HALVERN_GEN: the classes a modern style writes build as they
# stand. Each row of the table below is written by halvern-gen into a project of the
# modern preset, then:
#   - its header compiles on its own (a file that includes nothing else), and its
#     implementation compiles and links with a main program, with g++ and clang++,
#     -std=c++17 and -std=c++20 and -Wall -Wextra -Wpedantic -Werror
#     -Wsuggest-override -Wnon-virtual-dtor;
#   - clang-tidy, with the project's own .clang-tidy, reports nothing: modernize-*
#     but trailing return types, cppcoreguidelines-special-member-functions and
#     readability-redundant-access-specifiers; in a project whose checks enable
#     modernize-use-trailing-return-type and modernize-use-nodiscard too, the rows
#     ending in "|@trailing";
#   - standard error holds exactly the row's notes.
# The rows of a project written for C++11 (namespaces of two names as nested blocks)
# are compiled from -std=c++11 on, and clang-tidy reads them as C++11.
# A compiler or clang-tidy that is not installed is left out (g++ must be there);
# the Qt rows are left out without Qt 6's development files. A Qt class is compiled,
# not linked: it needs moc, which qt_automoc.sh runs through CMake. Then a library
# with the style's layout (include/ and src/) and export macro is built and used.
set -u
gen=$1
command -v g++ >/dev/null 2>&1 || { echo "g++ is missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every failure is told and counted, the rows' from their own processes too.
fail() {
    echo "FAIL: $*" >&2
    echo x >>"$work/failed"
}

compilers="g++"
command -v clang++ >/dev/null 2>&1 && compilers="$compilers clang++"
tidy=""
command -v clang-tidy >/dev/null 2>&1 && tidy=clang-tidy
warnings="-Wall -Wextra -Wpedantic -Werror -Wsuggest-override -Wnon-virtual-dtor"
# The checks of the projects' own .clang-tidy files: the output follows what they
# enable (trailing return types only where a project asks for them).
checks="-*,modernize-*,-modernize-use-trailing-return-type"
checks="$checks,cppcoreguidelines-special-member-functions,readability-redundant-access-specifiers"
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
printf "Checks: '%s'\n" "$checks" >.clang-tidy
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
    Solid() = default;
    Solid(const Solid&) = default;
    Solid(Solid&&) noexcept = default;
    virtual ~Solid() = default;
    auto operator=(const Solid&) -> Solid& = default;
    auto operator=(Solid&&) noexcept -> Solid& = default;
};
} // namespace geo
EOF
cat >shapes/node.h <<'EOF'
#pragma once
#include <QObject>
class Node : public QObject
{
    Q_OBJECT // NOLINT(modernize-use-trailing-return-type)
public:
    explicit Node(QObject* parent = nullptr) : QObject(parent) {}
};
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
    "Few|--without public-functions,virtual-public-functions,implementation-functions,virtual-implementation-functions,protected-data|"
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
    "Leaf|-b Node --typedef father|$(copy_note Node Leaf)|qt"
)

# check_row ROW N [FOLDER STANDARDS]: the row run in FOLDER (the project by default)
# and compiled at each of STANDARDS ("c++17 c++20"), the first of which clang-tidy
# takes.
check_row() {
    local row=$1 name options notes qt stem status expected flags header what cxx std
    local scratch=$work/row-$2 folder=${3:-$project} standards=${4:-c++17 c++20}
    mkdir -p "$scratch"
    cd "$folder" || { fail "no folder $folder"; return; }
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
        for std in $standards; do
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
        $tidy --quiet "--warnings-as-errors=*" "--header-filter=src/" \
            "$PWD/src/$stem.cpp" -- "-std=${standards%% *}" $flags >"$scratch/log" 2>&1 ||
            fail "$name: clang-tidy: $(cat "$scratch/log")"
        # The forms the checks would rewrite are not written.
        grep -n 'NOLINT' "$PWD/src/$stem".* >"$scratch/log" && fail "$name: NOLINT: $(cat "$scratch/log")"
    fi
}

# A project written for C++11, in the namespace geo::shapes: its rows end in "|@older".
older=$work/older
mkdir -p "$older/src"
(cd "$older" && "$gen" --new-style . --preset modern >/dev/null) || { echo "FAIL: older style"; exit 1; }
sed -i -e 's/^namespace =.*/namespace = geo::shapes/' -e 's/^standard =.*/standard = c++11/' \
    "$older/.halvern-style"
rows+=(
    "Plain|||@older"
    "deep::Ring|-b std::runtime_error --typedef father||@older"
)

# A project whose own checks ask for trailing return types and [[nodiscard]]: its
# rows end in "|@trailing". (No Qt class: the functions Q_OBJECT declares have their
# return types in front, which that check reports in every Qt class of such a project.)
trailing=$work/trailing
mkdir -p "$trailing/src" "$trailing/shapes"
(cd "$trailing" && "$gen" --new-style . --preset modern >/dev/null) || { echo "FAIL: trailing style"; exit 1; }
printf "Checks: '%s,modernize-use-trailing-return-type,modernize-use-nodiscard'\n" "$checks" \
    >"$trailing/.clang-tidy"
cp "$project"/shapes/*.h "$project"/shapes/*.hpp "$trailing/shapes/"
cp "$project/compile_commands.json" "$trailing/"
sed -i "s|$project|$trailing|" "$trailing/compile_commands.json"
rows+=(
    "Plain|||@trailing"
    "Circle|-b Shape --typedef all||@trailing"
    "Lock|-b Handle|halvern-gen: the base class Handle cannot be copied: Lock's copy constructor and operator= are written = delete|@trailing"
)

# The rows run a few at a time; each tells its failures in a file of its own.
jobs=0
for n in "${!rows[@]}"; do
    case ${rows[$n]} in
    *"|@older") set -- "${rows[$n]%|@older}" "$n" "$older" "c++11 c++14 c++17 c++20" ;;
    *"|@trailing") set -- "${rows[$n]%|@trailing}" "$n" "$trailing" ;;
    *) set -- "${rows[$n]}" "$n" ;;
    esac
    check_row "$@" 2>"$work/failures-$n" &
    jobs=$((jobs + 1))
    if [ "$jobs" -ge 3 ]; then
        wait -n
        jobs=$((jobs - 1))
    fi
done
wait
cat "$work"/failures-* >&2
# A library with include/ and src/: the style's layout and export macro, a base class
# of the library found through the compilation database's include folder. Its
# classes are built into a shared library with hidden symbols but the exported ones,
# and a program links against it.
library=$work/library
mkdir -p "$library/include/geo"
cd "$library" || exit 1
"$gen" --new-style . --preset modern >/dev/null || { echo "FAIL: --new-style"; exit 1; }
printf "Checks: '%s'\n" "$checks" >.clang-tidy
sed -i -e 's|^header-folder =.*|header-folder = include/geo|' -e 's|^source-folder =.*|source-folder = src|' \
    -e 's|^include-root =.*|include-root = include|' -e 's|^export-macro =.*|export-macro = GEO_API|' \
    -e 's|^export-header =.*|export-header = geo/export.hpp|' .halvern-style
cat >include/geo/export.hpp <<'EOF'
#pragma once
#define GEO_API __attribute__((visibility("default")))
EOF
cat >include/geo/shape.hpp <<'EOF'
#pragma once
#include "geo/export.hpp"
namespace geo {
class GEO_API Shape
{
public:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape(Shape&&) noexcept = default;
    virtual ~Shape();
    auto operator=(const Shape&) -> Shape& = default;
    auto operator=(Shape&&) noexcept -> Shape& = default;
};
} // namespace geo
EOF
mkdir -p src
printf '#include "geo/shape.hpp"\ngeo::Shape::~Shape() = default;\n' >src/shape.cpp
printf '[{"directory": "%s", "file": "src/shape.cpp",\n  "command": "c++ -Iinclude -c src/shape.cpp"}]\n' \
    "$library" >compile_commands.json
for args in "-c geo::Circle -b geo::Shape -f circle" "-c geo::Square -b geo::Shape -f square --without copy-ctor,operator= --typedef all" \
    "-c geo::Grid -f grid --without virtual-dtor"; do
    # shellcheck disable=SC2086
    "$gen" $args 2>"$work/err" || fail "library: $args: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "library: $args: $(cat "$work/err")"
done
grep -q '^#include "geo/shape.hpp"$' include/geo/circle.hpp ||
    fail "library: circle.hpp does not include geo/shape.hpp: $(cat include/geo/circle.hpp)"
printf '#include "geo/circle.hpp"\n#include "geo/square.hpp"\n#include "geo/grid.hpp"\n' >"$work/use.cpp"
printf 'auto main() -> int\n{\n    geo::Circle circle;\n    geo::Square square;\n' >>"$work/use.cpp"
printf '    const geo::Shape& shape = circle;\n    const geo::Grid grid;\n    static_cast<void>(grid);\n    return &shape == &square ? 1 : 0;\n}\n' >>"$work/use.cpp"
for cxx in $compilers; do
    for std in c++17 c++20; do
        what="library ($cxx -std=$std)"
        for header in include/geo/circle.hpp include/geo/square.hpp include/geo/grid.hpp; do
            printf '#include "%s"\n' "${header#include/}" >"$work/alone.cpp"
            # shellcheck disable=SC2086
            $cxx -std=$std $warnings -Iinclude -c "$work/alone.cpp" -o "$work/alone.o" 2>"$work/log" ||
                fail "$what: $header alone: $(cat "$work/log")"
        done
        # shellcheck disable=SC2086
        $cxx -std=$std $warnings -Iinclude -fPIC -fvisibility=hidden -shared src/*.cpp \
            -o "$work/libgeo.so" 2>"$work/log" || { fail "$what: the library: $(cat "$work/log")"; continue; }
        # shellcheck disable=SC2086
        $cxx -std=$std $warnings -Iinclude "$work/use.cpp" "$work/libgeo.so" -o "$work/use" \
            2>"$work/log" || { fail "$what: linking: $(cat "$work/log")"; continue; }
        "$work/use" || fail "$what: the program failed"
    done
done
if [ -n "$tidy" ]; then
    for source in src/circle.cpp src/square.cpp src/grid.cpp; do
        $tidy --quiet "--warnings-as-errors=*" "--header-filter=include/geo/" \
            "$PWD/$source" -- -std=c++17 -Iinclude >"$work/log" 2>&1 ||
            fail "library: clang-tidy $source: $(cat "$work/log")"
    done
fi
failures=0
[ -f "$work/failed" ] && failures=$(wc -l <"$work/failed")

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "every class builds as written (compilers: $compilers${tidy:+, $tidy})"
