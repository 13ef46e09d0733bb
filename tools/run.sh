#!/usr/bin/env bash
# Builds the Windows tool and runs it with the given arguments: under Wine, in the prefix
# build/windows/wineprefix, whose C: drive is build/windows/wineprefix/drive_c. Standard
# input and output pass through, and the tool's exit code is this script's. The build's
# own messages go to standard error. OSTRELLE_BUILD_DIR names another build folder.
# Usage: tools/run.sh [ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${OSTRELLE_BUILD_DIR:-build/windows}"

tools/install-deps.sh >&2
{
  cmake --preset windows -B "$build"
  cmake --build "$build" --target Vellanto.Ostrelle
} >&2

exec tools/wine-run.sh "$root/$build/wineprefix" "$root/$build/Vellanto.Ostrelle.exe" "$@"
