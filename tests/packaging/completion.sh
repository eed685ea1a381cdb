#!/usr/bin/env bash
# completion.sh COMPLETION HALVERN_GEN: drives the bash completion of halvern-gen
# as bash does on Tab, for the command lines of the table below, and checks that
# "--" offers exactly the long options of halvern-gen --help.
set -u
completion=$1 gen=$2
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "bash-completion is missing"; exit 77; }
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
touch "$work/mine.tpl" "$work/mine.txt" "$work/other.tpl" "$work/src/shape.tpl" \
    "$work/item.h" "$work/item.cpp" "$work/src/shape.h" "$work/iterate.cpp" \
    "$work/geo.hpp" "$work/gauge.cc" "$work/grid.hxx" "$work/gap.hh" "$work/gate.cxx" \
    "$work/gone.hp" "$work/nearly.txt" "$work/my item.h" "$work/my items.cpp" "$work/.hpp"
cd "$work" || exit 1

COMP_WORDBREAKS=$'"\'><=;|&(:'

# complete LINE: the answers to Tab at the end of LINE, sorted, one a line. The
# words are split as readline splits them: at blanks, and around every run of
# word-break characters, which forms a word of its own.
complete_line() {
    local line=$1 word="" c i
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ $c == ' ' ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            word=""
        elif [[ $COMP_WORDBREAKS == *"$c"* ]]; then
            if [[ -n $word && $COMP_WORDBREAKS != *"${word: -1}"* ]]; then
                COMP_WORDS+=("$word")
                word=""
            fi
            word+=$c
        else
            if [[ -n $word && $COMP_WORDBREAKS == *"${word: -1}"* ]]; then
                COMP_WORDS+=("$word")
                word=""
            fi
            word+=$c
        fi
    done
    COMP_WORDS+=("$word")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _halvern_gen halvern-gen "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

status=0
# line | the answers, blank-separated ("" for none)
cases=(
    "halvern-gen --kind s|serial"
    "halvern-gen --kind dyn|dynamic dyncreate"
    "halvern-gen --kind=s|serial"
    "halvern-gen --ty|--typedef"
    "halvern-gen -c CItem --with|--with --without"
    "halvern-gen --with default-ctor,co|default-ctor,copy-ctor"
    "halvern-gen --with=default-ctor,co|default-ctor,copy-ctor"
    "halvern-gen --without oper|operator="
    "halvern-gen --without operator=,virtual-d|,virtual-dtor"
    "halvern-gen --typedef father,local-ref,l|father,local-ref,local-const-ptr father,local-ref,local-const-ref father,local-ref,local-ptr"
    "halvern-gen --typedef father,f|"
    "halvern-gen -t mi|mine.tpl mine.txt"
    "halvern-gen --template src/|src/shape.h src/shape.tpl"
    "halvern-gen --new-template o|other.tpl"
    "halvern-gen -f it|item iterate"
    "halvern-gen --file=it|item iterate"
    "halvern-gen -c CItem -f s|src"
    "halvern-gen --file src/|src/shape"
    "halvern-gen --dump-template mine.tpl s|src"
    "halvern-gen --dump-template=mine.tpl s|src"
    "halvern-gen --print s|"
    "halvern-gen --class C|"
    "halvern-gen --print stray|"
    "halvern-gen -f g|gap gate gauge geo grid"
    "halvern-gen -f n|"
    "halvern-gen --style n|nearly.txt none"
    "halvern-gen --style o|other.tpl"
)
for row in "${cases[@]}"; do
    line=${row%%|*}
    expected=${row#*|}
    actual=$(complete_line "$line" | tr '\n' ' ')
    actual=${actual% }
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: '$line' completes to '$actual', not '$expected'" >&2
        status=1
    fi
done

# A name with blanks is one answer, whole.
actual=$(complete_line "halvern-gen -f my" | tr '\n' '|')
if [[ $actual != "my item|my items|" ]]; then
    echo "FAIL: 'halvern-gen -f my' completes to '$actual', not 'my item|my items|'" >&2
    status=1
fi

# "--" offers every long option of the help text and nothing else.
help_options=$("$gen" --help | grep -oE '^ +(-[a-zA-Z], +)?--[a-z][a-z-]*' |
    grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort)
offered=$(complete_line "halvern-gen --")
if [[ -z $help_options || $offered != "$help_options" ]]; then
    echo "FAIL: '--' does not offer exactly the long options of halvern-gen --help:" >&2
    diff <(echo "$help_options") <(echo "$offered") >&2
    status=1
fi
exit $status
