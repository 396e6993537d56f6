#!/usr/bin/env bash
# The general-path build holds none of the fast paths: the tables and
# templates that only they use (hit object lines, slider points, the digit
# words of the scanners, slider tails and timing point lines) are in the
# shipped library's symbol table and not in the general one. readelf reads
# the ELF files of every target, so the cross build runs this natively. When
# a name goes missing from the shipped library too, the list below needs the
# name that took its place.
set -euo pipefail

shipped=${1:?usage: check_general_build.sh SHIPPED_LIBRARY GENERAL_LIBRARY}
general=${2:?usage: check_general_build.sh SHIPPED_LIBRARY GENERAL_LIBRARY}

# Tables and templates: the link-time optimised library inlines the fast
# functions themselves, but keeps these under their names.
fast_only=(
  leading_field_gathers
  point_gathers
  exact_powers_of_ten_f32 exact_powers_of_ten_f64
  read_long_plain_fraction
)

names() { readelf --syms --wide "$1" | awk '$1 ~ /^[0-9]+:$/ {print $8}'; }
shipped_names=$(names "$shipped")
general_names=$(names "$general")

failures=0
for name in "${fast_only[@]}"; do
  if ! grep -q -- "$name" <<<"$shipped_names"; then
    echo "check_general_build: $name is not in the shipped library" >&2
    failures=$((failures + 1))
  fi
  if grep -q -- "$name" <<<"$general_names"; then
    echo "check_general_build: $name is in the general-path build" >&2
    failures=$((failures + 1))
  fi
done
if ((failures != 0)); then exit 1; fi
echo "check_general_build: ${#fast_only[@]} fast-path names in the shipped library only"
