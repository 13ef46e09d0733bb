#!/usr/bin/env bash
# Builds the Windows exe and its benchmark (preset windows) and runs the benchmark under Wine,
# in a prefix of its own (build/windows/bench-prefix, never ~/.wine nor the tests' prefix),
# with one wineserver for the whole run, stopped at the end. The arguments go to the
# benchmark: [--runs N] [--files N] [--many-files N] [--large-mib N].
# Usage: bench/wine_bench.sh [ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

tools/install-deps.sh >&2
{
  cmake --preset windows
  cmake --build --preset windows --target wine_bench Vellanto.Ostrelle
} >&2

prefix="$root/build/windows/bench-prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$prefix"
wineserver -k 2>/dev/null || true
wineserver -p
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT
tools/wine-run.sh "$prefix" cmd /c exit >/dev/null

# Wine shows the Unix root as drive Z:.
tool="Z:${root//\//\\}\\build\\windows\\Vellanto.Ostrelle.exe"
wine "$root/build/windows/bench/wine_bench.exe" --tool "$tool" "$@"
