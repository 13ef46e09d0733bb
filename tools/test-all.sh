#!/usr/bin/env bash
# Builds every preset from this tree and runs every test: natively, then under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

status=0
for preset in native native-sanitize windows fuzz; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

# One wineserver for the whole Windows run, so that each test program starts quickly.
prefix="$PWD/build/windows/wineprefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$prefix"
wineserver -k 2>/dev/null || true
wineserver -p
tools/wine-run.sh "$prefix" cmd /c exit >/dev/null
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT

# Each fuzz target for a bounded time (about 20 s each), before the test runs, so that
# their closing lines end the output.
echo "=== Fuzzing"
fuzz/run.sh build/fuzz 20 || status=1
for preset in native native-sanitize windows; do
  echo "=== Tests of the $preset build"
  ctest --preset "$preset" || status=1
done

exit $status
