#!/usr/bin/env bash
# zarn check from the outside: which files it finds, its exit status, the
# table of files with dropped records or ignored event lines, the totals, and
# that a missing path is reported while the rest is still checked.
set -euo pipefail

zarn=${1:?usage: check_command.sh ZARN}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check_command: $*" >&2
  failures=$((failures + 1))
}

# ---------------------------------------------------------------- the maps
# clean/ holds well-formed maps at two depths and a file that is not a map.
mkdir -p "$work/clean/deeper/deepest" "$work/mixed"
map() {
  printf 'osu file format v14\r\n\r\n[Metadata]\r\nTitle:%s\r\n\r\n[HitObjects]\r\n' "$1"
  printf '256,192,1000,5,0\r\n100,100,1500,2,0,B|200:100|300:150,1,140\r\n'
}
map one >"$work/clean/one.beatmap"
map two >"$work/clean/deeper/two.beatmap"
map three >"$work/clean/deeper/deepest/three.beatmap"
printf 'not a beatmap\n' >"$work/clean/notes.txt"
ln -s .. "$work/clean/deeper/loop" # a directory link is not followed
# mixed/ adds a map with a rejected setting and one with storyboard lines.
cp "$work/clean/one.beatmap" "$work/mixed/good.beatmap"
{ map bad; printf '[Difficulty]\r\nHPDrainRate:high\r\n'; } >"$work/mixed/bad.beatmap"
{ map story; printf '[Events]\r\nSprite,Foreground,Centre,"a.png",320,240\r\n F,0,0,500,1,0\r\n'; } \
  >"$work/mixed/story.beatmap"

# Runs zarn check, keeping stdout, stderr and the exit status.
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

# ---------------------------------------------------------------- finding files
run "$work/clean"
expect_status 0 "clean tree"
expect_out '^files 3, bytes [0-9]+, objects 6,' "clean tree: three maps, the text file and the link left out"
grep -q 'dropped *ignored' "$work/out" && fail "clean tree: a table was printed"
[[ ! -s "$work/err" ]] || fail "clean tree: stderr is not empty (not a terminal, so no progress line)"

# A file named on the command line is read whatever its name.
run "$work/clean/notes.txt" "$work/clean/one.beatmap"
expect_status 0 "named files"
expect_out '^files 2,' "named files"

# ---------------------------------------------------------------- the report
run "$work/mixed"
expect_status 1 "a map with a dropped record"
expect_out '^ +dropped +ignored +objects +file$' "table header"
expect_out '^ +1 +0 +2 +.*/mixed/bad\.beatmap$' "the map with the dropped record"
expect_out '^ +0 +2 +2 +.*/mixed/story\.beatmap$' "the map with ignored event lines"
grep -q 'good\.beatmap' "$work/out" && fail "a clean map is listed"
expect_out '^files 3, .*dropped records 1 in 1 file, ignored event lines 2$' "totals of mixed/"

# Without [Difficulty] nothing is rejected; ignored event lines alone are no failure.
run --sections general,events,hitobjects "$work/mixed"
expect_status 0 "--sections without [Difficulty]"
expect_out 'story\.beatmap$' "--sections without [Difficulty]: the storyboard map"

# ---------------------------------------------------------------- errors
run "$work/clean" "$work/no-such-dir"
expect_status 2 "missing path"
grep -q "no-such-dir" "$work/err" || fail "missing path: not reported on stderr"
expect_out '^files 3,' "missing path: the other tree was still checked"

run
expect_status 2 "no path"
for bad in "-x" "-j 0" "-j x" "--sections nosuch"; do
  # shellcheck disable=SC2086 # the option and its value are two words
  run $bad "$work/clean"
  expect_status 2 "option '$bad'"
  [[ ! -s "$work/out" ]] || fail "option '$bad': printed to stdout"
done
run --help
expect_status 0 "--help"
expect_out '^usage: zarn check' "--help"

# The same report with one thread or several, and only the requested sections.
run -j1 "$work/clean"
cp "$work/out" "$work/one-thread"
run -j 3 --sections=all "$work/clean"
diff <(grep -v '^time' "$work/one-thread") <(grep -v '^time' "$work/out") >/dev/null ||
  fail "one thread and three threads disagree"

((failures == 0)) && echo "check_command: files, exit status and report as expected"
((failures == 0))
