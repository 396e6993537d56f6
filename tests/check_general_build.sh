#!/usr/bin/env bash
# The general-path build holds none of the fast paths: the functions and
# tables that only they use (hit object lines, slider points and tails,
# timing point lines, the scanners' digit words and digit pairs) are in the
# shipped library's symbol table and not in the general one. readelf reads
# the ELF files of every target, so the cross build runs this natively. When
# a name goes missing from the shipped library too, the list below needs the
# name that took its place.
set -euo pipefail

shipped=${1:?usage: check_general_build.sh SHIPPED_LIBRARY GENERAL_LIBRARY}
general=${2:?usage: check_general_build.sh SHIPPED_LIBRARY GENERAL_LIBRARY}

fast_only=(
  leading_field_gathers
  zarn_decode_points_fast point_gathers zarn_read_x_fast zarn_read_length_fast zarn_cut_fields_fast
  zarn_read_timing_point_fast
  digit_pair_shuffle_table_value powers_of_ten_u64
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
