#!/usr/bin/env bash
# Instructions per byte and per line of every bench configuration on 64-bit
# Arm, counted under qemu-aarch64 by the plugin in qemu_insn_count.c: the
# NEON backend's figures beside those of bench/instructions/bench_callgrind.sh.
# usage: bench/instructions/bench_qemu.sh PATH/TO/aarch64/zarn [bench arguments]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 PATH/TO/aarch64/zarn [bench arguments]" >&2
  exit 2
fi
zarn=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/bench_parts.sh"
sysroot=${ZARN_AARCH64_SYSROOT:-/usr/aarch64-linux-gnu}
command -v qemu-aarch64 >/dev/null || { echo "$0: qemu-aarch64 is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -shared -fPIC -fvisibility=hidden -o "$work/insn_count.so" "$here/qemu_insn_count.c"
qemu-aarch64 -L "$sysroot" -plugin "$work/insn_count.so" -d plugin -D "$work/counts" \
  "$zarn" bench --callgrind "$@" >"$work/parts"

# The first count is taken before the first pass; each part line is written
# after its pass.
mapfile -t counts < <(sed -n 's/^insns //p' "$work/counts" | tail -n "$(grep -c '^callgrind' "$work/parts")")
part_instructions() { echo $((counts[$1] - counts[$1 - 1])); }
print_part_figures "$work/parts" part_instructions
