#!/usr/bin/env bash
# Runs the fuzzers of a build for a bounded time, one process each, one after
# the other. Each grows a scratch corpus under BUILD/fuzz-corpus/ that starts
# from the committed seeds in fuzz/corpus/ (only read). Prints the executions
# of every target; exits 1 on any finding (a crash, a sanitizer report, a
# failed property, a leak or a timeout), whose input is left in
# BUILD/fuzz-findings/ and whose report is shown.
#
#   fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
#
# SECONDS is per target (default 60); targets are document and differential
# by default. ZARN_FUZZ_MAX_LEN overrides the longest input (8192 bytes).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=("$@")
((${#targets[@]} > 0)) || targets=(document differential)
max_len=${ZARN_FUZZ_MAX_LEN:-8192}

findings=$build/fuzz-findings
mkdir -p "$findings"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
for target in "${targets[@]}"; do
  binary=$build/fuzz/zarn_fuzz_$target
  scratch=$build/fuzz-corpus/$target
  log=$build/fuzz-$target.log
  mkdir -p "$scratch"
  if [[ ! -x $binary ]]; then
    echo "fuzz $target: no fuzzer at $binary" >&2
    status=1
    continue
  fi
  "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/beatmap.dict" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$scratch" "$here/corpus" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  [[ -n $runs ]] || runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  if ((rc == 0)); then
    printf 'fuzz %-12s %s executions in %ss, coverage %s, corpus %s inputs, no finding\n' "$target" \
      "${runs:-?}" "$seconds" "${coverage:-?}" "$(find "$scratch" -type f | wc -l)"
  else
    printf 'fuzz %-12s FINDING after %s executions (exit %d); report from %s:\n' "$target" "${runs:-?}" "$rc" "$log"
    grep -E 'zarn fuzz:|ERROR:|SUMMARY:|runtime error:|Test unit written' "$log"
    grep -v -E '^#[0-9]+|^INFO:|^(MS|BASE|0x)' "$log" | tail -n 60
    status=1
  fi
done
exit $status
