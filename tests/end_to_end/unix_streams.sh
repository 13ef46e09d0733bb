#!/usr/bin/env bash
# The tool's standard output as a Unix shell gives it to a program under Wine: a pipe whose
# reader leaves after the first line, a pipe whose reader has gone before the first write,
# and an output that is closed or full. A reader that has gone must not stop the run: every
# file is copied and the exit code is that of the run. A switch given a value still ends
# with its own exit code and message when the hint line cannot be written.
# Usage: unix_streams.sh WINE_RUN PREFIX TOOL
set -uo pipefail
wine_run=$1
prefix=$2
tool=$3
old_vendor="$prefix/drive_c/Program Files (x86)/Merrigal Software"
new_vendor="$prefix/drive_c/Program Files/KEVO"
old="$old_vendor/Vellanto Suite"
new="$new_vendor/Vellanto5"
work=$(mktemp -d)
failures=0

clear() { rm -rf "$old_vendor" "$new_vendor"; }
cleanup() {
  clear
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# One file of each kind and many reports with long names, so that the progress lines far
# outgrow a pipe's buffer and most of them meet a reader that has gone.
lay_out() {
  clear
  mkdir -p "$old/VOXA/Data" "$old/Reports/CustomReportFormats" "$old/Reports/Custom"
  printf '<templates version="4"/>\r\n' >"$old/VOXA/Data/Templates.xml"
  printf 'layout' >"$old/Reports/CustomReportFormats/Stock List.rpt"
  for i in $(seq 1000 1999); do
    printf 'report %s' "$i" >"$old/Reports/Custom/Quarterly report of the northern region, part $i.rpt"
  done
}

# The version 5 side holds exactly what the version 4 side holds.
check_copied() {
  local case=$1
  if ! diff -r "$old" "$new" >"$work/diff" 2>&1; then
    fail "$case: the copies differ from the version 4 files: $(head -n 5 "$work/diff")"
  fi
}

check() {
  local case=$1 what=$2 actual=$3 expected=$4
  [ "$actual" = "$expected" ] || fail "$case: $what is $(printf '%q' "$actual"), not $(printf '%q' "$expected")"
}

# The prefix is made on first use, before anything is laid out in it.
[ -f "$prefix/.ready" ] || "$wine_run" "$prefix" cmd /c exit >/dev/null 2>&1 || true

case="reader gone after the first line"
lay_out
"$wine_run" "$prefix" "$tool" </dev/null 2>"$work/error" | head -n 1 >"$work/first"
code=${PIPESTATUS[0]}
check "$case" "the exit code" "$code" 0
check "$case" "the line read" "$(cat "$work/first")" $'Checking for migration requirements...\r'
check "$case" "standard error" "$(cat "$work/error")" ""
check_copied "$case"

case="reader gone before the first write"
lay_out
mkfifo "$work/fifo"
# Opened for reading and writing, so that the write end opens at once; then only the write
# end is kept.
exec 3<>"$work/fifo" 4>"$work/fifo"
exec 3<&-
"$wine_run" "$prefix" "$tool" </dev/null >&4 2>"$work/error" 4>&-
code=$?
exec 4>&-
check "$case" "the exit code" "$code" 0
check "$case" "standard error" "$(cat "$work/error")" ""
check_copied "$case"

clear
expected_error=$'Unexpected value \'yes\' for option \'skip-voxa\'\r'
"$wine_run" "$prefix" "$tool" --skip-voxa=yes </dev/null >&- 2>"$work/error"
code=$?
check "switch given a value, output closed" "the exit code" "$code" 64
check "switch given a value, output closed" "standard error" "$(cat "$work/error")" "$expected_error"
"$wine_run" "$prefix" "$tool" --skip-voxa=yes </dev/null >/dev/full 2>"$work/error"
code=$?
check "switch given a value, output full" "the exit code" "$code" 64
check "switch given a value, output full" "standard error" "$(cat "$work/error")" "$expected_error"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all cases passed"
