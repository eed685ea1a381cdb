# Sourced by the tests of the installed tree and of the packages.
# expected_files LIST KIND: the files of LIST for KIND, sorted: desktop (all of
# them, as cmake --install puts them), cli (those without the desktop mark) or
# halvern (only the desktop's: the package halvern).
expected_files() {
    case $2 in
    desktop) grep -v '^#' "$1" | sed 's/^desktop //' ;;
    halvern) grep '^desktop ' "$1" | sed 's/^desktop //' ;;
    *) grep -v -e '^#' -e '^desktop ' "$1" ;;
    esac | LC_ALL=C sort
}
