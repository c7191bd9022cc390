#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds with the given preset (default dev)
# and runs every test through ctest (the real file managers on virtual displays included).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
scripts/install-deps.sh test e2e
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" --output-on-failure -j2 --timeout 300
