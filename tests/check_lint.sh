#!/usr/bin/env bash
# zarn lint from the outside: the line, column, section and reason of each
# rejected line, --ignored, the JSON records, non-beatmaps and the exit bits
# (1 rejected lines, 2 read errors or non-beatmaps, 4 usage).
set -euo pipefail

zarn=${1:?usage: check_lint.sh ZARN [PYTHON]}
python=${2:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check_lint: $*" >&2
  failures=$((failures + 1))
}

printf 'osu file format v14\r\n[General]\r\nMode: 4\r\nNoSuchKey: 1\r\n[Events]\r\nSprite,Foreground,Centre,"a.png",320,240\r\n[HitObjects]\r\n256,192,1000,5,0\r\n256,192,2147483648,1,0\r\n' \
  >"$work/broken.beatmap"
printf 'osu file format v14\n[General]\nMode: 0\n[Difficulty]\nOverallDifficulty:8\n[TimingPoints]\n0,500,4,2,0,100,1,0\n[HitObjects]\n256,192,1000,5,0\n' \
  >"$work/good.beatmap"
printf 'just text\n' >"$work/notes.txt"

status=0
"$zarn" lint "$work/broken.beatmap" >"$work/out" 2>"$work/err" || status=$?
[[ $status == 9 ]] || fail "broken map: exit status $status instead of 9 (rejected and suspicious)"
grep -q "broken.beatmap:3:7: rejected \[General\]: Mode '4' is not 0, 1, 2 or 3" "$work/out" ||
  fail "the rejected Mode value: $(cat "$work/out")"
grep -q "broken.beatmap:9:9: rejected \[HitObjects\]: time '2147483648' is not a number" "$work/out" ||
  fail "the hit object with its time out of range: $(cat "$work/out")"
grep -q '^    256,192,2147483648,1,0$' "$work/out" || fail "the text of the rejected line is not shown"
grep -q '^2 rejected values or lines, 2 suspicious findings in 1 file$' "$work/out" || fail "summary: $(tail -n 1 "$work/out")"
grep -q '^.*broken.beatmap: suspicious: no \[Difficulty\] section$' "$work/out" || fail "the missing section: $(cat "$work/out")"
grep -q 'ignored' "$work/out" && fail "passed-over lines shown without --ignored"

"$zarn" lint --ignored "$work/broken.beatmap" >"$work/out" || true
grep -q ':4:1: ignored \[General\]: unknown key' "$work/out" || fail "--ignored: the unknown key"
grep -q ':6:1: ignored \[Events\]: event line not decoded' "$work/out" || fail "--ignored: the storyboard line"

status=0
"$zarn" lint "$work/good.beatmap" >"$work/out" || status=$?
[[ $status == 0 ]] || fail "good map: exit status $status"

status=0
"$zarn" lint --format json "$work/broken.beatmap" "$work/good.beatmap" "$work/notes.txt" "$work/absent.beatmap" \
  >"$work/out" 2>"$work/err" || status=$?
[[ $status == 11 ]] || fail "mixed files: exit status $status instead of 11"
"$python" - "$work/out" <<'PY' || fail "the JSON of lint is not as expected: $(cat "$work/out")"
import json, sys
files = json.load(open(sys.argv[1]))["files"]
broken, good, notes, absent = files
assert [(f["line"], f["column"], f["section"], f["kind"]) for f in broken["findings"]] == [
    (3, 7, "[General]", "rejected"), (9, 9, "[HitObjects]", "rejected")], broken
assert broken["problem"] is None and good["findings"] == [] and good["suspicious"] == []
assert [(f["kind"], f["rule"], f["section"]) for f in broken["suspicious"]] == [
    ("suspicious", "missing_section", "[Difficulty]"), ("suspicious", "missing_section", "[TimingPoints]")], broken
assert notes["problem"].startswith("not a beatmap") and absent["problem"].startswith("cannot read")
PY

status=0
"$zarn" lint --sections nosuch "$work/good.beatmap" >/dev/null 2>&1 || status=$?
[[ $status == 4 ]] || fail "--sections nosuch: exit status $status instead of 4"

# A long bad value and line: quoted and shown up to a bound, with their lengths.
{ printf 'osu file format v14\n[General]\nMode: 0\n[Difficulty]\nHPDrainRate: '; head -c 100000 /dev/zero | tr '\0' 9
  printf '\n[TimingPoints]\n0,500,4,2,0,100,1,0\n[HitObjects]\n256,192,1000,1,0\n'; } >"$work/long.beatmap"
"$zarn" lint "$work/long.beatmap" >"$work/out" || true
(($(wc -c <"$work/out") < 1000)) || fail "a 100 kB value is printed whole: $(wc -c <"$work/out") bytes"
grep -q "HPDrainRate '9*\.\.\. (100000 bytes)' is not" "$work/out" || fail "the long value: $(cat "$work/out")"
grep -q '^    HPDrainRate: 9*\.\.\. (100013 bytes in all)$' "$work/out" || fail "the long line: $(cat "$work/out")"

# Object lines under [Colours] (the [HitObjects] header deleted): one
# suspicious run that counts the rejected lines inside it, listed on request.
printf 'osu file format v14\n[General]\nMode: 0\n[Difficulty]\nOverallDifficulty:8\n[TimingPoints]\n0,500,4,2,0,100,1,0\n[Colours]\n256,192,1000,1,0,0:0:0:0:\n128,320,5661,1,0\n64,64,2000,1,0,0:0:0:0:\n' \
  >"$work/headless.beatmap"
status=0
"$zarn" lint "$work/headless.beatmap" >"$work/out" || status=$?
[[ $status == 9 ]] || fail "headless map: exit status $status instead of 9"
grep -q '^.*headless.beatmap:9: suspicious \[Colours\]: lines 9-11 (3 lines) look like hit objects but stand in \[Colours\]: is the \[HitObjects\] header missing?$' \
  "$work/out" || fail "the run of object lines: $(cat "$work/out")"
grep -q '^    3 rejected lines in them not listed (--each-line lists them)$' "$work/out" || fail "the count of the run"
grep -q 'rejected \[Colours\]' "$work/out" && fail "the lines of the run are listed without --each-line"
"$zarn" lint --each-line "$work/headless.beatmap" >"$work/out" || true
[[ $(grep -c 'rejected \[Colours\]' "$work/out") == 3 ]] || fail "--each-line: $(cat "$work/out")"

((failures == 0)) && echo "check_lint: lines, reasons and exit bits as expected"
((failures == 0))
