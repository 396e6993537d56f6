"""A small seeded generator of beatmap texts for differential tests.

The maps mix well-formed lines of every section with the irregular shapes
the engine has to cope with: white space around numbers, CR, LF and CR LF
line ends, comments, rejected lines, storyboard lines, slider paths with
several curve segments (format 128 and later) and invalid UTF-8.
"""
import random


def _number(rng, low, high, decimals=0):
    value = rng.uniform(low, high)
    if decimals == 0:
        return str(int(value))
    return f"{value:.{decimals}f}"


def _general(rng):
    return [
        "[General]",
        "AudioFilename: audio.mp3",
        f"AudioLeadIn: {rng.randint(0, 2000)}",
        f"PreviewTime: {rng.randint(-1, 90000)}",
        f"Countdown: {rng.choice(['0', '1', 'Double', '2'])}",
        f"SampleSet: {rng.choice(['Normal', 'Soft', 'Drum', '2'])}",
        f"StackLeniency: {rng.choice(['0.7', '0.5', '1'])}",
        f"Mode: {rng.choice(['0', '1', '3'])}",
        "LetterboxInBreaks: 1",
        f"WidescreenStoryboard: {rng.randint(0, 1)}",
        "SkinPreference:  Default skin  ",
        "OverlayPosition: Below",
        "UseSkinSprites: 1",
        "SamplesMatchPlaybackRate: 1",
    ]


def _editor(rng):
    lines = [
        "[Editor]",
        "Bookmarks: 1000,2000,3000",
        f"DistanceSpacing: {_number(rng, 0.1, 3, 2)}",
        f"BeatDivisor: {rng.choice([2, 4, 8, 16])}",
        "GridSize: 8",
        f"TimelineZoom: {_number(rng, 0.5, 4, 3)}",
    ]
    if rng.random() < 0.5:
        lines.append("VelocityPresets: 0.5, 1,x, 1.5 ,2")
    return lines


def _metadata(rng, seed):
    return [
        "[Metadata]",
        f"Title:Song number {seed}",
        "TitleUnicode:歌 \xe9t\xe9",
        "Artist:Someone",
        "ArtistUnicode:誰か",
        "Creator:mapper",
        f"Version:{rng.choice(['Easy', 'Hard', 'Insane'])}",
        "Source:",
        "Tags:one two three",
        f"BeatmapID:{rng.randint(-1, 4000000)}",
        f"BeatmapSetID:{rng.randint(-1, 2000000)}",
    ]


def _difficulty(rng):
    lines = [
        "[Difficulty]",
        f"HPDrainRate:{_number(rng, 0, 10, 1)}",
        f"CircleSize:{_number(rng, 0, 12, 1)}",
        f"OverallDifficulty:{_number(rng, 0, 10, 1)}",
        f"SliderMultiplier:{_number(rng, 0.4, 3.6, 2)}",
        "SliderTickRate:1",
    ]
    if rng.random() < 0.6:
        lines.insert(4, f"ApproachRate:{_number(rng, 0, 10, 1)}")
    return lines


def _events(rng):
    lines = [
        "[Events]",
        "//Background and Video events",
        f'0,0,{rng.choice(["bg.jpg", chr(34) + "bg one.png" + chr(34), "  " + chr(34) + "x.jpg" + chr(34) + " "])},0,0',
    ]
    if rng.random() < 0.5:
        lines.append('Video,0,"intro.mp4"')
    lines.append("//Break Periods")
    for _ in range(rng.randint(0, 4)):
        start = rng.randint(0, 200000)
        lines.append(rng.choice([f"2,{start},{start + 5000}", f"Break, {start} , {start + 3000}", f"2,{start},x"]))
    lines += ['Sprite,Foreground,Centre,"sb/a.png",320,240', " F,0,1000,2000,0,1", "_M,0,0,100,0,0,1,1"]
    return lines


def _timing_points(rng):
    lines = ["[TimingPoints]"]
    time = rng.randint(-100, 2000)
    for _ in range(rng.randint(1, 30)):
        if rng.random() < 0.3:
            beat = f"-{rng.choice(['100', '50', '133.33333333'])}"
            uninherited = 0
        else:
            beat = _number(rng, 200, 600, 8)
            uninherited = 1
        shape = rng.random()
        if shape < 0.7:
            lines.append(f"{time},{beat},4,{rng.randint(0, 3)},{rng.randint(0, 3)},{rng.randint(5, 100)},{uninherited},{rng.choice([0, 1, 8])}")
        elif shape < 0.8:
            lines.append(f"{time},{beat}")
        elif shape < 0.9:
            lines.append(f" {time} , NaN ,3")
        else:
            lines.append(rng.choice([f"{time},,4", "x,1", f"{time},{beat},4,1,0,100,1,0,"]))
        time += rng.randint(0, 20000)
    return lines


def _colours(rng):
    lines = ["[Colours]"]
    for index in range(1, rng.randint(1, 9) + 1):
        lines.append(f"Combo{index} : {rng.randint(0, 255)},{rng.randint(0, 255)},{rng.randint(0, 255)}")
    lines += ["SliderBorder: 255,255,255", "Combo9 : 1,2,3", "Combo1 : 1,2"]
    return lines


def _point(rng):
    return f"{rng.randint(-50, 560)}:{rng.randint(-50, 430)}"


def _slider_path(rng, version):
    letter = rng.choice("BBBBLPC")
    head = letter + (str(rng.randint(1, 6)) if letter == "B" and version >= 128 and rng.random() < 0.3 else "")
    parts = [head]
    for _ in range(rng.randint(1, 6)):
        if version >= 128 and rng.random() < 0.15:
            parts.append(rng.choice("BL"))
        parts.append(_point(rng))
    return "|".join(parts)


def _hit_object(rng, time, version, index):
    x, y = rng.randint(0, 512), rng.randint(0, 384)
    if version >= 128 and rng.random() < 0.2:
        x = f"{rng.uniform(0, 512):.3f}"
    combo = rng.choice([0, 0, 0, 4, 4 + 16, 4 + 32 + 16])
    kind = rng.random()
    sample = rng.choice(["", ",0:0:0:0:", ",1:2:0:0:", ",1:2:0:0:clap.wav", ",0:0"])
    if kind < 0.5:
        return f"{x},{y},{time},{1 + combo},{rng.choice([0, 2, 8])}{sample}"
    if kind < 0.8:
        tail = rng.choice(
            ["", f",{rng.randint(-20, 400)}", f",{rng.uniform(1, 300):.4f},2|0,0:0|1:0",
             f",{rng.randint(10, 300)},2|0|2,0:0|1:0|0:0,1:2:0:0:"]
        )
        return f"{x},{y},{time},{2 + combo},0,{_slider_path(rng, version)},{rng.randint(1, 3)}{tail}"
    if kind < 0.88:
        return f"256,192,{time},{8 + (combo & 4)},0,{time + rng.randint(-100, 3000)}{sample}"
    if kind < 0.94:
        return f"{x},192,{time},128,0,{time + rng.randint(0, 800)}:0:0:0:0:"
    return rng.choice(
        [f" {x} , {y} ,{time},1,0", f"{x},{y},{time},0,0", f"{x},{y},{time},1", "//comment", "   ",
         f"{x},{y},{time},2,0,X|1:1,1,100", f"{x},{y},{time},1,0,1", f"{x}\xff,{y},{time},1,0"]
    )


def _hit_objects(rng, version, count):
    lines = ["[HitObjects]"]
    time = rng.randint(0, 3000)
    for index in range(count):
        lines.append(_hit_object(rng, time, version, index))
        time += rng.randint(0, 400)
    return lines


def generate(seed, hit_objects=200):
    """The bytes of one map; the same seed always gives the same bytes."""
    rng = random.Random(seed)
    version = rng.choice([14, 14, 14, 3, 128])
    lines = [f"osu file format v{version}", ""]
    sections = [
        _general(rng),
        _editor(rng),
        _metadata(rng, seed),
        _difficulty(rng),
        _events(rng),
        _timing_points(rng),
        _colours(rng),
        _hit_objects(rng, version, hit_objects),
    ]
    for section in sections:
        lines += section + [""]
    newline = rng.choice(["\r\n", "\r\n", "\n", "\r"])
    text = newline.join(lines)
    if rng.random() < 0.3:
        text = "\ufeff" + text
    return text.encode("utf-8", "surrogateescape").replace("\xff".encode(), b"\xff")
