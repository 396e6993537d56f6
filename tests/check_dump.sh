#!/usr/bin/env bash
# zarn dump from the outside: the bundled sample, a file, standard input and
# the compact form all give the same JSON, which must be valid even when the
# text holds invalid UTF-8; unreadable input and a text that is not a
# beatmap give one line on stderr and exit status 2, as in check and lint;
# a usage error 4.
set -euo pipefail

zarn=${1:?usage: check_dump.sh ZARN SAMPLE}
sample=${2:?usage: check_dump.sh ZARN SAMPLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check_dump: $*" >&2
  failures=$((failures + 1))
}

# Prints the JSON document in canonical form, or fails when it is not JSON.
canonical() {
  python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin), sort_keys=True))'
}

"$zarn" dump | canonical >"$work/bundled" || fail "dump of the bundled sample is not JSON"
"$zarn" dump "$sample" | canonical >"$work/file" || fail "dump of $sample is not JSON"
"$zarn" dump - <"$sample" | canonical >"$work/stdin" || fail "dump of standard input is not JSON"
"$zarn" dump --compact "$sample" >"$work/compact.raw" || fail "compact dump failed"
[[ $(wc -l <"$work/compact.raw") == 1 ]] || fail "compact dump is not one line"
canonical <"$work/compact.raw" >"$work/compact" || fail "compact dump is not JSON"
for form in file stdin compact; do
  cmp -s "$work/bundled" "$work/$form" || fail "the $form dump differs from the bundled one"
done

# --derived adds the map as played: the sample's slider at 2575 ms, worked
# out by hand in docs/derived.md, and the record fields left as they were.
"$zarn" dump --derived "$sample" >"$work/derived" || fail "dump --derived failed"
/usr/bin/python3 - "$work/derived" "$work/file" <<'CHECK' || fail "dump --derived: values differ from docs/derived.md"
import json, sys
derived = json.load(open(sys.argv[1]))
plain = json.load(open(sys.argv[2]))
slider = next(o for o in derived["hit_objects"] if o["time"] == 2575)["derived"]
assert slider["kind"] == "slider" and round(slider["bpm"], 6) == 175, slider
assert abs(slider["end_time"] - 2917.857142857143) < 1e-9 and slider["combo_number"] == 5, slider
assert slider["path"][-1][2] == 160 and [e["kind"] for e in slider["events"]] == ["tail"], slider
summary = derived.pop("derived")
assert summary["circles"] + summary["sliders"] + summary["spinners"] == len(derived["hit_objects"]), summary
for o in derived["hit_objects"]:
    o.pop("derived")
assert json.dumps(derived, sort_keys=True) == json.dumps(plain, sort_keys=True)
CHECK

# Invalid UTF-8 in every kind of field that can hold text.
printf 'osu file format v14\r\n[Metadata]\r\nTitle:\xff\xfe bad\r\n[Events]\r\n0,0,"\xc3(.jpg",0,0\r\n' \
  >"$work/bad-utf8.beatmap"
printf '[HitObjects]\r\n0,0,1,2,0,B|1:1,1,10,\xe2\x82|0,0:0|0:0,0:0:0:0:\xf0\x28.wav\r\n' >>"$work/bad-utf8.beatmap"
"$zarn" dump "$work/bad-utf8.beatmap" | canonical >/dev/null || fail "dump of invalid UTF-8 is not JSON"

expect_error() {
  local what=$1
  shift
  local status=0
  "$zarn" dump "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [[ $status == 2 ]] || fail "$what: exit status $status instead of 2"
  [[ ! -s "$work/out" ]] || fail "$what: printed to stdout"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "$what: stderr is not one line: $(cat "$work/err")"
}
expect_error "missing file" "$work/no-such-file.beatmap"
expect_error "directory" "$work"
printf '' >"$work/empty.beatmap"
expect_error "empty file" "$work/empty.beatmap"
grep -q 'empty\.beatmap: not a beatmap: empty file$' "$work/err" || fail "empty file: $(cat "$work/err")"
head -c 500 "$zarn" >"$work/binary.beatmap"
expect_error "binary file" "$work/binary.beatmap"
grep -q 'binary\.beatmap: not a beatmap: not text (binary data)$' "$work/err" || fail "binary file: $(cat "$work/err")"
expect_error "missing file" "$work/no-such-file.beatmap"
grep -q 'no-such-file\.beatmap: cannot read: No such file or directory$' "$work/err" || fail "missing file: $(cat "$work/err")"
if [[ $EUID != 0 ]]; then
  # root reads files whatever their mode bits say
  printf 'x' >"$work/unreadable.beatmap"
  chmod 000 "$work/unreadable.beatmap"
  expect_error "unreadable file" "$work/unreadable.beatmap"
fi

# --sections picks the option bits by name; the default is all sections.
"$zarn" dump --compact --sections metadata "$sample" >"$work/metadata"
grep -q '"title":"[^"]' "$work/metadata" || fail "--sections metadata: no title"
grep -q '"audio_filename":null' "$work/metadata" || fail "--sections metadata: [General] was read"
"$zarn" dump --compact --sections=general,hit-objects "$sample" >"$work/general"
grep -q '"title":null' "$work/general" || fail "--sections general,hit-objects: [Metadata] was read"
grep -q '"audio_filename":"[^"]' "$work/general" || fail "--sections general,hit-objects: no audio file"
for list in all 0x1fe general,editor,metadata,difficulty,events,timing_points,colours,hitobjects; do
  "$zarn" dump --compact --sections "$list" "$sample" >"$work/sections" || fail "--sections $list failed"
  cmp -s "$work/compact.raw" "$work/sections" || fail "--sections $list differs from the default"
done
for list in nosuch 0xffffffff 0x400; do
  status=0
  "$zarn" dump --sections "$list" "$sample" >/dev/null 2>"$work/err" || status=$?
  [[ $status == 4 && -s $work/err ]] || fail "--sections $list: exit status $status instead of 4, or no message"
done

# One vocabulary: flags as true/false, a kind on every hit object, the
# shortest digits of single-precision values, null for what was never set.
printf 'osu file format v14\n[Difficulty]\nCircleSize:4.2\nOverallDifficulty:0.6\n[HitObjects]\n1,2,3,5,0\n' >"$work/small.beatmap"
"$zarn" dump --compact "$work/small.beatmap" >"$work/small"
for expected in '"circle_size":4.2,' '"overall_difficulty":0.6,' '"approach_rate":0.6,' '"kind":"circle"' \
  '"new_combo":true' '"letterbox_in_breaks":false' '"hit_sample":null' '"video_file":null'; do
  grep -qF "$expected" "$work/small" || fail "dump of a small map: no $expected in $(cat "$work/small")"
done

((failures == 0)) && echo "check_dump: all forms agree and bad input is refused"
((failures == 0))
