#!/usr/bin/env bash
# A shipped library: its only dynamic export is its entry point
# (zarn_engine_v2 unless a second argument names another), it needs
# nothing but the C library (libm at most besides), and it refers to no C++
# run-time symbol. readelf reads the ELF files of every target, so the cross
# build runs this natively.
set -euo pipefail

library=${1:?usage: check_library.sh LIBRARY [EXPORT]}
entry=${2:-zarn_engine_v2}
failures=0
fail() {
  echo "check_library: $*" >&2
  failures=$((failures + 1))
}

# Symbol table columns: Num Value Size Type Bind Vis Ndx Name
symbols=$(readelf --dyn-syms --wide "$library" | awk '$1 ~ /^[0-9]+:$/ && $8 != ""')

exports=$(awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' <<<"$symbols" | sort -u)
[[ "$exports" == "$entry" ]] || fail "exports '$(tr '\n' ' ' <<<"$exports")' instead of only $entry"

# __cxa_finalize is the C start-up code's weak reference, present in every
# shared object; anything else of the C++ run time means it was linked in.
cxx_runtime=$(awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}' <<<"$symbols" |
  grep -E '^(_Z|__cxa_|__gxx_|_Unwind_)' | grep -vx __cxa_finalize || true)
[[ -z "$cxx_runtime" ]] || fail "refers to C++ run-time symbols: $(tr '\n' ' ' <<<"$cxx_runtime")"

needed=$(readelf --dynamic --wide "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for needed_library in $needed; do
  case $needed_library in
    libc.so.* | libm.so.*) ;;
    *) fail "needs $needed_library" ;;
  esac
done

((failures == 0)) && echo "check_library: $library exports $entry only and needs only: ${needed:-nothing}"
((failures == 0))
