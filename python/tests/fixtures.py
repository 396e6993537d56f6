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
