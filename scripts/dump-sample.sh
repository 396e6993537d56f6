#!/usr/bin/env bash
# Installs missing packages, builds the zarn tool (native Release, in
# build/native) and prints the bundled sample beatmap as JSON. Arguments are
# passed on to `zarn dump` (a beatmap file, "-" for standard input,
# --compact).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

log=$root/build/native.dump.log
mkdir -p "$root/build"
if ! { cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$root/build/native" -j"${ZARN_BUILD_JOBS:-2}" --target zarn; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "dump-sample: the build failed (log: $log)" >&2
  exit 1
fi
exec "$root/build/native/tools/zarn" dump "$@"
