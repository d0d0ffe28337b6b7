#!/usr/bin/env bash
# Sets up and builds the test build (AddressSanitizer and UBSan), then runs every
# test inside one virtual X display. Extra arguments go to ctest (e.g. -R box2d).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kelp_install_packages
kelp_decimal_comma_locale
build="$KELP_ROOT/${KELP_BUILD_DIR:-build/test}"
kelp_build "$build" -DCMAKE_BUILD_TYPE=Debug -DKELP_SANITIZE=ON -DKELP_SHARED_LIBS=ON

# Tests never see the user's settings or runtime folder.
export HOME="$build/test-home"
export XDG_CONFIG_HOME="$HOME/config" XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$KELP_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$KELP_ROOT/tests/ubsan.supp"
export QT_QPA_PLATFORM=xcb

# Test programs spend much of their time waiting on windows and child
# processes, each on a display of its own (tests/runGuiTest.sh): twice as
# many run at once as there are cores.
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure -j "${KELP_TEST_JOBS:-$((2 * KELP_JOBS))}" "$@"
