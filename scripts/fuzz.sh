#!/usr/bin/env bash
# Runs every fuzzer built in BUILD_DIR for SECONDS each, from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/asan}
seconds=${2:-30}
shopt -s nullglob
for fuzzer in "$build_dir"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  echo "fuzz: $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
