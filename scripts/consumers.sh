#!/usr/bin/env bash
# Builds the release library and the zarn tool, installs them into a temporary
# prefix and builds what a host would build against that installed tree:
#   - a consumer through find_package(zarn) (tests/consumers/cmake),
#   - a consumer through pkg-config (plain cc),
#   - the C host of the README with its link line (plain cc),
#   - the host examples (examples/), which are then run on a sample beatmap.
# Nothing runs with LD_LIBRARY_PATH: every program finds the installed
# library through the run-time path its link gave it.
#
#   scripts/consumers.sh [BUILD_DIR]     (default build/consumers)
#
# Output of the builds goes to BUILD_DIR/consumers.log and is shown on failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/consumers}
jobs=${ZARN_BUILD_JOBS:-2}
mkdir -p "$build"
build=$(cd "$build" && pwd)
log=$build/consumers.log
: >"$log"

work=$(mktemp -d "${TMPDIR:-/tmp}/zarn-consumers.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "consumers: $*" >&2
  exit 1
}

# Runs a build step quietly; prints its output when it fails.
quiet() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    fail "failed: $*"
  fi
}

# ---------------------------------------------------------------- install
quiet cmake -S "$root" -B "$build/engine" -DCMAKE_BUILD_TYPE=Release \
  -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_TOOLS=ON -DZARN_BUILD_BENCH=OFF
quiet cmake --build "$build/engine" -j"$jobs" --target zarn_engine_neon zarn_rules zarn_play zarn
quiet cmake --install "$build/engine" --prefix "$prefix"

libdir=$(find "$prefix" -name 'libzarn_engine_neon.so' -printf '%h\n' | head -n 1)
[[ -n $libdir ]] || fail "no libzarn_engine_neon.so under $prefix"
for file in "$prefix/include/zarn.h" "$libdir/libzarn_engine_neon.so.2" "$libdir/pkgconfig/zarn.pc" \
  "$libdir/cmake/zarn/zarnConfig.cmake" "$libdir/cmake/zarn/zarnConfigVersion.cmake" "$prefix/bin/zarn" \
  "$prefix/share/zarn/sample.beatmap"; do
  [[ -e $file ]] || fail "not installed: ${file#"$prefix"/}"
done
real=$(readlink -f "$libdir/libzarn_engine_neon.so")
[[ $(basename "$real") =~ ^libzarn_engine_neon\.so\.2\.[0-9]+\.[0-9]+$ ]] ||
  fail "libzarn_engine_neon.so does not lead to a versioned file: $real"
soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[[ $soname == libzarn_engine_neon.so.2 ]] || fail "SONAME is '$soname'"
echo "installed: ${real#"$prefix"/} (SONAME $soname), header, zarn.pc, zarnConfig.cmake, bin/zarn"

# A sample to parse: the project's own, or a small one written here.
sample=$root/samples/sample.beatmap
if [[ ! -f $sample ]]; then
  sample=$work/sample.beatmap
  printf '%s\n' 'osu file format v14' '' '[Metadata]' 'Title:Sample' '' '[HitObjects]' \
    '256,192,1000,5,0' '100,100,1500,2,0,B|200:100|300:150,1,140' >"$sample"
fi

# ---------------------------------------------------------------- find_package
quiet cmake -S "$root/tests/consumers/cmake" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/cmake-consumer"
echo "find_package consumer: $("$work/cmake-consumer/consumer")"

# ---------------------------------------------------------------- pkg-config
# The .pc file finds its prefix from its own place, so the tree may move.
moved=$work/moved-prefix
mv "$prefix" "$moved"
prefix=$moved
libdir=$prefix/${libdir#"$work/prefix/"}
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs zarn | xargs)
quiet cc -std=c11 -Wall -Wextra -Werror -o "$work/pc-consumer" "$root/tests/consumers/consumer.c" $flags
echo "pkg-config consumer ($flags): $("$work/pc-consumer")"

# ---------------------------------------------------------------- the README's link line
quiet cc -std=c99 -I"$prefix/include" "$root/samples/host.c" -L"$libdir" -Wl,-rpath,"$libdir" \
  -lzarn_engine_neon -o "$work/readme-host"
echo "README link line: $("$work/readme-host" "$sample" | head -n 1)"

# ---------------------------------------------------------------- the installed tool
# It runs from the moved tree and finds the sample installed beside it.
"$prefix/bin/zarn" --version | grep -q '^zarn [0-9]' || fail "zarn --version printed no version"
"$prefix/bin/zarn" --help | grep -q '^EXIT STATUS' || fail "zarn --help printed no manual"
"$prefix/bin/zarn" dump --compact | grep -q '"format_version":' || fail "the installed zarn dump found no sample"
status=0
"$prefix/bin/zarn" check "$sample" >"$work/check.out" || status=$?
[[ $status == 0 ]] || fail "the installed zarn check failed on the sample ($status): $(cat "$work/check.out")"
echo "installed tool: $("$prefix/bin/zarn" --version | head -n 1), check of the sample: exit 0"

# ---------------------------------------------------------------- examples
quiet cmake -S "$root/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror"
quiet cmake --build "$work/examples" -j"$jobs"

echo "---- zarn_link_host $sample"
"$work/examples/zarn_link_host" "$sample" | tee "$work/link.out"
echo "---- zarn_dlopen_host $sample (library found by its SONAME through the run-time path)"
"$work/examples/zarn_dlopen_host" "$sample" | tee "$work/dlopen.out"
# Both hosts see the same objects, and the sample has some.
linked=$(sed -n 's/^  hit objects \([0-9]*\),.*/\1/p' "$work/link.out")
loaded=$(sed -n 's/^objects *\([0-9]*\) .*/\1/p' "$work/dlopen.out")
[[ -n $linked && $linked == "$loaded" && $linked != 0 ]] ||
  fail "the examples disagree on the hit objects: '$linked' and '$loaded'"
# A missing file is an error, not a crash.
if "$work/examples/zarn_link_host" "$work/missing.beatmap" 2>/dev/null; then
  fail "zarn_link_host accepted a missing file"
fi
if "$work/examples/zarn_dlopen_host" "$work/missing.beatmap" "$libdir/libzarn_engine_neon.so.2" 2>/dev/null; then
  fail "zarn_dlopen_host accepted a missing file"
fi
echo "consumers: all passed"
