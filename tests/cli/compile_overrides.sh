#!/usr/bin/env bash
# compile_overrides.sh HALVERN_GEN: classes on bases that libclang reads build as
# written. Each row is written by halvern-gen with --override all, with both forms of
# body (empty and call-base), into a project of the modern preset, and its files
# compile with g++ and clang++ at -std=c++17 -Wall -Wextra -Wpedantic -Werror (clang's
# default warnings, -Wdefaulted-function-deleted among them, included). The bases:
# parameters that are pointers to functions, member pointers and arrays, functions
# returning such types, "..." (Callbacks); a base that cannot be copied through a
# member (Counter: std::atomic, Owner: std::unique_ptr); one without a default
# constructor (Named); a base named from the style's namespace (sinks::sink from
# namespace mylog); a template's specialisation (sinks::base_sink<std::mutex>), in a
# header named after another class; a Qt model whose overrides return a class its
# header leaves incomplete and call functions it made private (without Qt 6's
# development files that row is left out). Exit 77 when libclang is not installed.
set -u
gen=$1
command -v g++ >/dev/null 2>&1 || { echo "g++ is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
compilers="g++"
command -v clang++ >/dev/null 2>&1 && compilers="$compilers clang++"
warnings="-std=c++17 -Wall -Wextra -Wpedantic -Werror"
qt_flags=""
pkg-config --exists Qt6Widgets 2>/dev/null && qt_flags="$(pkg-config --cflags Qt6Widgets) -fPIC"

project=$work/project
mkdir -p "$project/include/mylog/sinks" "$project/shapes" "$project/src" "$project/sinks"
cd "$project" || exit 1
"$gen" --new-style . --preset modern >/dev/null || { echo "FAIL: --new-style"; exit 1; }
sed -i 's/^namespace =.*/namespace = mylog/' .halvern-style
cat >shapes/callbacks.h <<'EOF'
#pragma once
struct Slice;
struct Token
{
    Token() = default;
    Token(const Token&) = delete;
    Token(Token&&) = default;
    Token& operator=(const Token&) = delete;
    Token& operator=(Token&&) = default;
    ~Token() = default;
};
class Shape;
class Callbacks
{
public:
    Callbacks() = default;
    Callbacks(const Callbacks&) = default;
    Callbacks(Callbacks&&) = default;
    Callbacks& operator=(const Callbacks&) = default;
    Callbacks& operator=(Callbacks&&) = default;
    virtual ~Callbacks() = default;
    virtual void Release(void (*deleter)(const Slice&, void*)) = 0;
    virtual void Member(int Shape::*pm, void (Shape::*mf)(int)) = 0;
    virtual void Values(int (&arr)[4], const char* names[]) = 0;
    virtual int (*ReturnsFn())(int) = 0;
    virtual void Log(const char* fmt, ...) = 0;
    virtual void Trace(const char* fmt, ...) { (void)fmt; }
    virtual const char* (*Lookup(int key) const)[3] = 0;
    virtual void Draw(int nTimes = 1, const char* szHow = "plain") = 0;
    virtual void Take(Token token) { (void)token; }
protected:
    virtual void Hook(void (*)(int), int (*)[2]) {}
private:
    virtual void Secret(int) {}
};
EOF
cat >shapes/counter.h <<'EOF'
#pragma once
#include <atomic>
class Counter
{
public:
    virtual ~Counter() = default;
    virtual void Add(int n) = 0;
    int Count() const { return m_nCount; }
private:
    std::atomic<int> m_nCount{0};
};
EOF
cat >shapes/owner.h <<'EOF'
#pragma once
#include <memory>
class Owner
{
public:
    Owner() = default;
    virtual ~Owner() = default;
    virtual void Run() {}
private:
    std::unique_ptr<int> m_p;
};
EOF
cat >shapes/named.h <<'EOF'
#pragma once
#include <string>
#include <utility>
class Named
{
public:
    explicit Named(std::string strName) : m_strName(std::move(strName)) {}
    virtual ~Named() = default;
    virtual void Show() const {}
private:
    std::string m_strName;
};
EOF
cat >shapes/deps.h <<'EOF'
#pragma once
struct Deps
{
    int m_nCount = 0;
};
EOF
cat >shapes/plain.h <<'EOF'
#pragma once
class Plain
{
public:
    Plain();
    ~Plain();
};
EOF
cat >include/mylog/sinks/sink.h <<'EOF'
#pragma once
#include <string>
namespace mylog { namespace sinks {
class sink
{
public:
    sink() = default;
    sink(const sink&) = default;
    sink(sink&&) = default;
    sink& operator=(const sink&) = default;
    sink& operator=(sink&&) = default;
    virtual ~sink() = default;
    virtual void log(const std::string& msg) = 0;
    virtual void flush() {}
};
template <typename Mutex>
class base_sink : public sink
{
public:
    base_sink() = default;
    void log(const std::string& msg) final { (void)msg; sink_it_(); }
protected:
    virtual void sink_it_() = 0;
    virtual void flush_(int level) { (void)level; }
    Mutex mutex_;
};
} }
EOF
{
    printf '[{"directory": "%s", "file": "src/x.cpp",\n' "$project"
    printf '  "command": "c++ -Ishapes -Iinclude %s -c src/x.cpp"}]\n' "$qt_flags"
} >compile_commands.json

# NAME | BASE | STEM | qt for a Qt row
rows=(
    "Handler|Callbacks|src/handler|"
    "CounterX|Counter|src/counterx|"
    "OwnerX|Owner|src/ownerx|"
    "NamedX|Named|src/namedx|"
    "counting_sink|sinks::sink|sinks/counting_sink|"
    "mutex_sink|sinks::base_sink<std::mutex>|sinks/mutex_sink|"
    "MyModel|QAbstractListModel|src/mymodel|qt"
    "Category|std::error_category|src/category|"
    "Buffer|std::streambuf|src/buffer|"
)
n=0
for body in empty call-base; do
    sed -i "s/^override-body = .*/override-body = $body/" .halvern-style
    for row in "${rows[@]}"; do
        IFS='|' read -r name base stem qt <<<"$row"
        if [ "$qt" = qt ] && [ -z "$qt_flags" ]; then
            echo "skipped $name: no Qt 6 development files"
            continue
        fi
        n=$((n + 1))
        "$gen" -c "$name" -b "$base" -f "$stem" --override all -y >"$work/out" 2>"$work/err"
        status=$?
        if grep -q "needs libclang" "$work/err"; then
            echo "libclang is not installed"
            exit 77
        fi
        [ "$status" = 0 ] || { fail "$name ($body): exit $status: $(cat "$work/err")"; continue; }
        source=$(ls "$stem".cpp 2>/dev/null)
        [ -n "$source" ] || { fail "$name ($body): no $stem.cpp"; continue; }
        printf '#include "%s.hpp"\nint main()\n{\n    return 0;\n}\n' "$(basename "$stem")" >"$work/main.cpp"
        for cxx in $compilers; do
            # shellcheck disable=SC2086
            $cxx $warnings -Ishapes -Iinclude -Isrc -I"$(dirname "$stem")" $qt_flags \
                -c "$source" -o "$work/class-$n.o" 2>"$work/log" ||
                fail "$name ($body, $cxx): $(head -c 2000 "$work/log")"
        done
    done
done
# Without --override the special members come from the base all the same: a base that
# cannot be copied, one without a default constructor, one whose destructor is not
# virtual (no override on the class's).
for row in "NamedY|Named" "OwnerY|Owner" "PlainY|Plain" "CategoryY|std::error_category" \
    "MapY|std::map<int, int>" "DepMap|std::map<int, Deps>"; do
    IFS='|' read -r name base <<<"$row"
    stem=src/$(echo "$name" | tr 'A-Z' 'a-z')
    "$gen" -c "$name" -b "$base" -f "$stem" -y >"$work/out" 2>"$work/err" ||
        { fail "$name: exit $?: $(cat "$work/err")"; continue; }
    for cxx in $compilers; do
        # shellcheck disable=SC2086
        $cxx $warnings -Ishapes -Isrc -c "$stem.cpp" -o "$work/plain.o" 2>"$work/log" ||
            fail "$name without --override ($cxx): $(head -c 2000 "$work/log")"
    done
done

# Qt objects' constructors from the base's own: a widget through a class no table
# knows takes a QWidget* parent; a base made from other arguments gives its own.
if [ -n "$qt_flags" ]; then
    cat >shapes/editor.h <<'EOF'
#pragma once
#include <QPlainTextEdit>
#include <QThread>
class Editor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Editor(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};
class Job : public QThread
{
    Q_OBJECT
public:
    explicit Job(int nId, bool bOnce = false) : m_nId(nId), m_bOnce(bOnce) {}
protected:
    void run() override { (void)m_nId; (void)m_bOnce; }
private:
    int m_nId;
    bool m_bOnce;
};
EOF
    for row in "MyEditor|Editor|myeditor|QWidget* parent" "MyJob|Job|myjob|using Job::Job"; do
        IFS='|' read -r name base stem expected <<<"$row"
        "$gen" -c "$name" -b "$base" -f "src/$stem" --override run -y >"$work/out" 2>"$work/err" ||
            "$gen" -c "$name" -b "$base" -f "src/$stem" -y >"$work/out" 2>"$work/err" ||
            { fail "$name: $(cat "$work/err")"; continue; }
        grep -qF "$expected" "src/$stem.hpp" || fail "$name: no \"$expected\": $(cat "src/$stem.hpp")"
        for cxx in $compilers; do
            # shellcheck disable=SC2086
            $cxx $warnings -Ishapes -Isrc $qt_flags -c "src/$stem.cpp" -o "$work/qt.o" 2>"$work/log" ||
                fail "$name ($cxx): $(head -c 2000 "$work/log")"
        done
    done
fi

# The base's default arguments: kept, a call through the class needs none; dropped
# where the project's .clang-tidy enables google-default-arguments, and -v says so.
sed -i "s/^override-body = .*/override-body = empty/" .halvern-style
"$gen" -c Handler -b Callbacks -f src/handler --override all -y 2>/dev/null
printf '#include "handler.hpp"\nvoid Use()\n{\n    mylog::Handler h;\n    h.Draw();\n}\n' >"$work/use.cpp"
for cxx in $compilers; do
    # shellcheck disable=SC2086
    $cxx $warnings -Ishapes -Isrc -c "$work/use.cpp" -o "$work/use.o" 2>"$work/log" ||
        fail "defaults kept ($cxx): $(head -c 2000 "$work/log")"
done
grep -q 'void Draw(int nTimes = 1, const char\* szHow = "plain") override;' src/handler.hpp ||
    fail "defaults kept: $(grep Draw src/handler.hpp)"
printf 'Checks: "-*,google-default-arguments"\n' >.clang-tidy
"$gen" -c Handler -b Callbacks -f src/handler --override all -y -v >"$work/out" 2>&1
grep -q 'void Draw(int nTimes, const char\* szHow) override;' src/handler.hpp ||
    fail "defaults dropped: $(grep Draw src/handler.hpp)"
grep -q "override-defaults = drop: the project's .clang-tidy enables google-default-arguments" \
    "$work/out" || fail "-v does not say the defaults are dropped: $(cat "$work/out")"
rm .clang-tidy
exit "$failed"
