#!/usr/bin/env bash
# Runs every fuzzer built in BUILD_DIR for SECONDS each, from its seed corpus. A fuzzer that finds
# a crash, a leak or a hang prints its report and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/asan}
seconds=${2:-30}
shopt -s nullglob
fuzzers=("$build_dir"/fuzz/*_fuzz)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzzer in $build_dir/fuzz (build the asan preset first: scripts/test.sh asan)" >&2
  exit 1
fi
status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  echo "fuzz: $name for ${seconds}s"
  if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' "$work/log" || true
  else
    echo "fuzz: $name FAILED:"
    tail -n 60 "$work/log"
    # The input itself, to replay it elsewhere: base64 -d >FILE, then run the fuzzer on FILE.
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      echo "fuzz: $(basename "$artifact") in base64: $(base64 -w0 "$artifact")"
    done
    status=1
  fi
  rm -rf "$work"
done
exit $status
