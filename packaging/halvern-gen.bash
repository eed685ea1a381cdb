# bash completion for halvern-gen                          -*- shell-script -*-
# Loaded by bash-completion, whose _init_completion and _filedir it uses.

# Completes the item after the last comma of the list in $cur from the words in
# $1, leaving out the items the list already holds. No space follows, so that
# another comma can.
_halvern_gen_list()
{
    local done_items=${cur%"${cur##*,}"} item=${cur##*,}
    local -a choices=()
    local word
    for word in $1; do
        [[ ,$done_items == *",$word,"* ]] || choices+=("$word")
    done
    COMPREPLY=($(compgen -P "$done_items" -W "${choices[*]}" -- "$item"))
    # With = among the word breaks bash replaces only what follows the last = of
    # the word (as in "operator="), so the answers must start there too.
    if [[ $cur == *=* ]]; then
        local before=${cur%"${cur##*=}"}
        COMPREPLY=("${COMPREPLY[@]#"$before"}")
    fi
    compopt -o nospace 2>/dev/null
}

_halvern_gen()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --kind)
            COMPREPLY=($(compgen -W 'none dynamic dyncreate serial' -- "$cur"))
            return
            ;;
        --with | --without)
            _halvern_gen_list 'default-ctor copy-ctor virtual-dtor operator=
                public-functions virtual-public-functions implementation-functions
                virtual-implementation-functions public-data protected-data
                private-data'
            return
            ;;
        --typedef)
            _halvern_gen_list 'father local-const-ptr local-const-ref local-ptr
                local-ref global-const-ptr global-const-ref global-ptr global-ref all'
            return
            ;;
        -f | --file | -t | --template | --new-template)
            _filedir
            return
            ;;
        -c | --class | -b | --base | --schema)
            # A name or a schema of the user's own.
            return
            ;;
    esac
    $split && return

    # halvern-gen takes no other arguments than its options.
    if [[ -z $cur || $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--class --base --file --template --with --without
            --typedef --kind --schema --no-message-map --yes --print --new-template
            --help --version' -- "$cur"))
    fi
} &&
    complete -F _halvern_gen halvern-gen
