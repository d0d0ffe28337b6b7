#!/usr/bin/env bash
# Sets up and builds an optimised kelp, then runs it with the given arguments.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kelp_install_packages
kelp_build "$KELP_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DKELP_BUILD_TESTS=OFF >&2
exec "$KELP_ROOT/build/release/kelp" "$@"
