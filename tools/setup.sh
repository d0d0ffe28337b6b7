# Shared set-up of run.sh and test.sh: installs what is missing, then
# configures and builds one build folder. Sourced, not run.

KELP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KELP_JOBS=${KELP_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Cache hits across build folders and checkouts: paths are hashed relative
# to the checkout.
export CCACHE_BASEDIR="$KELP_ROOT" CCACHE_NOHASHDIR=1

KELP_PACKAGES="cmake ninja-build g++ ccache patch dpkg-dev debian-archive-keyring ca-certificates
 qtbase5-dev libqt5opengl5-dev qttools5-dev qttools5-dev-tools qhelpgenerator-qt5 libqt5sql5-sqlite
 libjsoncpp-dev angelscript-dev libcgal-dev libgl1-mesa-dev libglu1-mesa-dev libxcb1-dev libxcb-xtest0-dev
 libgtest-dev libgmock-dev libbenchmark-dev adwaita-icon-theme librsvg2-bin
 xvfb xauth libgl1-mesa-dri fonts-dejavu-core python3 locales"

kelp_install_packages() {
    local missing="" p
    for p in $KELP_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    if [ "$(id -u)" != 0 ]; then
        command -v sudo >/dev/null || { echo "Run as root to install:$missing" >&2; return 1; }
        sudo=sudo
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# Tests compare what kelp writes under a language with a decimal comma with
# what it writes under C: the C library needs that language's locale, which a
# fresh machine lacks. Made once, as root; without it those tests skip.
kelp_decimal_comma_locale() {
    locale -a 2>/dev/null | grep -ix 'de_DE.utf-\?8' >/dev/null && return 0
    if [ "$(id -u)" != 0 ] || ! localedef -i de_DE -f UTF-8 de_DE.UTF-8; then
        echo "No de_DE.UTF-8 locale: the decimal comma tests will skip" >&2
    fi
    return 0
}

# kelp_build DIR [cmake options...]: configure once, then rebuild what changed.
kelp_build() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$KELP_ROOT" -B "$dir" -G Ninja \
            -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
            -DKELP_DEPS_DIR="$KELP_ROOT/build/deps" "$@" || return 1
    fi
    cmake --build "$dir" -j "$KELP_JOBS"
}

# kelp_tsan_test [ctest arguments]: the thread checker's build (build/tsan,
# ThreadSanitizer; not part of test.sh) configured or brought up to date,
# then the tests named run in it under one virtual display, as test.sh runs
# its own. A report fails the test that made it; tests/tsan.supp lists the
# reports let through and why. KELP_TSAN_TARGETS, when set, builds only those
# targets (the whole build takes long: nothing of the other builds is reused).
kelp_tsan_test() {
    local build="$KELP_ROOT/build/tsan"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$KELP_ROOT" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
            -DKELP_DEPS_DIR="$KELP_ROOT/build/deps" -DCMAKE_BUILD_TYPE=Debug -DKELP_TSAN=ON \
            -DKELP_SHARED_LIBS=ON -DKELP_BUILD_BENCH=OFF || return 1
    fi
    local targets=()
    [ -n "${KELP_TSAN_TARGETS:-}" ] && targets=(--target $KELP_TSAN_TARGETS)
    cmake --build "$build" -j "$KELP_JOBS" "${targets[@]}" || return 1
    (
        export HOME="$build/test-home"
        export XDG_CONFIG_HOME="$HOME/config" XDG_RUNTIME_DIR="$HOME/runtime"
        mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
        export TSAN_OPTIONS="suppressions=$KELP_ROOT/tests/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=0:second_deadlock_stack=1:history_size=4"
        export QT_QPA_PLATFORM=xcb
        cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@"
    )
}
