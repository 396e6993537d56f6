// Where the engine's records keep their fields, by byte offset, as
// include/zarn.h lays them out. The WebAssembly build has 4-byte pointers,
// but each is followed by a 64-bit word (a span's length, an array's count
// word) and so sits in an 8-byte slot: the offsets are those of a 64-bit
// build, which src/engine/record_layout.cpp checks on every target. A
// pointer is read from the low four bytes of its slot.

export const RESULT_SIZE = 560;
export const OPTIONS_SIZE = 12;

// Field kinds: u8, i32, u32, i64, f32, f64, flag (a byte read as a boolean),
// letter (a byte read as a one-letter string) and text (a span).

// The settings of zarn_result: [name, offset, kind].
export const SETTINGS = [
  ['formatVersion', 0, 'i32'],
  ['audioFilename', 8, 'text'],
  ['audioLeadIn', 24, 'i32'],
  ['previewTime', 28, 'i32'],
  ['countdown', 32, 'i32'],
  ['sampleSet', 36, 'i32'],
  ['sampleVolume', 40, 'i32'],
  ['stackLeniency', 48, 'f64'],
  ['mode', 56, 'i32'],
  ['letterboxInBreaks', 60, 'flag'],
  ['widescreenStoryboard', 61, 'flag'],
  ['epilepsyWarning', 62, 'flag'],
  ['specialStyle', 63, 'flag'],
  ['useSkinSprites', 64, 'flag'],
  ['samplesMatchPlaybackRate', 65, 'flag'],
  ['countdownOffset', 68, 'i32'],
  ['overlayPosition', 72, 'text'],
  ['skinPreference', 88, 'text'],
  ['bookmarks', 104, 'text'],
  ['distanceSpacing', 120, 'f64'],
  ['beatDivisor', 128, 'i32'],
  ['gridSize', 132, 'i32'],
  ['timelineZoom', 136, 'f64'],
  ['title', 144, 'text'],
  ['titleUnicode', 160, 'text'],
  ['artist', 176, 'text'],
  ['artistUnicode', 192, 'text'],
  ['creator', 208, 'text'],
  ['version', 224, 'text'],
  ['source', 240, 'text'],
  ['tags', 256, 'text'],
  ['beatmapId', 272, 'i64'],
  ['beatmapSetId', 280, 'i64'],
  ['hpDrainRate', 288, 'f64'],
  ['circleSize', 296, 'f64'],
  ['overallDifficulty', 304, 'f64'],
  ['approachRate', 312, 'f64'],
  ['sliderMultiplier', 320, 'f64'],
  ['sliderTickRate', 328, 'f64'],
  ['backgroundFile', 336, 'text'],
  ['videoFile', 352, 'text'],
];

export const COUNTERS = [
  ['fastHitObjects', 544, 'u32'],
  ['slowHitObjects', 548, 'u32'],
  ['droppedRecords', 552, 'u32'],
  ['ignoredEventLines', 556, 'u32'],
];

// The element records: size in bytes and fields. A kind without fields
// (comboColours, velocityPresets) holds one number per element.
export const RECORDS = {
  breaks: {
    size: 16,
    fields: [['startTime', 0, 'f64'], ['endTime', 8, 'f64']],
  },
  comboColours: { size: 4, number: 'u32' },
  timingPoints: {
    size: 40,
    fields: [
      ['time', 0, 'f64'], ['beatLength', 8, 'f64'], ['meter', 16, 'i32'], ['sampleSet', 20, 'i32'],
      ['sampleIndex', 24, 'i32'], ['volume', 28, 'i32'], ['uninherited', 32, 'flag'], ['effects', 36, 'i32'],
    ],
  },
  hitObjects: {
    size: 56,
    fields: [
      ['x', 0, 'f32'], ['y', 4, 'f32'], ['type', 8, 'i32'], ['hitSound', 12, 'i32'], ['time', 16, 'f64'],
      ['endTime', 24, 'f64'], ['sliderIndex', 32, 'i32'], ['newCombo', 36, 'flag'], ['comboSkip', 37, 'u8'],
      ['hitSample', 40, 'text'],
    ],
  },
  sliders: {
    size: 64,
    fields: [
      ['firstPoint', 0, 'i32'], ['pointCount', 4, 'i32'], ['firstSegment', 8, 'i32'], ['segmentCount', 12, 'i32'],
      ['slides', 16, 'i32'], ['curveType', 20, 'letter'], ['length', 24, 'f64'], ['edgeSounds', 32, 'text'],
      ['edgeSets', 48, 'text'],
    ],
  },
  curveSegments: {
    size: 20,
    fields: [
      ['curveType', 0, 'letter'], ['degree', 4, 'u32'], ['hasDegree', 8, 'flag'], ['firstPoint', 12, 'i32'],
      ['pointCount', 16, 'i32'],
    ],
  },
  curvePoints: { size: 8, fields: [['x', 0, 'f32'], ['y', 4, 'f32']] },
  velocityPresets: { size: 8, number: 'f64' },
};

// The caller arrays of zarn_result: the storage pointer's offset (the count
// word follows 8 bytes later).
export const ARRAY_POINTERS = {
  breaks: 368,
  comboColours: 384,
  timingPoints: 400,
  hitObjects: 416,
  sliders: 432,
  curveSegments: 448,
  curvePoints: 464,
  velocityPresets: 480,
};
