# Sourced by bench_callgrind.sh and bench_qemu.sh: prints a line for every
# part of the `zarn bench --callgrind` output in the file PARTS, with the
# instructions that the function COUNT prints for the part's number (1, 2, ...)
# divided by the part's bytes and lines.
#   print_part_figures PARTS COUNT
print_part_figures() {
  local parts=$1 count=$2 part=1 name bytes lines
  while read -r _ _ name bytes _ lines _; do
    awk -v name="$name" -v ir="$("$count" "$part")" -v bytes="$bytes" -v lines="$lines" 'BEGIN {
      printf "%-20s %14d instructions %8.2f per byte %9.1f per line\n", name, ir, ir / bytes, ir / lines }'
    part=$((part + 1))
  done < <(grep '^callgrind part ' "$parts")
}
