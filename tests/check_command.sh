#!/usr/bin/env bash
# zarn check from the outside, on a folder of good maps, broken maps,
# non-beatmaps, links and an unreadable file: which files it takes, the
# problems-only table and --all, the JSON and CSV records, the exit bits
# (1 rejected lines, 2 read errors or non-beatmaps, 4 usage) and the totals.
#
#   check_command.sh ZARN [PYTHON]     (PYTHON reads the JSON; default /usr/bin/python3)
set -euo pipefail

zarn=${1:?usage: check_command.sh ZARN [PYTHON]}
python=${2:-/usr/bin/python3}
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
  echo "check_command: $*" >&2
  failures=$((failures + 1))
}

# ---------------------------------------------------------------- the maps
# A well-formed map: nothing rejected, nothing suspicious.
map() {
  printf 'osu file format v14\r\n\r\n[General]\r\nMode: 0\r\n\r\n[Metadata]\r\nTitle:%s\r\n\r\n' "$1"
  printf '[Difficulty]\r\nOverallDifficulty:8\r\n\r\n[TimingPoints]\r\n0,500,4,2,0,100,1,0\r\n\r\n[HitObjects]\r\n'
  printf '256,192,1000,5,0\r\n100,100,1500,2,0,B|200:100|300:150,1,140\r\n'
}
# clean/: maps at three depths, one with a byte order mark and another name;
# a text file and a binary file that a walk leaves out; a link back to a
# parent, which is a loop. An empty file outside both folders.
mkdir -p "$work/clean/deeper/deepest" "$work/mixed"
map one >"$work/clean/one.beatmap"
map two >"$work/clean/deeper/two.beatmap"
{ printf '\xef\xbb\xbf'; map three; } >"$work/clean/deeper/deepest/three.txt"
printf 'not a beatmap\n' >"$work/clean/notes.txt"
head -c 3000 "$zarn" >"$work/clean/program"
: >"$work/empty.beatmap"
# mixed/: a good map, a map with a rejected setting, one with storyboard
# lines (ignored, not a problem), non-beatmaps under the beatmap name, a link
# to the good map (taken once), a dangling link.
cp "$work/clean/one.beatmap" "$work/mixed/good.beatmap"
{ map bad; printf '[Difficulty]\r\nHPDrainRate:high\r\n'; } >"$work/mixed/bad.beatmap"
{ map story; printf '[Events]\r\nSprite,Foreground,Centre,"a.png",320,240\r\n F,0,0,500,1,0\r\n'; } \
  >"$work/mixed/story.beatmap"
ln -s good.beatmap "$work/mixed/link.beatmap"
ln -s nowhere.beatmap "$work/mixed/dangling.beatmap"
: >"$work/mixed/empty.beatmap"
head -c 2000 "$zarn" >"$work/mixed/junk.beatmap"

status=0
run() {
  status=0
  "$zarn" check "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect_status() {
  [[ $status == "$1" ]] || fail "$2: exit status $status instead of $1 ($(cat "$work/err"))"
}
expect_out() {
  grep -Eq -- "$1" "$work/out" || fail "$2: no line matching '$1' in: $(cat "$work/out")"
}
expect_no_out() {
  grep -Eq -- "$1" "$work/out" && fail "$2: a line matches '$1' in: $(cat "$work/out")"
  return 0
}

# ---------------------------------------------------------------- walks select by content
ln -s .. "$work/clean/deeper/loop"
run "$work/clean"
expect_status 2 "clean tree with a link loop"
expect_out '^files 3 \(beatmaps 3, not beatmaps 0\), read errors 1,.* objects 6$' \
  "clean tree: three maps by content, whatever their name; the rest left out"
expect_out '^read_error .*/deeper/loop: link loop' "the link loop, reported"
[[ $(grep -c 'loop' "$work/out") == 1 ]] || fail "the link loop is reported more than once"
rm "$work/clean/deeper/loop"

run "$work/clean"
expect_status 0 "clean tree"
expect_no_out '^status' "clean tree: a table was printed"
[[ ! -s "$work/err" ]] || fail "clean tree: stderr is not empty (not a terminal, so no progress line)"
run --progress "$work/clean"
[[ $(cat "$work/err") == "checked 3 of 3 files" ]] || fail "--progress: '$(cat "$work/err")' on stderr"

run --ext beatmap "$work/clean"
expect_out '^files 2 ' "--ext beatmap: the map named .txt is left out"

# A file named on the command line is read whatever its name, and judged.
run "$work/clean/notes.txt" "$work/clean/one.beatmap" "$work/clean/program" "$work/empty.beatmap"
expect_status 2 "named non-beatmaps"
expect_out '^not_beatmap .*notes\.txt: not a beatmap: no format header' "a text without header"
expect_out '^not_beatmap .*program: not a beatmap: not text' "a binary file"
expect_out '^not_beatmap .*empty\.beatmap: not a beatmap: empty' "an empty file"
expect_out '^files 4 \(beatmaps 1, not beatmaps 3\)' "named files counted apart"

# ---------------------------------------------------------------- the report
run "$work/mixed"
expect_status 3 "rejected lines, non-beatmaps and a dangling link: both bits"
expect_out '^status +dropped +ignored +objects +file$' "table header"
expect_out '^rejected +1 +0 +2 +.*/mixed/bad\.beatmap$' "the map with the dropped record"
expect_out '^read_error .*/mixed/dangling\.beatmap: dangling link' "the dangling link"
expect_no_out 'story|good|link\.beatmap' "problems only: a clean map is listed"
expect_out '^not_beatmap .*/mixed/empty\.beatmap: not a beatmap: empty' "a walk judges an empty file named .beatmap"
expect_out '^not_beatmap .*/mixed/junk\.beatmap: not a beatmap: not text' "a walk judges a binary file named .beatmap"
expect_out '^files 5 \(beatmaps 3, not beatmaps 2\)' "mixed/: the link to good.beatmap is taken once"
expect_out '^dropped records 1 in 1 file, ignored event lines 2$' "totals of mixed/"

run --all "$work/mixed"
expect_out '^clean +0 +2 +2 +.*/mixed/story\.beatmap$' "--all: the storyboard map"
[[ $(grep -Ec 'good\.beatmap|link\.beatmap' "$work/out") == 1 ]] || fail "--all: the map and its link listed twice"

# Without [Difficulty] nothing is rejected; only the dangling link is left.
run --sections general,events,hit_objects "$work/mixed"
expect_status 2 "--sections without [Difficulty]"

# The JSON: one record per file, counters, problems, totals.
run --format json --all "$work/mixed" "$work/clean/notes.txt"
expect_status 3 "--format json"
"$python" - "$work/out" <<'PY' || fail "the JSON report is not as expected: $(cat "$work/out")"
import json, sys
report = json.load(open(sys.argv[1]))
by_name = {r["file"].rsplit("/", 1)[-1]: r for r in report["files"]}
assert set(by_name) == {"bad.beatmap", "dangling.beatmap", "good.beatmap", "story.beatmap", "empty.beatmap",
                        "junk.beatmap", "notes.txt"}, by_name
assert by_name["bad.beatmap"]["status"] == "rejected" and by_name["bad.beatmap"]["dropped_records"] == 1
assert by_name["good.beatmap"]["status"] == "clean" and by_name["good.beatmap"]["problem"] is None
assert by_name["good.beatmap"]["hit_objects"] == 2
assert by_name["dangling.beatmap"]["status"] == "read_error" and by_name["dangling.beatmap"]["bytes"] is None
assert by_name["notes.txt"]["status"] == "not_beatmap" and by_name["notes.txt"]["dropped_records"] is None
totals = report["totals"]
assert (totals["beatmaps"], totals["not_beatmaps"], totals["read_errors"], totals["dropped_records"]) == (3, 3, 1, 1), totals
PY
run --format csv "$work/mixed"
expect_out '^file,status,problem,bytes,hit_objects,dropped_records,ignored_event_lines,suspicious$' "CSV header"
expect_out '^.*/bad\.beatmap,rejected,1 rejected value or line,[0-9]+,2,1,0,0$' "CSV record"

# ---------------------------------------------------------------- a suspicious map
# The [TimingPoints] header deleted: nothing is rejected, the timing lines are
# taken as storyboard lines of [Events]; the map checks say so.
mkdir -p "$work/suspicious"
map headless | sed 's/^\[TimingPoints\]\r$/[Events]\r/' >"$work/suspicious/headless.beatmap"
run "$work/suspicious"
expect_status 8 "a map with a deleted header"
expect_out '^suspicious +0 +0 +2 +.*headless\.beatmap$' "the suspicious map listed"
expect_out '^suspicious findings 2 in 1 file$' "the suspicious totals"
run --explain "$work/suspicious"
expect_out 'headless\.beatmap:13: suspicious \[Events\]: line 13 looks like timing points but stands in \[Events\]: is the \[TimingPoints\] header missing\?' \
  "--explain: the misplaced line and its likely cause"
run --format json "$work/suspicious"
"$python" - "$work/out" <<'PY' || fail "the JSON of a suspicious map is not as expected: $(cat "$work/out")"
import json, sys
report = json.load(open(sys.argv[1]))
(record,) = report["files"]
assert record["status"] == "suspicious", record
assert [(f["kind"], f["rule"], f["first_line"]) for f in record["suspicious"]] == [
    ("suspicious", "misplaced_lines", 13), ("suspicious", "missing_section", None)], record
assert report["totals"]["suspicious"] == 2 and report["totals"]["files_with_suspicious"] == 1, report["totals"]
PY

# --files-from: the paths of a find, totals once.
find "$work/clean" "$work/mixed" -name '*.beatmap' -print0 | "$zarn" check --files-from - >"$work/out" 2>"$work/err" || true
[[ $(grep -c '^files ' "$work/out") == 1 ]] || fail "--files-from: totals not printed once"
expect_out '^files 7 \(beatmaps 5, not beatmaps 2\), read errors 1' "--files-from: every listed file"

# ---------------------------------------------------------------- an unreadable file
# Root reads every file, so this case runs as the user nobody.
map locked >"$work/mixed/locked.beatmap"
chmod 000 "$work/mixed/locked.beatmap"
as_nobody=()
if [[ $(id -u) == 0 ]]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups test -x "$zarn"; then
    as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    echo "check_command: note: no unprivileged user to run as, the unreadable-file case is skipped"
  fi
fi
if [[ $(id -u) != 0 || ${#as_nobody[@]} != 0 ]]; then
  status=0
  "${as_nobody[@]}" "$zarn" check "$work/mixed" >"$work/out" 2>"$work/err" || status=$?
  expect_status 3 "an unreadable file"
  expect_out '^read_error .*/locked\.beatmap: Permission denied' "the unreadable file, reported"
fi
rm -f "$work/mixed/locked.beatmap"

# ---------------------------------------------------------------- usage
run
expect_status 4 "no path"
for bad in "-x" "-j 0" "-j x" "--sections nosuch" "--sections 0xffffffff" "--format xml" "--ext"; do
  # shellcheck disable=SC2086 # the option and its value are two words
  run $bad "$work/clean"
  expect_status 4 "option '$bad'"
  [[ ! -s "$work/out" ]] || fail "option '$bad': printed to stdout"
done
run --sections 0xffffffff "$work/clean"
grep -q 'outside the defined ones' "$work/err" || fail "--sections 0xffffffff: no message"
run --help
expect_status 0 "--help"
expect_out '^usage: zarn check' "--help"

# The same report with one thread or several.
run -j1 --all "$work/clean"
cp "$work/out" "$work/one-thread"
run -j 3 --all --sections=all "$work/clean"
diff <(grep -v '^time' "$work/one-thread") <(grep -v '^time' "$work/out") >/dev/null ||
  fail "one thread and three threads disagree"

((failures == 0)) && echo "check_command: files, exit bits and reports as expected"
((failures == 0))
