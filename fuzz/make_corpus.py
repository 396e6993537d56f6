#!/usr/bin/env python3
"""Writes the seed corpus of the fuzzers into fuzz/corpus/.

Every seed is the eight setup bytes that fuzz_setup.h decodes (flags, the
caller's starting values, the array capacities) followed by a beatmap text.
The texts are written here by hand to reach every section, the slider
shapes, the timing line shapes and the odd line ends; with --maps, a few
maps of the bench generator (`zarn bench --write-corpus`) are cut down to a
size the fuzzers take whole and added as well.

    fuzz/make_corpus.py [--maps path/to/zarn]
"""
import argparse
import os
import pathlib
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

ALL_SECTIONS = 0xFF  # byte 0: section bits 1 to 8
HIT_OBJECTS_ONLY = 0x80
LARGE = 0xFF  # two nibbles of 15: room for every record


def setup(sections=ALL_SECTIONS, past_unrecognised=False, version_choice=0, mode=0, circle_size_choice=0,
          capacities=(LARGE, LARGE, LARGE, LARGE), counters=0, overall_difficulty=0x50):
    misc = int(past_unrecognised) | (version_choice << 1) | (mode << 4) | (circle_size_choice << 6)
    return bytes([sections, misc, *capacities, counters, overall_difficulty])


def lines(*items, end="\n"):
    return end.join(items) + end


GENERAL = lines(
    "[General]",
    "AudioFilename: audio.mp3",
    "AudioLeadIn: 0",
    "PreviewTime: -1",
    "Countdown: 0",
    "SampleSet: Soft",
    "SampleVolume: 70",
    "StackLeniency: 0.7",
    "Mode: 0",
    "LetterboxInBreaks: 1",
    "WidescreenStoryboard: 1",
    "EpilepsyWarning: 0",
    "SpecialStyle: 0",
    "UseSkinSprites: 1",
    "SamplesMatchPlaybackRate: 1",
    "CountdownOffset: 2",
    "OverlayPosition: Below",
    "SkinPreference: my skin",
)
EDITOR = lines(
    "[Editor]",
    "Bookmarks: 1000,2000,3000",
    "DistanceSpacing: 1.2",
    "BeatDivisor: 4",
    "GridSize: 32",
    "TimelineZoom: 2.5",
    "VelocityPresets: 0.5,1,1.5,2",
)
METADATA = lines(
    "[Metadata]",
    "Title:Song",
    "TitleUnicode:\u30bd\u30f3\u30b0",
    "Artist:Someone",
    "ArtistUnicode:Someone",
    "Creator:mapper",
    "Version:Hard",
    "Source:",
    "Tags:one two three",
    "BeatmapID:123456",
    "BeatmapSetID:-1",
)
DIFFICULTY = lines(
    "[Difficulty]",
    "HPDrainRate:5",
    "CircleSize:4",
    "OverallDifficulty:8",
    "ApproachRate:9",
    "SliderMultiplier:1.4",
    "SliderTickRate:1",
)
EVENTS = lines(
    "[Events]",
    "//Background and Video events",
    '0,0,"bg.jpg",0,0',
    "Video,500,\"intro.mp4\"",
    "//Break Periods",
    "2,10000,15000",
    "Break, 20000 , 25000",
    "//Storyboard Layer 0 (Background)",
    "Sprite,Foreground,Centre,\"sb/star.png\",320,240",
    " F,0,1000,2000,0,1",
    "_M,0,1000,2000,0,0,100,100",
)
TIMING = lines(
    "[TimingPoints]",
    "0,500,4,2,1,60,1,0",
    "1000,-50,4,2,1,60,0,1",
    "2000,333.333333333333,3,1,0,100,1,0",
    "3000,-133.333333333333,4,1,0,100,0,8",
    "4000,500",
)
COLOURS = lines(
    "[Colours]",
    "Combo1 : 255,128,0",
    "Combo2 : 0,202,0",
    "SliderBorder : 255,255,255",
)
HIT_OBJECTS = lines(
    "[HitObjects]",
    "256,192,1000,5,0,0:0:0:0:",
    "100,100,1500,1,2,1:2:0:0:clap.wav",
    "200,150,2000,2,0,B|300:150|400:100,1,140",
    "320,240,2500,6,0,L|400:240,2,80,2|0|2,0:0|1:0|0:0,1:2:0:0:",
    "64,64,3000,2,0,P|128:32|192:64,1,120,0|0,0:0|0:0,0:0:0:0:",
    "256,192,3500,12,0,5000,0:0:0:0:",
    "300,200,5500,1,0",
)


def full_map(version="14", end="\n"):
    text = "osu file format v" + version + "\n\n" + GENERAL + "\n" + EDITOR + "\n" + METADATA + "\n" + DIFFICULTY
    text += "\n" + EVENTS + "\n" + TIMING + "\n" + COLOURS + "\n" + HIT_OBJECTS
    return text.replace("\n", end)


SEEDS = {
    "full_v14_lf": (setup(), full_map()),
    "full_v14_crlf": (setup(), full_map(end="\r\n")),
    "full_v14_cr_small_arrays": (setup(capacities=(0x21, 0x43, 0x65, 0x87)), full_map(end="\r")),
    "full_v3_hit_objects_only": (setup(sections=HIT_OBJECTS_ONLY), full_map("3")),
    "full_v128_past_unrecognised": (setup(past_unrecognised=True, sections=0x81),
                                    full_map("128").replace("[Colours]", "[Fonts]")),
    "bom_and_header": (setup(version_choice=1), "\ufeffxx osu file format v-3\r\n// osu file format v99\r\n"
                                                "[Events]\r\n2,1000,5000\r\n"),
    "header_overflow": (setup(), "osu file format v99999999999999999999\n[Difficulty]\nCircleSize:30\n"),
    "empty": (setup(), ""),
    "no_header_mania": (setup(mode=3, circle_size_choice=2), "[Difficulty]\nCircleSize: 0\nApproachRate: x\n"),
    "line_rules": (setup(sections=0x81 | 0x20), lines(
        "osu file format v14",
        "[General]  ",
        "  // comment",
        " [Events]",
        "AudioFilename:\u3000a.mp3\u00a0",
        "[]",
        "[Unknown]",
        "[Events]\t",
        "\t0,0,bg.png",
        "0 ,0,x.png",
        "0,bg.jpg",
        "2,1000",
        "2,1000,5000,0",
        "2,x,5000",
        "2,2147483648,0",
        "[HitObjects]",
        "",
        "   ",
        "  //x",
        " [TimingPoints]",
        "1,2,3,1,0",
        "[TimingPoints] \t",
        "0,500",
    ).replace("\n", "\r\n", 3) + "1,2"),
    "settings_values": (setup(sections=0x0F), lines(
        "osu file format v14",
        "[General]",
        "Mode: 7",
        "Mode: 3",
        "SampleSet: 2",
        "SampleSet: Drum",
        "Countdown: DoubleSpeed",
        "Countdown: Normal, HalfSpeed",
        "Countdown: Normal, ",
        "PreviewTime: 2147483648",
        "AudioLeadIn: -2147483647",
        "StackLeniency: 1e400",
        "UseSkinSprites: true",
        "[Editor]",
        "BeatDivisor: 0",
        "VelocityPresets: 1,x,,2.5e1,nan,3",
        "VelocityPresets:",
        "TimelineZoom: -inf",
        "[Metadata]",
        "Title : spaced  ",
        "BeatmapID: 9223372036854775808",
        "BeatmapSetID: 00012",
        "[Difficulty]",
        "HPDrainRate: 10.0000000000000000001",
        "CircleSize: nan",
        "OverallDifficulty: 1.5e1",
        "ApproachRate: 9",
        "ApproachRate: -1",
        "SliderMultiplier: 0x10",
        "SliderTickRate:",
    )),
    "timing_shapes": (setup(sections=0x20), lines(
        "osu file format v4",
        "[TimingPoints]",
        "1000,500",
        "1000,-50,4,2,1,60,0,1",
        "1000,NaN,4,0,0,100,0,0",
        "1000,NaN",
        "1000,nan,4,0,0,100,1,0",
        "1000,3000000000",
        "1000,500,0,0,0,100,1,0",
        "1000,500,0x,0,0,100,1,0",
        "1000,500,-2,0,0,100,1,0",
        "1000,500, 3 ,0,0,100,1,0",
        "1000,500,4,4,0,100,1,0",
        "1000,500,4,-1,0,100,1,0",
        "1000,500,4,0,0,100,1,0,extra,fields",
        "1000,500,4,0,0,100,1,",
        "12345678,-12345678.1234567890123,4,1,0,100,0,1",
        "99999999,1234567890.1234567890,4,1,0,100,1,0",
        "-2147483647, 1e3 ,4,1,0,100,1,0",
        "2147483648,500",
        "1000,500,4,1,0,100,1,0 ",
    )),
    "colours": (setup(sections=0x40, capacities=(LARGE, 0x03, LARGE, LARGE)), lines(
        "[Colours]",
        "Combo1 : 255,128,0",
        "Combo 3: 1,2,3",
        "Combo+3: 4,5,6",
        "Combo03: 7,8,9",
        "Combo9: 1,1,1",
        "combo1: 1,1,1",
        "Combo1: 256,0,0",
        "Combo1: 1,2",
        "Combo1: 1,2,3,4",
        "Combo1:",
        "Combo2 : 0 , 202 , 0 ",
        "no colon",
    )),
    "hit_objects_v14": (setup(sections=HIT_OBJECTS_ONLY), lines(
        "osu file format v14",
        "[HitObjects]",
        "256,192,1000,1,0",
        "256,192,1000.0,1,0",
        "1000,192,1000,1,0",
        "1,2,3,1,100",
        "1,2,0000001000,1,0",
        "1,2,2147483648,1,0",
        "1,2,3,1,0,1:2:0:0:",
        "1,2,3,1,0,1:2:0:0:x",
        "1,2,3,0,0",
        "100,100,1000,1,2,1:2",
        "100,100,1000,1,2,1",
        "100,100,1000,1,2,x",
        "100,100,1000,1,0,",
        "100,100,1000,1,0,0:0:0:0:,junk",
        "100,100,1000,53,0",
        "100,100,1000,49,0",
        "100,100,1000,12,0,3000",
        "100,100,3000,8,0,1000",
        "100,100,1000,8,0",
        "100,100,1000,8,0,",
        "64,192,1000,128,0,1500:0:0:0:0:",
        "64,192,1000,128,0",
        "64,192,1000,128,0,",
        "64,192,1000,128,0,1500,whatever",
        "1,1,1,0,0",
        "1,1,1,4,0",
        "1,1,1,16,0",
        "1.9,-1.5,1000,1,0",
        "131072,0,1000,1,0",
        "131073,0,1000,1,0",
        "1,1,2147483647,1,0",
        "1,1,0002147483648,1,0",
        "100, 100 ,1000,1,0",
        "123,456,12345,1,0",
        "123,456,123456,1,0",
        "1,2,3,2,0,B|123:456|789:123,1,100",
        "1,2,3,2,0,B|123:45|678:90,1,100",
        "1,2,3,2,0,B|1:2|3:4,1,100",
        "1,2,3,2,0,B|123:456|789:12,1,100",
        "1,2,3,2,0,B|1234:5|6:7890,1,100",
        "1,2,3,2,0,B|-5:10,1,100",
        "1,2,3,2,0,B|100:100|200:50,1,140",
        "1,2,3,2,0,L|0:0,2,50.5,2|0|2,0:0|1:0|0:0,1:2:0:0:",
        "1,2,3,2,0,P|1:1|2:2,1",
        "1,2,3,2,0,P|1:1|2:2",
        "1,2,3,2,0,P|1:1|2:2,",
        "1,2,3,2,0,C,1,100",
        "1,2,3,2,0,X|1:1,1,100",
        "1,2,3,2,0,b|1:1,1,100",
        "1,2,3,2,0,L|1:1,9000,100",
        "1,2,3,2,0,L|1:1,9001,100",
        "1,2,3,2,0,L|1:1,0,100",
        "1,2,3,2,0,L|1:1,-3,-20",
        "1,2,3,2,0,L|1:1,1,131072",
        "1,2,3,2,0,L|1:1,1,131073",
        "1,2,3,2,0,L|1.7:2.9,1,100.5",
        "1,2,3,2,0,L|1:1,1,1e2",
        "1,2,3,2,0,B|0:0|L|1:1,1,100",
        "1,2,3,2,0,B0|0:0,1,100",
        "1,2,3,2,0,L|1:1,1,100,0|0,0:0|0:0|junk",
        "1,2,3,2,0,L|1:1,1,100,0|0,0:0|junk",
        "1,2,3,2,0,L|1:1,1,100,junk,,0:0:anything",
        "1,2,3,6,0,B|12:34|56:78|90:12|34:56|78:90|12:34|56:78|90:12,3,123.456789,2|2|2|2,1:2|0:0|0:0|0:0,0:0:0:0:",
    )),
    "hit_objects_v128_segments": (setup(sections=HIT_OBJECTS_ONLY, capacities=(LARGE, LARGE, LARGE, 0x82)), lines(
        "osu file format v128",
        "[HitObjects]",
        "1.5,2.25,3,2,0,B3|0:0|100:0|L|200:0|300:0,1,100",
        "1,2,3,2,0,B|0:0|100:0,1,100",
        "1,2,3,2,0,B2|0:0|100:0,1,100",
        "1,2,3,2,0,B2,1,100",
        "1,2,3,2,0,B|0:0|B4|1:1|P|2:2|C|3:3|B|4:4,1,100",
        "1,2,3,2,0,B|L|1:1,1,100",
        "1,2,3,2,0,B0|0:0,1,100",
        "1,2,3,2,0,B99999999999|0:0,1,100",
        "1,2,3,2,0,B 3|0:0,1,100",
        "1,2,3,2,0,L|0.5:0.25|1e1:2E-1,1,100",
        "1,2,3,12,0,1000",
        "1,2,3,1,0",
    )),
    "hit_objects_v3_mania": (setup(sections=HIT_OBJECTS_ONLY, mode=3), lines(
        "osu file format v3",
        "[HitObjects]",
        "64,192,1000,128,0,1500:0:0:0:0:",
        "192,192,1000,128,2,1200:1:2:0:0:hit.wav",
        "320,192,900,128,0,800:0:0:0:0:",
        "448,192,1100,1,0,0:0:0:0:",
        "100,100,1000,12,0,3000",
        "256,192,4000,1,0",
    )),
    "hit_objects_line_ends": (setup(sections=HIT_OBJECTS_ONLY),
                              "[HitObjects]\r\n256,192,1000,1,0\r256,192,1001,1,0\n\r\n\r\r256,192,1002,1,0\n"
                              "   \t\n//c\n\t//c\r\n256,192,1003,2,0,B|1:1|2:2|3:3,1,10\r\n256,192,1004,1,0,0:0:0:0:"),
    "hit_objects_text_end_in_slider": (setup(sections=HIT_OBJECTS_ONLY),
                                       "[HitObjects]\n1,2,3,2,0,B|1:1|2:2|3:3|4:4|5:5|6:6|7"),
    "hit_objects_text_end_in_sample": (setup(sections=HIT_OBJECTS_ONLY), "[HitObjects]\n1,2,3,1,0,1:2:0:0"),
    "hit_objects_full_arrays": (setup(sections=HIT_OBJECTS_ONLY, capacities=(LARGE, LARGE, 0x12, 0x31)),
                                "osu file format v128\n" + HIT_OBJECTS + HIT_OBJECTS),
}

# Maps of the bench generator: every section, then the first lines of the
# long ones, so that a map stays whole within the fuzzers' -max_len.
MAP_COUNT = 4
MAP_BYTES = 6000


def cut_map(text, limit):
    out, section_lines, keep = [], 0, 12
    for line in text.splitlines(keepends=True):
        if line.startswith("["):
            section_lines = 0
            keep = 60 if line.startswith("[HitObjects]") else 12
        else:
            section_lines += 1
        if section_lines <= keep:
            out.append(line)
    cut = "".join(out)
    return cut[:limit]


def generated_maps(tool):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([tool, "bench", "--size", "1", "--write-corpus", folder], check=True,
                       stdout=subprocess.DEVNULL)
        names = sorted(os.listdir(folder))[:MAP_COUNT]
        for name in names:
            text = pathlib.Path(folder, name).read_bytes().decode("utf-8")
            yield "generated_" + pathlib.Path(name).stem, cut_map(text, MAP_BYTES)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--maps", metavar="ZARN", help="the zarn tool, to add maps of its bench generator")
    arguments = parser.parse_args()

    CORPUS.mkdir(exist_ok=True)
    for old in CORPUS.iterdir():
        old.unlink()
    seeds = dict(SEEDS)
    if arguments.maps:
        for name, text in generated_maps(arguments.maps):
            seeds[name] = (setup(), text)
    for name, (head, text) in sorted(seeds.items()):
        (CORPUS / name).write_bytes(head + text.encode("utf-8"))
    print(f"{len(seeds)} seeds in {CORPUS}")


if __name__ == "__main__":
    main()
