#!/usr/bin/env bash
# Runs the end-to-end row that needs a full disk: mounts a filesystem of 1 MiB at the
# version 5 vendor folder of the Wine prefix, runs that row there, and always unmounts it
# again. Where nothing can be mounted (no root, no tmpfs) it skips, with exit code 77.
# Usage: full_disk.sh WINE_RUN PREFIX END_TO_END_TESTS
set -uo pipefail
wine_run=$1
prefix=$2
tests=$3
vendor="$prefix/drive_c/Program Files/KEVO"

unmount() {
  if mountpoint -q "$vendor" 2>/dev/null; then umount "$vendor" || umount -l "$vendor"; fi
  rm -rf "$vendor"
}

# The prefix is made on first use; the folder to mount on must not come before it.
[ -f "$prefix/.ready" ] || "$wine_run" "$prefix" cmd /c exit >/dev/null 2>&1 || true
# A run that was cut short may have left its mount behind.
unmount
mkdir -p "$vendor"
if ! reason=$(mount -t tmpfs -o size=1m,mode=0755 ostrelle-full-disk "$vendor" 2>&1); then
  rm -rf "$vendor"
  echo "Skipped: a small filesystem cannot be mounted here, so the full-disk row does not run" \
    "(mount said: ${reason:-nothing})."
  exit 77
fi
trap unmount EXIT

OSTRELLE_FULL_DISK_MOUNTED=1 "$wine_run" "$prefix" "$tests" --gtest_filter='*/FullDisk'
