#!/usr/bin/env bash
# Files that are not what they seem, through every surface that reads files:
# zarn dump, check and lint, and Python's zarn.parse_file and read_frames.
# Each case states the exit status and the words it must give; a hang shows
# as exit status 124 (every command runs under a timeout). Then every
# tests/faults/*.py is run with /usr/bin/python3 (each exits non-zero on a
# failure).
#
#   tests/faults/run.sh BUILD_DIR     (build/native: tools/zarn, the engine
#                                      and libzarn_frames.so)
#
# Prints one line per check, "ok" or "FAIL", and exits 1 when any failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
zarn=$build/tools/zarn
export ZARN_LIBRARY=$build/libzarn_engine_neon.so PYTHONPATH=$root/python
python=/usr/bin/python3
limit=${ZARN_FAULT_TIMEOUT:-60}

work=$(mktemp -d)
chmod 755 "$work"  # the case for a user other than root reads below it
writer=
cleanup() {
  [[ -n $writer ]] && kill "$writer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
output=$work/output

# check CASE SURFACE STATUS PATTERN -- COMMAND...: runs COMMAND; its exit
# status must be STATUS (a regular expression such as "0|3") and its output
# (standard output and error) must match PATTERN.
check() {
  local name=$1 surface=$2 status=$3 pattern=$4
  shift 5
  timeout "$limit" bash -c '"$@"' check "$@" >"$output" 2>&1
  local got=$?
  local words=-
  [[ -n $pattern ]] && words=$(grep -E -o -m1 -- "$pattern" "$output" | head -n1)
  if [[ $got =~ ^($status)$ && -n $words ]]; then
    printf 'ok    %-14s %-12s exit %-3s %s\n' "$name" "$surface" "$got" "$words"
  else
    failures=$((failures + 1))
    printf 'FAIL  %-14s %-12s exit %s (wanted %s, words /%s/):\n' "$name" "$surface" "$got" "$status" "$pattern"
    head -c 2000 "$output" | sed 's/^/        /'
  fi
}

# The count of hit objects in zarn dump's JSON on standard input.
dump_count() {
  "$zarn" dump --compact "$@" | "$python" -c 'import json, sys; print("hit_objects", len(json.load(sys.stdin)["hit_objects"]))'
}

surface() { "$python" "$here/surface.py" "$@"; }

# Runs a command with its standard output on a device that is always full.
to_full() { "$@" >/dev/full; }

export zarn python here
export -f dump_count surface to_full

# Every surface on one path: STATUS and PATTERN for dump, check, lint, then
# for parse_file and read_frames.
through_all() {
  local name=$1 path=$2 tool_status=$3 tool_words=$4 python_words=$5
  shift 5
  check "$name" dump "$([[ $tool_status == 0 ]] && echo 0 || echo 1)" "$tool_words" -- "$zarn" dump "$@" "$path"
  check "$name" check "$tool_status" "$tool_words" -- "$zarn" check --all "$@" "$path"
  check "$name" lint "$tool_status" "$tool_words" -- "$zarn" lint "$@" "$path"
  check "$name" parse_file "$([[ $tool_status == 0 ]] && echo 0 || echo 3)" "$python_words" -- surface parse "$path"
  check "$name" read_frames "$([[ $tool_status == 0 ]] && echo 0 || echo 3)" "$python_words" -- surface frames "$path"
}

beatmap_lines='osu file format v14

[HitObjects]
256,192,1000,1,0
100,100,2000,1,0
300,50,3000,1,0'

# The small maps here lack [General], [Difficulty] and [TimingPoints]: check
# and lint call that suspicious (exit bit 8), which some statuses allow.

# ---------------------------------------------------------------- more than 2 GiB
# A sparse file: a header, a hole of NUL bytes, and three hit objects past
# 2 GiB. Linux gives at most 2,147,479,552 bytes per read().
big=$work/big.beatmap
big_size=2300000000
if { printf 'osu file format v14\n%8180s\n' '' >"$big" && truncate -s "$big_size" "$big" &&
  printf '\n[HitObjects]\n256,192,1000,1,0\n100,100,2000,1,0\n300,50,3000,1,0\n' >>"$big"; } 2>/dev/null; then
  check big dump 0 "hit_objects 3" -- dump_count --max-size 3G "$big"
  check big check "0|8" "objects 3$" -- "$zarn" check --max-size 3G "$big"
  check big lint "0|8" "0 rejected values or lines" -- "$zarn" lint --max-size 3G "$big"
  check big parse_file 0 "hit_objects 3" -- surface parse "$big" $((3 << 30))
  check big read_frames 0 "hit_objects 3" -- surface frames "$big" $((3 << 30))
  # Past the default limit (1 GiB) it is reported, not read.
  through_all big-limit "$big" 2 "larger than the size limit of 1073741824 bytes" "larger than the size limit"
else
  echo "skip  big            the file system here cannot hold a sparse file of $big_size bytes"
fi
rm -f "$big"

# ---------------------------------------------------------------- devices and pipes
through_all dev-zero /dev/zero 2 "not a regular file: a character device" "not a regular file: a character device"

fifo=$work/pipe.beatmap
mkfifo "$fifo"
through_all fifo "$fifo" 2 "not a regular file: a named pipe" "not a regular file: a named pipe"
printf '%s\n' "$fifo" >"$work/list"
check fifo files-from 2 "named pipe" -- "$zarn" check --files-from "$work/list"
# A list of paths may come through a pipe: with no writer it is empty.
check fifo list-is-fifo 2 "no file to check" -- "$zarn" check --files-from "$fifo"
mkdir "$work/folder"
mkfifo "$work/folder/x.beatmap"
printf '%s\n' "$beatmap_lines" >"$work/folder/good.beatmap"
check fifo list-in-pipe "0|8" "objects 3$" -- bash -c '"$zarn" check --files-from <(printf "%s\n" "$1")' - "$work/folder/good.beatmap"
check fifo in-folder "2|10" "x.beatmap: not a regular file: a named pipe" -- "$zarn" check "$work/folder"
check fifo frames-folder 3 "not a regular file: a named pipe" -- surface frames "$work/folder"
check stdin dump 0 "hit_objects 3" -- dump_count - <"$work/folder/good.beatmap"
check stdin limit 1 "larger than the size limit of 1024 bytes" -- "$zarn" dump --max-size 1K - </dev/zero

# ---------------------------------------------------------------- a file that grows
# A writer appends while each surface reads: the text read is what the file
# held when it was opened, or the file is reported as grown; never a hang.
grow=$work/grow.beatmap
printf '%s\n' "$beatmap_lines" >"$grow"
"$python" -c '
import sys, time
line = b"256,192,1000,1,0\n" * 4096
with open(sys.argv[1], "ab", buffering=0) as out:
    for _ in range(1000):
        out.write(line)
        time.sleep(0.005)
' "$grow" &
writer=$!
grown="objects [0-9]+|hit_objects [0-9]+|rejected|grew while it was read"
check grow dump "0|1" "$grown" -- dump_count "$grow"
check grow check "0|1|2" "$grown" -- "$zarn" check "$grow"
check grow lint "0|1|2" "[0-9]+ rejected|grew while it was read" -- "$zarn" lint "$grow"
check grow parse_file "0|3" "$grown" -- surface parse "$grow"
check grow read_frames "0|3" "$grown" -- surface frames "$grow"
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null
writer=
rm -f "$grow"

# ---------------------------------------------------------------- output that cannot be written
good=$work/folder/good.beatmap
check dev-full dump 16 "zarn dump: cannot write the output: No space left on device" -- to_full "$zarn" dump "$good"
for format in text json csv; do
  check dev-full "check $format" "16|24" "zarn check: cannot write the output" -- to_full "$zarn" check --all --format "$format" "$good"
done
for format in text json; do
  check dev-full "lint $format" "16|24" "zarn lint: cannot write the output" -- to_full "$zarn" lint --format "$format" "$good"
done
check dev-full help 16 "cannot write the output" -- to_full "$zarn" check --help

# ---------------------------------------------------------------- nothing to check
mkdir "$work/empty"
check empty check 2 "no file to check: the paths given hold no beatmap" -- "$zarn" check "$work/empty"
check empty ext 2 "hold no file named \*\.nothing" -- "$zarn" check --ext nothing "$work/folder"
check empty dump 1 "Is a directory" -- "$zarn" dump "$work/empty"
check empty parse_file 3 "IsADirectoryError" -- surface parse "$work/empty"
check empty read_frames 0 "files 0" -- surface frames "$work/empty"

# ---------------------------------------------------------------- names that are not UTF-8
mkdir "$work/names"
odd=$work/names/$'bad\xff\nname.beatmap'
printf 'osu file format v14\n\n[HitObjects]\nnot an object\n' >"$odd"
hex=$(printf '%s' "$odd" | od -An -v -tx1 | tr -d ' \n')
check name check-text "1|9" 'bad\\xff\\x0aname\.beatmap$' -- "$zarn" check "$work/names"
check name lint-text "1|9" 'bad\\xff\\x0aname\.beatmap:4:1: rejected' -- "$zarn" lint "$odd"
check name check-json "1|9" "\"file_hex\": \"$hex\"" -- "$zarn" check --format json "$work/names"
check name lint-json "1|9" "\"file_hex\": \"$hex\"" -- "$zarn" lint --format json "$odd"
# The name in file_hex finds the file again.
check name found-again 0 "found" -- "$python" -c '
import json, os, subprocess, sys
report = json.loads(subprocess.run([sys.argv[1], "check", "--format", "json", sys.argv[2]], capture_output=True).stdout)
print("found" if os.path.exists(bytes.fromhex(report["files"][0]["file_hex"])) else "lost")' "$zarn" "$work/names"
check name dump 0 "hit_objects 0" -- dump_count "$odd"
check name parse_file 0 "hit_objects 0" -- surface parse "$odd"
check name read_frames 0 "hit_objects 0" -- surface frames "$odd"

# ---------------------------------------------------------------- a file its reader may not open
# Root reads any file, so the case runs as nobody when this script runs as
# root (as CI does).
locked=$work/locked.beatmap
printf '%s\n' "$beatmap_lines" >"$locked"
chmod 000 "$locked"
as_user=()
if [[ $(id -u) == 0 ]]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  else
    echo "skip  locked         running as root without setpriv or the user nobody: root reads any file"
  fi
fi
if [[ $(id -u) != 0 || ${#as_user[@]} -gt 0 ]]; then
  check locked dump 1 "Permission denied" -- "${as_user[@]}" "$zarn" dump "$locked"
  check locked check 2 "Permission denied" -- "${as_user[@]}" "$zarn" check "$locked"
  check locked lint 2 "Permission denied" -- "${as_user[@]}" "$zarn" lint "$locked"
  check locked parse_file 3 "PermissionError" -- "${as_user[@]}" env ZARN_LIBRARY="$ZARN_LIBRARY" PYTHONPATH="$PYTHONPATH" "$python" "$here/surface.py" parse "$locked"
  check locked read_frames 3 "PermissionError" -- "${as_user[@]}" env ZARN_LIBRARY="$ZARN_LIBRARY" PYTHONPATH="$PYTHONPATH" "$python" "$here/surface.py" frames "$locked"
fi

# ---------------------------------------------------------------- many findings under many headers
# Each finding names its section: 100,000 rejected lines under as many
# headers once took minutes (a scan of every header per finding).
many=$work/many.beatmap
"$python" -c '
import sys
with open(sys.argv[1], "w") as out:
    out.write("osu file format v14\n" + "[HitObjects]\nnot an object\n" * 100000)' "$many"
check many-findings lint "1|9" "100000 rejected values or lines" -- "$zarn" lint "$many"
check many-findings explain "1|9" "dropped records 100000 in 1 file" -- "$zarn" check --explain "$many"

# ---------------------------------------------------------------- cases in Python
for script in "$here"/*.py; do
  [[ $script == "$here/surface.py" ]] && continue
  check "$(basename "$script" .py)" python 0 "" -- "$python" "$script"
done

if ((failures > 0)); then
  echo "faults: $failures check(s) failed"
  exit 1
fi
echo "faults: every check passed"
