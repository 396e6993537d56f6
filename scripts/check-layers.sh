#!/usr/bin/env bash
# Layers only look down: every #include "LAYER/..." in src/ must name the
# file's own layer or one below it (docs/architecture.md). From the bottom:
#   simd  base  scan  fields|sections  engine  checks|play
# fields and sections stand side by side and do not include each other;
# checks (the map-level checks) and play (the derived values) sit above the
# engine, side by side, and are not part of it.
# The public headers (zarn.h, zarn_rules.h, ...) may be included from anywhere.
# Prints every include that points up or sideways and fails when there is one.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root/src"

rank() {
  case $1 in
    simd) echo 0 ;;
    base) echo 1 ;;
    scan) echo 2 ;;
    fields | sections) echo 3 ;;
    engine) echo 4 ;;
    checks | play) echo 5 ;;
    *) echo -1 ;;
  esac
}

failures=0
while IFS= read -r file; do
  layer=${file%%/*}
  own=$(rank "$layer")
  if ((own < 0)); then
    echo "check-layers: src/$file is in no layer" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r number target; do
    included=${target%%/*}
    [[ $included == "$target" ]] && continue  # a public header or a system one
    other=$(rank "$included")
    if ((other < 0)); then
      echo "check-layers: src/$file:$number includes $target, which is in no layer" >&2
      failures=$((failures + 1))
    elif ((other > own)) || { ((other == own)) && [[ $included != "$layer" ]]; }; then
      echo "check-layers: src/$file:$number includes $target, from $included, which is not below $layer" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if ((failures != 0)); then
  echo "check-layers: $failures includes point up a layer" >&2
  exit 1
fi
echo "check-layers: every include in src/ looks down"
