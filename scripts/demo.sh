#!/usr/bin/env bash
# The demo: builds Quoxel and walks through it in a throwaway home.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
cmake --preset release >/dev/null
cmake --build --preset release
exec scripts/demo-story.sh build/release
