#!/usr/bin/env bash
# commit_faults.sh HALVERN_GEN: a replacing run that fails or dies at any file call
# leaves one whole pair, the old one or the new one, never a mix and never none.
#
# The run's file calls are listed by tracing it once; then, one call at a time, the
# run is made to fail that call with EIO, and is killed (SIGKILL) as it makes it,
# both through strace's fault injection. After a failed call the run itself must
# leave the old pair when it says it failed and the new pair when it says it wrote;
# after a kill the next run, which declines to write anything, must leave one whole
# pair and nothing else beside it. All of it twice: on this file system, and as on one
# without extended attributes (every fsetxattr fails with EOPNOTSUPP), where the
# run's record is a file of its own.
set -u
gen=$1
command -v strace >/dev/null 2>&1 || { echo "strace is missing"; exit 77; }
if [ -n "${HALVERN_SANITIZED:-}" ]; then
    echo "skipped: a sanitized program's runtime makes file calls of its own, which the"
    echo "injection would fail in the program's place; the plain build runs this test"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=794567100
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The class of the pair in $1, "mixed" for a header and implementation file of two
# classes, "none" when a file is missing.
pair() {
    local h="$1/item.h" cpp="$1/item.cpp" class
    [ -f "$h" ] && [ -f "$cpp" ] || { echo none; return; }
    class=$(sed -n 's/^class \([A-Za-z]*\).*/\1/p' "$h" | head -n 1)
    grep -q "^$class::~$class" "$cpp" && echo "$class" || echo mixed
}

mkdir "$work/old"
(cd "$work/old" && "$gen" -c COld -b CObject -f item --kind serial --schema 1) ||
    { echo "cannot write the old pair"; exit 1; }
run_new=("$gen" -y -c CNew -b CObject -f item --kind serial --schema 1)

# The file calls of one replacing run, each with how often it is made.
calls='openat,newfstatat,fstat,statx,access,flock,fcntl,read,pread64,write,lseek,fsync,'
calls+='fdatasync,syncfs,getdents64,fsetxattr,fgetxattr,fremovexattr,fchmod,fchown,link,'
calls+='rename,renameat2,unlink,unlinkat,mkdir,close,getcwd'
tried=0
for attributes in kept refused; do
    no_attributes=()
    [ "$attributes" = refused ] && no_attributes=(-e inject=fsetxattr:error=EOPNOTSUPP)
    rm -rf "$work/probe"
    cp -a "$work/old" "$work/probe"
    (cd "$work/probe" &&
        strace -qq -o "$work/calls" -e trace="$calls" "${no_attributes[@]}" "${run_new[@]}") ||
        { echo "the traced run failed"; exit 1; }
    [ "$(pair "$work/probe")" = CNew ] || { echo "the traced run wrote no new pair"; exit 1; }
    mapfile -t counts < <(sed -n 's/^\([a-z0-9_]*\)(.*/\1/p' "$work/calls" | sort | uniq -c)
    for line in "${counts[@]}"; do
        read -r count call <<<"$line"
        for ((when = 1; when <= count; when++)); do
            for fault in error=EIO signal=KILL; do
                tried=$((tried + 1))
                what="$call #$when, $fault, extended attributes $attributes"
                rm -rf "$work/run"
                cp -a "$work/old" "$work/run"
                # The same call twice is one injection.
                injected=(-e inject="$call:$fault:when=$when")
                [ "$call" = fsetxattr ] && [ "$attributes" = refused ] && injected=()
                (cd "$work/run" &&
                    strace -qq -o /dev/null -e trace="$call,fsetxattr" "${no_attributes[@]}" \
                        "${injected[@]}" "${run_new[@]}" >/dev/null 2>&1) 2>/dev/null
                status=$?
                got=$(pair "$work/run")
                if [ "$fault" = error=EIO ]; then
                    if [ "$status" -eq 0 ] && [ "$got" != CNew ]; then
                        fail "$what: the run said it wrote, and left $got"
                    elif [ "$status" -ne 0 ] && [ "$got" != COld ]; then
                        fail "$what: the run failed ($status), and left $got"
                    fi
                fi
                # The next run takes the lock, finishes or undoes what was left, and
                # declines to write.
                (cd "$work/run" && "$gen" -c CLater -f item </dev/null >/dev/null 2>&1)
                got=$(pair "$work/run")
                if [ "$got" != COld ] && [ "$got" != CNew ]; then
                    fail "$what: the next run left $got"
                fi
                left=$(cd "$work/run" && ls -A | tr '\n' ' ')
                [ "$left" = "item.cpp item.h " ] || fail "$what: the next run left $left"
            done
        done
    done
done
echo "$tried faults injected, $failures failed"
[ "$failures" -eq 0 ]
