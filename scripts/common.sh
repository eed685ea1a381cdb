# Shared by ./run and ./test: installs what a fresh Debian 12 machine lacks, then
# configures and builds incrementally. Source it; do not run it.

HALVERN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the project builds and tests with; those of the last line check
# what gets installed: the desktop entry, the metainfo, the manual pages, the shell
# completion and the Debian package (dpkg-shlibdeps, and file for CPack); clang-format
# keeps the sources in the project's format; poppler-utils reads printed PDF files back in
# the printing tests; lintian checks the Debian package as Debian would; fonts-symbola
# draws the control pictures that the edit boxes show for a lone CR or LF (screenshots,
# runs under Xvfb); libxcb-xkb-dev lets the desktop ask the X server for the lock keys
# and tell the window manager which window owns another; openbox is the window manager
# of the X server test (frames, stacking), and xdotool types into the program there;
# weston (its headless backend) and qt6-wayland (Qt's wayland platform) run the desktop
# test on a Wayland compositor; libclang-14-dev has the C interface of libclang that the
# search for a base class's virtual functions is compiled against (its runtime,
# libclang1-14, is loaded only when a run asks for that search); strace fails or kills
# a run at each of its file calls in turn, for the test that every such run leaves one
# whole pair; libclang-cpp14-dev has clang-format's own formatting library, which
# halvern-format (formatter/) links so that a run formats both files with one process
# and the desktop formats each text without starting one; libfontconfig-dev lets the
# desktop load the font configuration on a thread of its own while Qt starts, instead
# of on the way to the first frame.
HALVERN_PACKAGES=(g++ cmake ninja-build googletest libgtest-dev libbenchmark-dev
                  qt6-base-dev libdtl-dev libxcb1-dev libxcb-xkb-dev xvfb xauth openbox xdotool
                  weston qt6-wayland
                  desktop-file-utils appstream groff-base bash-completion dpkg-dev file
                  clang-format poppler-utils lintian fonts-symbola libclang-14-dev strace
                  libclang-cpp14-dev libfontconfig-dev)

halvern_missing_packages() {
    local pkg missing=()
    for pkg in "${HALVERN_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]}"
}

halvern_install_packages() {
    local missing
    missing="$(halvern_missing_packages)"
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $missing" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "These packages are missing and neither root nor sudo is available: $missing" >&2
            return 1
        fi
    fi
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >&2
}

# halvern_build DIR TYPE [TARGET...]: configure DIR once with the given build type, then build.
halvern_build() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$HALVERN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >&2 || return 1
    fi
    cmake --build "$dir" "$@" >&2
}

# halvern_check_format: fails, naming the files, when a C++ source of the tree is not
# as .clang-format has it (clang-format -i FILE mends one).
halvern_check_format() {
    local files
    mapfile -t files < <(cd "$HALVERN_ROOT" && git ls-files '*.cpp' '*.h' 2>/dev/null)
    [ "${#files[@]}" -eq 0 ] && return 0
    if ! (cd "$HALVERN_ROOT" && clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1); then
        echo "These files are not formatted as .clang-format says (run clang-format -i on them):" >&2
        (cd "$HALVERN_ROOT" && for f in "${files[@]}"; do
            clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
        done)
        return 1
    fi
}
