// The hashes and layouts the key tables were designed with; a changed name
// or hash function stops the build here.
#include "engine/key_tables.h"

namespace zarn {

// Seventeen values, as many as zarn_general_keys has entries; the lists below hold five, ten and
// five, matching the editor, metadata and difficulty arrays.
static_assert(zarn_table_hashes_are(zarn_general_table,
                                    {0x360e315c, 0x3dd87518, 0x99979bc6, 0xd01cd983, 0x634410c0, 0x8138f07d,
                                     0x8d3b2e51, 0xd172df5e, 0xd826fe46, 0x534e7732, 0xf3b60631, 0x2ca4fe29,
                                     0x56b374bc, 0x4714e095, 0xa9368b8d, 0xa6f85a50, 0x52f9f7f5}));
static_assert(zarn_table_hashes_are(zarn_editor_table, {0xe5a0f27e, 0x73949f1f, 0x330f965d, 0xcf357a20, 0xd02e78b5}));
static_assert(zarn_table_hashes_are(zarn_metadata_table, {0x86a29af4, 0x24d471a9, 0xbea87149, 0x9476d7fe, 0xffc5feb7,
                                                          0x5dcdd537, 0x61e2a3f8, 0x76bda0c0, 0x65fd397a, 0xc9a0b864}));
static_assert(zarn_table_hashes_are(zarn_difficulty_table,
                                    {0xbe1c456b, 0x66cfdcb8, 0x114fd82f, 0x03d60e23, 0x541a6623}));

// Each longest_name equals the byte length of its table's longest key: SamplesMatchPlaybackRate is
// 24, DistanceSpacing 15, ArtistUnicode 13 and OverallDifficulty 17. The bucket counts are pinned
// alongside them.
static_assert(zarn_general_table.bucket_count == 64 && zarn_general_table.longest_name == 24);
static_assert(zarn_editor_table.bucket_count == 16 && zarn_editor_table.longest_name == 15);
static_assert(zarn_metadata_table.bucket_count == 32 && zarn_metadata_table.longest_name == 13);
static_assert(zarn_difficulty_table.bucket_count == 16 && zarn_difficulty_table.longest_name == 17);

}  // namespace zarn
