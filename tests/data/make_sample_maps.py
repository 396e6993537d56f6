#!/usr/bin/env python3
"""Writes the sample beatmaps of tests/data and, next to each, the records
that parsing its [HitObjects] section must give (<name>.expected).

The records are worked out from the objects this script generates, not by
reading the text back, so the test compares the engine against an
independent account of each line. The output is deterministic: run the script
again after changing it and commit the files it writes.

Expected-record lines (fields separated by single spaces; numbers are written
as the decimal text that, correctly rounded, gives the stored value):
  version <format_version>
  totals <hit objects> <sliders> <segments> <points> <lines read> <dropped>
  object <x> <y> <type> <hit_sound> <time> <end_time> <slider_index> <new_combo> <combo_skip> <hit_sample>
  slider <first_point> <point_count> <first_segment> <segment_count> <slides> <curve_type> <length>
         <edge_sounds> <edge_sets>
  segment <curve_type> <degree> <has_degree> <first_point> <point_count>
  point <x> <y>
A span is "~" when absent ({0, null}) and "=" followed by its text otherwise.
"""

import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

ABSENT = None


def span(text):
    return "~" if text is ABSENT else "=" + text


def truncate_text(text):
    """Whole part of a decimal text, toward zero."""
    whole = int(float(text))  # the texts are short decimals: exact enough for the whole part
    return str(whole)


class Map:
    def __init__(self, name, version, line_end, title, mode=0):
        self.name = name
        self.version = version
        self.line_end = line_end
        self.title = title
        self.mode = mode
        self.lines = []  # [HitObjects] lines
        self.objects = []
        self.sliders = []
        self.segments = []
        self.points = []
        self.previous_spinner = False
        self.time_offset = 24 if version <= 4 else 0

    # ------------------------------------------------------------ records

    def coordinate(self, text):
        return truncate_text(text) if self.version <= 127 else text

    def time_text(self, time):
        """Time plus offset, as text (times are ints or short decimals)."""
        if isinstance(time, int):
            return str(time + self.time_offset)
        return repr(float(time) + self.time_offset)

    def combo(self, type_bits, kind):
        first = not self.objects
        if kind in ("circle", "slider"):
            new = 1 if (first or type_bits & 4 or self.previous_spinner) else 0
            skip = (type_bits >> 4) & 7 if type_bits & 4 else 0
        elif kind == "spinner":
            new, skip = (1 if type_bits & 4 else 0), 0
        else:
            new, skip = 0, 0
        return new, skip

    def store(self, line, x, y, time, type_bits, hit_sound, kind, end_time, slider_index, sample):
        new, skip = self.combo(type_bits, kind)
        if kind == "spinner":
            x_text, y_text = "256", "192"
        else:
            x_text, y_text = self.coordinate(x), self.coordinate(y)
        self.lines.append(line)
        self.objects.append(
            " ".join(
                [
                    "object",
                    x_text,
                    y_text,
                    str(type_bits),
                    str(hit_sound),
                    self.time_text(time),
                    end_time,
                    str(slider_index),
                    str(new),
                    str(skip),
                    span(sample),
                ]
            )
        )
        self.previous_spinner = kind == "spinner"

    # ------------------------------------------------------------ kinds

    def circle(self, x, y, time, type_bits, hit_sound, sample):
        line = f"{x},{y},{time},{type_bits},{hit_sound}"
        if sample is not ABSENT:
            line += "," + sample
        self.store(line, x, y, time, type_bits, hit_sound, "circle", self.time_text(time), -1, sample)

    def spinner(self, time, end, type_bits, hit_sound, sample):
        line = f"256,192,{time},{type_bits},{hit_sound},{end}"
        stored_sample = "" if sample is ABSENT else sample
        if sample is not ABSENT:
            line += "," + sample
        end_value = max(time, end)
        self.store(line, "256", "192", time, type_bits, hit_sound, "spinner", self.time_text(end_value), -1,
                   stored_sample)

    def hold(self, x, time, end, type_bits, hit_sound, sample):
        line = f"{x},192,{time},{type_bits},{hit_sound},{end}:{sample}"
        end_value = max(time, end)
        self.store(line, str(x), "192", time, type_bits, hit_sound, "hold", self.time_text(end_value), -1, sample)

    def slider(self, x, y, time, type_bits, hit_sound, groups, slides, length, edge_sounds, edge_sets, sample):
        """groups: [(letter, degree or None, [(x text, y text), ...]), ...]; the
        first letter is the curve type, later ones begin segments."""
        path = []
        for letter, degree, points in groups:
            path.append(letter + ("" if degree is None else str(degree)))
            path.extend(f"{px}:{py}" for px, py in points)
        line = f"{x},{y},{time},{type_bits},{hit_sound}," + "|".join(path) + f",{slides}"
        fields = [length, edge_sounds, edge_sets, sample]
        while fields and fields[-1] is ABSENT:
            fields.pop()
        line += "".join("," + f for f in fields)

        first_point = len(self.points)
        first_segment = len(self.segments)
        starts = []
        for letter, degree, points in groups:
            starts.append(len(self.points) - first_point)
            for px, py in points:
                self.points.append(f"point {self.coordinate(px)} {self.coordinate(py)}")
        point_count = len(self.points) - first_point

        segmented = self.version > 127 and (len(groups) > 1 or groups[0][1] is not None)
        if segmented:
            carried = 0
            for index, (letter, degree, points) in enumerate(groups):
                first = starts[index]
                end = starts[index + 1] + 1 if index + 1 < len(groups) else point_count
                if degree is not None:
                    carried = degree
                has_degree = 0 if degree is None else 1
                self.segments.append(f"segment {letter} {carried} {has_degree} {first} {end - first}")
        segment_count = len(self.segments) - first_segment

        stored_length = "0" if length is ABSENT or float(length) <= 0 else length
        stored_slides = slides if slides >= 1 else 1
        slider_index = len(self.sliders)
        self.sliders.append(
            " ".join(
                [
                    "slider",
                    str(first_point),
                    str(point_count),
                    str(first_segment),
                    str(segment_count),
                    str(stored_slides),
                    groups[0][0],
                    stored_length,
                    span(edge_sounds),
                    span(edge_sets),
                ]
            )
        )
        self.store(line, x, y, time, type_bits, hit_sound, "slider", "0", slider_index, sample)

    # ------------------------------------------------------------ output

    def document(self, timing_lines, extra_hit_object_lines=()):
        e = self.line_end
        head = [
            f"osu file format v{self.version}",
            "",
            "[General]",
            "AudioFilename: audio.mp3",
            "AudioLeadIn: 0",
            "PreviewTime: 41233",
            "Countdown: 0",
            "SampleSet: Soft",
            "StackLeniency: 0.7",
            f"Mode: {self.mode}",
            "LetterboxInBreaks: 0",
            "WidescreenStoryboard: 1",
            "",
            "[Editor]",
            "Bookmarks: 1000,20000,40000",
            "DistanceSpacing: 1.2",
            "BeatDivisor: 4",
            "GridSize: 16",
            "TimelineZoom: 2.1",
            "",
            "[Metadata]",
            f"Title:{self.title}",
            f"TitleUnicode:{self.title}",
            "Artist:Sample Artist",
            "ArtistUnicode:Sample Artist",
            "Creator:zarn tests",
            f"Version:{self.name}",
            "Source:",
            "Tags:sample generated",
            "BeatmapID:0",
            "BeatmapSetID:-1",
            "",
            "[Difficulty]",
            "HPDrainRate:5",
            "CircleSize:4",
            "OverallDifficulty:7",
            "ApproachRate:8.5",
            "SliderMultiplier:1.4",
            "SliderTickRate:1",
            "",
            "[Events]",
            "//Background and Video events",
            '0,0,"bg.jpg",0,0',
            "//Break Periods",
            "2,60000,68000",
            "//Storyboard Layer 0 (Background)",
            "",
            "[TimingPoints]",
            *timing_lines,
            "",
            "",
            "[Colours]",
            "Combo1 : 255,128,64",
            "Combo2 : 64,128,255",
            "",
            "[HitObjects]",
        ]
        body = list(extra_hit_object_lines) + self.lines
        return e.join(head + body) + e

    def expected(self):
        out = [
            "# written by make_sample_maps.py; do not edit",
            f"version {self.version}",
            "totals {} {} {} {} {} 0".format(
                len(self.objects), len(self.sliders), len(self.segments), len(self.points), len(self.objects)
            ),
        ]
        return "\n".join(out + self.objects + self.sliders + self.segments + self.points) + "\n"

    def write(self, timing_lines, extra_hit_object_lines=()):
        with open(os.path.join(HERE, self.name + ".beatmap"), "w", newline="") as f:
            f.write(self.document(timing_lines, extra_hit_object_lines))
        with open(os.path.join(HERE, self.name + ".expected"), "w", newline="") as f:
            f.write(self.expected())


# ---------------------------------------------------------------- helpers


def timing_lines(beat_length, offset, count, step):
    lines = [f"{offset},{beat_length},4,2,1,60,1,0"]
    for i in range(1, count):
        lines.append(f"{offset + i * step},-{rng_choice(['100', '80', '66.6666666666667'])},4,2,1,50,0,0")
    return lines


_timing_rng = random.Random(7)


def rng_choice(values):
    return _timing_rng.choice(values)


def clamp(value, low, high):
    return max(low, min(high, value))


def walk(rng, x, y, reach):
    return clamp(x + rng.randint(-reach, reach), 0, 512), clamp(y + rng.randint(-reach, reach), 0, 384)


def combo_type(rng, kind_bit, index):
    bits = kind_bit
    if index % rng.randint(4, 8) == 0:
        bits |= 4
        if rng.random() < 0.1:
            bits |= 16 * rng.randint(1, 7)
    return bits


def edge_fields(rng, slides):
    sounds = "|".join(rng.choice(["0", "2", "8", "10"]) for _ in range(slides + 1))
    sets = "|".join(rng.choice(["0:0", "1:0", "2:0", "0:2"]) for _ in range(slides + 1))
    return sounds, sets


# ---------------------------------------------------------------- maps


def standard_v14():
    rng = random.Random(14)
    m = Map("standard_v14", 14, "\r\n", "Sample Standard")
    beat = 333
    time, x, y = 1000, 256, 192
    for i in range(420):
        roll = rng.random()
        if i % 97 == 96:
            end = time + beat * rng.randint(4, 8)
            m.spinner(time, end, 12 if rng.random() < 0.5 else 8, 0, "0:0:0:0:")
            time = end + beat
            continue
        x, y = walk(rng, x, y, 90)
        bits = combo_type(rng, 2 if roll < 0.42 else 1, i)
        hit_sound = rng.choice([0, 0, 0, 2, 4, 8, 10])
        if bits & 2:
            letter = rng.choice(["B", "B", "P", "L"])
            count = {"B": rng.randint(2, 5), "P": 2, "L": 1}[letter]
            points = []
            px, py = x, y
            for _ in range(count):
                px, py = walk(rng, px, py, 70)
                points.append((str(px), str(py)))
            slides = rng.choice([1, 1, 1, 2, 3])
            length = rng.choice([str(rng.randint(20, 300)), f"{rng.randint(20, 300)}.{rng.randint(0, 9)}",
                                 "93.9999970197678"])
            if rng.random() < 0.8:
                sounds, sets = edge_fields(rng, slides)
                sample = rng.choice(["0:0:0:0:", "1:0:0:0:", "2:2:0:70:"])
            else:
                sounds = sets = sample = ABSENT
            m.slider(x, y, time, bits, hit_sound, [(letter, None, points)], slides, length, sounds, sets, sample)
            time += beat * rng.choice([1, 2]) * slides
        else:
            sample = rng.choice(["0:0:0:0:", "0:0:0:0:", "1:0:0:0:", "2:3:1:60:", "0:0:0:0:hit-soft.wav"])
            m.circle(x, y, time, bits, hit_sound, sample)
            time += beat // rng.choice([1, 2])
    m.write(timing_lines("333.333333333333", 1000, 12, 20000))


def mania_v12():
    rng = random.Random(12)
    m = Map("mania_v12", 12, "\n", "Sample Keys", mode=3)
    columns = [64, 192, 320, 448]
    time = 500
    for i in range(400):
        x = rng.choice(columns)
        hit_sound = rng.choice([0, 0, 2, 8])
        if rng.random() < 0.3:
            end = time + rng.choice([150, 300, 450, 600])
            m.hold(x, time, end, 128, hit_sound, rng.choice(["0:0:0:0:", "1:0:0:30:", "0:0:0:0:kick.wav"]))
        else:
            bits = 1 if i else 5
            m.circle(x, 192, time, bits, hit_sound, "0:0:0:0:")
        time += rng.choice([0, 75, 150, 150, 300])
    m.write(timing_lines("300", 500, 4, 30000))


def coordinate_text(rng, value, top=None):
    """Whole, or with one to three decimals: the texts of newer editors. A
    position at the playfield's edge `top` takes its decimals below the edge,
    so that the object stays on the playfield."""
    style = rng.random()
    if style < 0.4:
        return str(value)
    digits = rng.randint(1, 3)
    whole = value - 1 if value == top else value
    return f"{whole}.{rng.randint(0, 10 ** digits - 1):0{digits}d}".rstrip("0").rstrip(".") or "0"


def segmented_v128():
    rng = random.Random(128)
    m = Map("segmented_v128", 128, "\n", "Sample Segments")
    time, x, y = 2000, 256, 192
    for i in range(320):
        if i % 80 == 79:
            end = time + 2000
            m.spinner(time, end, 12, 0, "0:0:0:0:")
            time = end + 500
            continue
        x, y = walk(rng, x, y, 90)
        xt, yt = coordinate_text(rng, x, 512), coordinate_text(rng, y, 384)
        time_text = f"{time}.5" if rng.random() < 0.1 else time
        bits = combo_type(rng, 2 if rng.random() < 0.55 else 1, i)
        if bits & 2:
            groups = []
            px, py = x, y
            for g in range(rng.choice([1, 1, 2, 3])):
                letter = rng.choice(["B", "B", "L", "P", "C"]) if g else rng.choice(["B", "P", "L"])
                degree = rng.choice([None, None, 2, 3, 4]) if letter == "B" else None
                points = []
                for _ in range(rng.randint(1, 4)):
                    px, py = walk(rng, px, py, 60)
                    points.append((coordinate_text(rng, px), coordinate_text(rng, py)))
                groups.append((letter, degree, points))
            slides = rng.choice([1, 1, 2])
            sounds, sets = edge_fields(rng, slides)
            length = f"{rng.randint(30, 400)}.{rng.randint(0, 99):02d}"
            m.slider(xt, yt, time_text, bits, 0, groups, slides, length, sounds, sets, "0:0:0:0:")
            time += 400 * slides
        else:
            m.circle(xt, yt, time_text, bits, rng.choice([0, 2]), "0:0:0:0:")
            time += 200
    m.write(timing_lines("400", 2000, 6, 15000))


def classic_v3():
    rng = random.Random(3)
    m = Map("classic_v3", 3, "\r\n", "Sample Classic")
    time, x, y = 800, 256, 192
    for i in range(300):
        if i % 60 == 59:
            end = time + 3000
            m.spinner(time, end, 12, 0, ABSENT)
            time = end + 500
            continue
        x, y = walk(rng, x, y, 100)
        xt = f"{min(x, 511)}.{rng.randint(1, 9)}" if rng.random() < 0.1 else str(x)
        bits = combo_type(rng, 2 if rng.random() < 0.35 else 1, i)
        hit_sound = rng.choice([0, 2, 8])
        if bits & 2:
            count = rng.randint(1, 3)
            points = []
            px, py = x, y
            for _ in range(count):
                px, py = walk(rng, px, py, 80)
                points.append((str(px), str(py)))
            slides = rng.choice([1, 2])
            m.slider(xt, y, time, bits, hit_sound, [("B", None, points)], slides, str(rng.randint(50, 250)),
                     ABSENT, ABSENT, ABSENT)
            time += 500 * slides
        else:
            m.circle(xt, y, time, bits, hit_sound, ABSENT)
            time += 250
    m.write(timing_lines("250", 800, 3, 25000), extra_hit_object_lines=["// hit objects follow", ""])


if __name__ == "__main__":
    standard_v14()
    mania_v12()
    segmented_v128()
    classic_v3()
