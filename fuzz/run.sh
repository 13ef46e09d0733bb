#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time, each from a copy of its seed corpus
# (the tree is never written). Fails on a crash, a broken invariant, a leak or a hang; an
# input that failed is kept in <build>/fuzz/artifacts/.
#   fuzz/run.sh [build folder, default build/fuzz] [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/fuzz}
[[ $build == /* ]] || build="$PWD/$build"
seconds=${2:-20}
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in command_line yes_no_answer; do
  fuzzer="$build/fuzz/${target}_fuzzer"
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
  echo "=== Fuzzing $target for $seconds s"
  # -timeout catches a single input that hangs; the outer timeout a run that never ends.
  if ! timeout $((seconds + 120)) "$fuzzer" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1 \
      -artifact_prefix="$artifacts/${target}-" "$work/$target" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "=== $target FAILED; the failing input is in $artifacts"
    status=1
    continue
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
done
exit $status
