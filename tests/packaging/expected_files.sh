# Sourced by the tests of the installed tree and of the package.
# expected_files LIST KIND: the files of LIST for KIND (desktop or cli), sorted.
expected_files() {
    if [ "$2" = desktop ]; then
        grep -v '^#' "$1" | sed 's/^desktop //'
    else
        grep -v -e '^#' -e '^desktop ' "$1"
    fi | LC_ALL=C sort
}
