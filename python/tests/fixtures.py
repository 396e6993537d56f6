"""Small documents shared by the tests."""

SMALL_MAP = (
    b"osu file format v14\r\n"
    b"[Metadata]\r\nTitle:Caf\xc3\xa9 \xff\r\nVersion:Hard\r\n"
    b"[Difficulty]\r\nCircleSize:4\r\nOverallDifficulty:7\r\n"
    b"[Events]\r\n0,0,\"bg.jpg\",0,0\r\n2,1000,5000\r\n"
    b"[TimingPoints]\r\n0,500,4,2,0,60,1,0\r\n"
    b"[Colours]\r\nCombo1 : 255,128,0\r\n"
    b"[HitObjects]\r\n"
    b"256,192,1000,5,0,1:2:0:0:\r\n"
    b"100,100,1500,2,0,B|200:100|300:50,2,140,2|0|2,0:0|1:0|0:0,1:2:0:0:\r\n"
    b"256,192,2000,12,0,3000\r\n"
)

SEGMENTED_SLIDERS = (
    b"osu file format v128\n[HitObjects]\n"
    b"0,0,100,2,0,B3|0:0|100:0|L|200:0|300:0,1,100\n"
    b"0,0,200,2,0,L|5:5,1,10\n"
    b"0,0,300,2,0,B2|0:0|100:0,1,100\n"
)

# The map as played: sliders of every curve type (a P on one line falls back
# to a Bezier curve, a B with a corner, segments of format 128), repeats with
# ticks under a faster velocity, a spinner and a hold note, combos with colour
# skips; and the same objects in a map with no timing and no colours.
PLAYED_OBJECTS = (
    b"[HitObjects]\n"
    b"64,64,1000,5,0\n"
    b"100,100,1500,2,0,L|200:100,1,100\n"
    b"100,200,2500,38,0,P|150:250|200:200,3,150\n"
    b"50,50,3500,2,0,P|100:100|150:150,1,80\n"
    b"300,300,4000,2,0,B|350:250|350:250|400:300|450:250,2,200\n"
    b"200,200,5500,2,0,C|250:150|300:200|350:150,1,120\n"
    b"256,192,6000,12,0,7000\n"
    b"128,192,7500,128,0,8000:0:0:0:0:\n"
    b"64,64,8200,53,0\n"
    b"0,0,9000,2,0,B3|0:0|100:0|L|200:0|300:0,1,0\n"
)
PLAYED_MAP = (
    b"osu file format v128\n[Difficulty]\nSliderMultiplier:1.8\nSliderTickRate:2\n"
    b"[TimingPoints]\n0,500,4,2,0,60,1,0\n2400,-50,4,2,0,60,0,0\n5000,400,3,2,0,60,1,0\n"
    b"[Colours]\nCombo1 : 255,0,0\nCombo2 : 0,255,0\nCombo3 : 0,0,255\n"
) + PLAYED_OBJECTS
PLAYED_UNTIMED_MAP = b"osu file format v128\n" + PLAYED_OBJECTS
