#!/usr/bin/env bash
# Cross-builds the release libzarn_engine_neon.so for 64-bit Arm and checks
# the shipped object with readelf: an AArch64 shared object with the right
# SONAME, no libstdc++ dependency, and zarn_engine_v2 as its only export.
# Then loads it under qemu-aarch64 with the dlopen example and parses a
# sample, so the object is known to work, not only to look right.
#
#   scripts/check-aarch64-release.sh [BUILD_DIR]   (default build/aarch64-release)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/aarch64-release}
jobs=${ZARN_BUILD_JOBS:-2}
sysroot=/usr/aarch64-linux-gnu
mkdir -p "$build"
log=$build/check-aarch64-release.log
: >"$log"

fail() {
  echo "aarch64 release: $*" >&2
  exit 1
}

quiet() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    fail "failed: $*"
  fi
}

quiet cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_TOOLS=OFF -DZARN_BUILD_BENCH=OFF
quiet cmake --build "$build" -j"$jobs" --target zarn_engine_neon
library=$(readlink -f "$build/libzarn_engine_neon.so")

# ---------------------------------------------------------------- ELF header
header=$(readelf -h "$library")
grep -Eq 'Class:[[:space:]]+ELF64' <<<"$header" || fail "not a 64-bit object"
grep -Eq 'Machine:[[:space:]]+AArch64' <<<"$header" || fail "not an AArch64 object"
grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || fail "not a shared object"

# ---------------------------------------------------------------- dynamic section
dynamic=$(readelf -d "$library")
soname=$(sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p' <<<"$dynamic")
[[ $soname == libzarn_engine_neon.so.2 ]] || fail "SONAME is '$soname'"
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | tr '\n' ' ')
[[ $needed != *libstdc++* ]] || fail "depends on libstdc++ ($needed)"
needed=${needed% }

# ---------------------------------------------------------------- exports
# Defined dynamic symbols that another object can bind to. readelf -W prints
# Num Value Size Type Bind Vis Ndx Name; the version suffix (@...) is cut.
exports=$(readelf --dyn-syms -W "$library" |
  awk '$5 ~ /^(GLOBAL|WEAK|UNIQUE)$/ && $6 == "DEFAULT" && $7 != "UND" { sub(/@.*/, "", $8); print $8 }' |
  sort -u | tr '\n' ' ')
[[ $exports == "zarn_engine_v2 " ]] || fail "exports '${exports% }' instead of only zarn_engine_v2"
echo "aarch64 release: $(basename "$library"), AArch64 DYN, SONAME $soname, needs ${needed:-no other library}, exports zarn_engine_v2"

# ---------------------------------------------------------------- load and parse
sample=$root/samples/sample.beatmap
if [[ ! -f $sample ]]; then
  sample=$build/sample.beatmap
  printf '%s\n' 'osu file format v14' '' '[HitObjects]' '256,192,1000,5,0' >"$sample"
fi
quiet aarch64-linux-gnu-gcc -std=c11 -O2 -Wall -Wextra -Werror -I"$root/include" \
  -o "$build/zarn_dlopen_host" "$root/examples/dlopen_host.c" -ldl
if ! output=$(qemu-aarch64 -L "$sysroot" "$build/zarn_dlopen_host" "$sample" "$library" 2>&1); then
  echo "$output" >&2
  fail "the dlopen example failed under qemu-aarch64"
fi
objects=$(grep -m1 '^objects' <<<"$output")
[[ $objects =~ ^objects\ +[1-9] ]] || fail "no hit objects parsed under qemu: $objects"
echo "aarch64 release: parsed $(basename "$sample") under qemu: $objects"
