#!/usr/bin/env bash
# Builds and runs every test configuration, each in its own folder under
# build/. Installs missing packages first. Stops at the first configuration
# that fails and ends with the line "N passed, N failed" (configurations).
#
#   scripts/run-tests.sh              every configuration, in the order below
#   scripts/run-tests.sh native scalar  only the named ones
#
# A configuration is a function named job_NAME listed in all_jobs. The
# configure and build output of each goes to build/NAME.log and is printed
# only when that step fails; the test output is always shown.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZARN_BUILD_JOBS:-2}

all_jobs=(native python faults wasm scalar aarch64 sanitize tsan hosts fuzz)

# ---------------------------------------------------------------- helpers

# Runs a command with its output appended to the job's log; shows the log
# when the command fails.
logged() {
  if ! "$@" >>"$log" 2>&1; then
    echo "---- $log" >&2
    cat "$log" >&2
    echo "---- failed: $*" >&2
    return 1
  fi
}

# Configures build/NAME with the given cmake options, builds the default
# targets and runs ctest.
cmake_build_and_test() {
  local name=$1
  shift
  local dir=$root/build/$name
  logged cmake -S "$root" -B "$dir" "$@" || return 1
  logged cmake --build "$dir" -j"$jobs" || return 1
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# ---------------------------------------------------------------- jobs

# The layers of src/ only look down (docs/architecture.md).
job_native() {
  "$root/scripts/check-layers.sh" &&
    cmake_build_and_test native -DCMAKE_BUILD_TYPE=Release
}

job_scalar() {
  cmake_build_and_test scalar -DCMAKE_BUILD_TYPE=Release -DZARN_SIMD_SCALAR=ON -DZARN_BUILD_BENCH=OFF
}

# The product's target; ctest runs the test programs under qemu-aarch64.
job_aarch64() {
  cmake_build_and_test aarch64 -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake"
}

# Debug: unoptimised code compiles in less than half the time with the
# sanitizers, and keeps the assertions.
job_sanitize() {
  cmake_build_and_test sanitize -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON -DZARN_BUILD_BENCH=OFF &&
    python_frames_sanitized "$root/build/sanitize"
}

# The frames of the Python binding with the engine and libzarn_frames.so of
# the sanitizer build: the runtimes are preloaded into Debian's interpreter,
# whose own leaks are not the project's.
python_frames_sanitized() {
  local runtimes
  runtimes="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
  (cd "$root/python" &&
    ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD=$runtimes ZARN_LIBRARY="$1/libzarn_engine_neon.so" \
      ZARN_TOOL="$1/tools/zarn" /usr/bin/python3 -m unittest tests.test_frames 2>&1)
}

# ThreadSanitizer: the engine driven by many threads over shared texts, and
# the worker pool of `zarn check` on a generated corpus. Only these two
# programs are built; any report of the sanitizer fails the job.
job_tsan() {
  local dir=$root/build/tsan
  logged cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_TSAN=ON -DZARN_BUILD_BENCH=OFF || return 1
  logged cmake --build "$dir" -j"$jobs" --target zarn_engine_threads zarn || return 1
  export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
  "$dir/tests/zarn_engine_threads" "$root/samples/sample.beatmap" || return 1
  local corpus=$dir/corpus
  rm -rf "$corpus"
  logged "$dir/tools/zarn" bench --write-corpus "$corpus" --size 2 || return 1
  local status=0
  "$dir/tools/zarn" check -j 4 "$corpus" "$root/samples" >"$dir/check.out" 2>&1 || status=$?
  tail -n 2 "$dir/check.out"
  if ((status == 66)) || grep -q ThreadSanitizer "$dir/check.out"; then
    cat "$dir/check.out"
    return 1
  fi
}

# What a host builds against: the installed tree through find_package and
# pkg-config, the examples run on the sample, and the release library for
# Arm64 checked with readelf and loaded under qemu.
job_hosts() {
  "$root/scripts/consumers.sh" "$root/build/hosts" &&
    "$root/scripts/check-aarch64-release.sh" "$root/build/hosts-aarch64"
}

# The Python binding (python/) on the native library, compared with `zarn dump`
# of the same build; shares build/native with job_native.
job_python() {
  local dir=$root/build/native
  logged cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release || return 1
  logged cmake --build "$dir" -j"$jobs" --target zarn_engine_neon zarn_frames zarn_rules zarn_map_checks zarn_play zarn || return 1
  (cd "$root/python" &&
    ZARN_LIBRARY="$dir/libzarn_engine_neon.so" ZARN_TOOL="$dir/tools/zarn" /usr/bin/python3 -m unittest -v 2>&1) ||
    return 1
  # The README's Dask example, as the script a user would paste it into.
  logged env ZARN_LIBRARY="$dir/libzarn_engine_neon.so" timeout 300 \
    /usr/bin/python3 "$root/python/examples/dask_collection.py" "$root/samples" || return 1
  python_install_check "$dir"
}

# Files that are not what they seem (tests/faults/run.sh) through the tool
# and the Python binding of build/native: a sparse file past 2 GiB, devices,
# pipes, a growing file, /dev/full, an empty folder, odd names, a file only
# root may read (checked as nobody), and tests/faults/*.py.
job_faults() {
  local dir=$root/build/native
  logged cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release || return 1
  logged cmake --build "$dir" -j"$jobs" --target zarn_engine_neon zarn_frames zarn_rules zarn_map_checks zarn_play zarn || return 1
  "$root/tests/faults/run.sh" "$dir"
}

# pip installs the package, with the engine bundled, into a virtual
# environment on Debian's interpreter and its site packages (numpy, pandas,
# dask); the installed copy must import from anywhere without ZARN_LIBRARY.
# The engine's folder holds the libraries of the build but not the frames
# helper, which the package then compiles itself (python/setup.py).
python_install_check() {
  local venv=$root/build/python-venv
  local engine=$root/build/python-engine
  local library
  rm -rf "$venv" "$engine" "$root/python/build" "$root/python/zarn.egg-info"
  mkdir -p "$engine" || return 1
  for library in libzarn_engine_neon.so libzarn_rules.so libzarn_map_checks.so libzarn_play.so; do
    cp -L "$1/$library" "$engine/" || return 1
  done
  logged /usr/bin/python3 -m venv --system-site-packages "$venv" || return 1
  logged env ZARN_LIBRARY="$engine/libzarn_engine_neon.so" \
    "$venv/bin/pip" install --no-build-isolation --no-index "$root/python" || return 1
  [[ -n $(find "$venv" -path '*/zarn/libzarn_frames.so') ]] ||
    { echo "pip install did not build libzarn_frames.so into the package" >&2; return 1; }
  rm -rf "$root/python/build" "$root/python/zarn.egg-info"
  (cd / && env -u ZARN_LIBRARY "$venv/bin/python" -c \
    'import zarn, zarn.dask; print("installed zarn", zarn.__version__, "API", zarn.API_VERSION, "engine", zarn.library_path)' &&
    env -u ZARN_LIBRARY "$venv/bin/python" -c 'import sys, zarn; print("read_frames:", zarn.read_frames(sys.argv[1:]))' \
      "$root/samples/sample.beatmap")
}

# The WebAssembly modules (scripts/build-wasm.sh) under the JavaScript
# package's tests (js/: values against `zarn dump` of build/native, inputs,
# npm pack with its import and require entries), its TypeScript declarations
# under tsc --noEmit, and, in Debian's headless
# Chromium, the viewer page (web/: the sample, 5 MB and 50 MB generated
# maps, a broken file), pages bundled by Vite and by esbuild (web/'s
# devDependencies) and the package's speed figures, every page under a
# strict content security policy (no eval; any violation fails). Screenshots, the bundles
# and the figures (bench-chromium.txt) stay in build/web/.
job_wasm() {
  local dir=$root/build/native
  logged cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release || return 1
  logged cmake --build "$dir" -j"$jobs" --target zarn || return 1
  logged "$root/scripts/build-wasm.sh" || return 1
  logged npm --prefix "$root/web" ci --no-audit --no-fund || return 1
  logged npm --prefix "$root/js" ci --no-audit --no-fund || return 1
  (cd "$root/js" && npm run --silent typecheck 2>&1) || return 1
  (cd "$root/js" && ZARN_TOOL="$dir/tools/zarn" npm test 2>&1) || return 1
  (cd "$root/web" && ZARN_TOOL="$dir/tools/zarn" ZARN_SCREENSHOTS="$root/build/web" npm test 2>&1)
}

# libFuzzer targets (fuzz/), built with clang and the address and undefined
# behaviour sanitizers; each runs for ZARN_FUZZ_SECONDS (60) and any finding
# fails the job.
job_fuzz() {
  local dir=$root/build/fuzz
  logged env CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_FUZZ=ON \
    -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_TOOLS=OFF -DZARN_BUILD_BENCH=OFF || return 1
  logged cmake --build "$dir" -j"$jobs" --target zarn_fuzz_document zarn_fuzz_differential || return 1
  "$root/fuzz/run.sh" "$dir" "${ZARN_FUZZ_SECONDS:-60}"
}

# ---------------------------------------------------------------- driver

"$root/scripts/install-deps.sh" || exit 1
mkdir -p "$root/build"

selected=("$@")
((${#selected[@]} > 0)) || selected=("${all_jobs[@]}")
for name in "${selected[@]}"; do
  if ! declare -F "job_$name" >/dev/null; then
    echo "run-tests: unknown configuration '$name' (known: ${all_jobs[*]})" >&2
    exit 2
  fi
done

passed=0
failed=0
summary=()
for name in "${selected[@]}"; do
  log=$root/build/$name.log
  : >"$log"
  echo "==== $name"
  start=$SECONDS
  job_"$name"
  status=$?
  elapsed=$((SECONDS - start))
  line=$(printf '%-10s %s in %dm%02ds' "$name" "$([[ $status == 0 ]] && echo passed || echo FAILED)" \
    $((elapsed / 60)) $((elapsed % 60)))
  echo "==== $line"
  summary+=("$line")
  if ((status == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    break
  fi
done

echo
echo "configurations:"
printf '  %s\n' "${summary[@]}"
not_run=$((${#selected[@]} - passed - failed))
((not_run == 0)) || echo "  ($not_run not run after the failure)"
echo "$passed passed, $failed failed"
((failed == 0))
