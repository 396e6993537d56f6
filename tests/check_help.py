#!/usr/bin/python3
"""Every option a command's argument parser accepts is in that command's
--help and in the synopsis of `zarn --help`; an option a help names that the
parser does not accept is a fault too.

usage: check_help.py ZARN SOURCE_DIR"""
import re
import subprocess
import sys
from pathlib import Path

# Where each command reads its arguments.
PARSERS = {
    "dump": "tools/dump.cpp",
    "check": "tools/check.cpp",
    "lint": "tools/lint_command.cpp",
    "bench": "bench/throughput/bench.cpp",
}
# An option compared against an argument: strcmp(arg, "--all"), argument ==
# "--size", option_value(argc, argv, i, "-j"), strncmp(argv[i], "--sections=", 11).
ACCEPTED = re.compile(r'(?:strn?cmp\(\s*\w+(?:\[i\])?,\s*|==\s*|option_value\([^"]*)"(-{1,2}[a-z][-a-z]*|--)=?"')
# Options every command takes and the manual names once, for all.
EVERYWHERE = {"-h", "--help"}


def options_in(text):
    """The options named in a help text: -x or --word, not inside a word."""
    return set(re.findall(r"(?<![\w-])(-[a-z]\b|--[a-z][-a-z]*|--(?=[\s\]]))", text))


def main():
    zarn, source = sys.argv[1], Path(sys.argv[2])
    manual = subprocess.run([zarn, "--help"], capture_output=True, text=True, check=True).stdout
    synopsis = manual[manual.index("SYNOPSIS"):manual.index("DESCRIPTION")]
    failures = []
    for command, parser in PARSERS.items():
        accepted = set(ACCEPTED.findall((source / parser).read_text())) - EVERYWHERE
        if not accepted:
            failures.append(f"{command}: no option found in {parser}; the pattern of this test is stale")
            continue
        helped = subprocess.run([zarn, command, "--help"], capture_output=True, text=True, check=True).stdout
        # The synopsis of one command runs from its line to the next "zarn" line.
        block = re.search(rf"zarn {command} (.*?)(?=\n\s*zarn )", synopsis, re.S).group(1)
        for option in sorted(accepted - options_in(helped)):
            failures.append(f"zarn {command} --help does not name {option}")
        for option in sorted(accepted - options_in(block)):
            failures.append(f"the synopsis of zarn --help does not name {command} {option}")
        for option in sorted(options_in(block) - accepted):
            failures.append(f"the synopsis of zarn --help names {command} {option}, which {parser} does not accept")
    for failure in failures:
        print("check_help:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
