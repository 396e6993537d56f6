#!/usr/bin/env bash
# Instructions per byte and per line of every bench configuration, counted
# by callgrind over the same corpus the bench times.
# usage: bench/instructions/bench_callgrind.sh PATH/TO/zarn [bench arguments, e.g. FILE|DIR or --size MIB]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 PATH/TO/zarn [bench arguments]" >&2
  exit 2
fi
zarn=$1
shift
. "$(dirname "${BASH_SOURCE[0]}")/bench_parts.sh"
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each configuration is dumped as its own part, numbered in the order that
# the bench prints them: "callgrind part NAME BYTES bytes, LINES lines".
valgrind --tool=callgrind --callgrind-out-file="$work/out" "$zarn" bench --callgrind "$@" >"$work/parts" 2>"$work/log" ||
  { cat "$work/log" >&2; exit 1; }
part_instructions() { sed -n 's/^summary: //p' "$work/out.$1"; }
print_part_figures "$work/parts" part_instructions
