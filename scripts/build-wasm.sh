#!/usr/bin/env bash
# Builds the engine's two WebAssembly modules with the CMake source lists of
# the native build and puts them where the JavaScript package loads them:
#   js/wasm/zarn-simd128.wasm   the SIMD128 backend of the block layer
#   js/wasm/zarn-scalar.wasm    the portable scalar backend, for engines
#                               without SIMD128
#   js/wasm/zarn-diagnostic.wasm  zarn lint's report (the diagnostic build,
#                               the map checks), for the package's problems();
#                               built with the scalar backend
# Build folders: build/wasm-simd128 and build/wasm-scalar.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZARN_BUILD_JOBS:-2}
mkdir -p "$root/js/wasm"

for backend in simd128 scalar; do
  dir=$root/build/wasm-$backend
  scalar=OFF
  [[ $backend == scalar ]] && scalar=ON
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/wasm32-wasi.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZARN_SIMD_SCALAR=$scalar >/dev/null
  targets=(zarn_wasm zarn_block_check)
  if [[ $backend == scalar ]]; then targets+=(zarn_wasm_diagnostic); fi
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}" >/dev/null
  cp "$dir/zarn-$backend.wasm" "$root/js/wasm/"
  if [[ $backend == scalar ]]; then cp "$dir/zarn-diagnostic.wasm" "$root/js/wasm/"; fi
done
