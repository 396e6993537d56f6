#include "base/name_tables.h"

namespace zarn {

// The hashes the tables were designed with; a changed name or hash function
// stops the build here.
static_assert(zarn_table_hashes_are(zarn_section_table, {0x74c1f7bd, 0xb4fbf582, 0x6e830b06, 0x7d5aeb16, 0xf74d3d86,
                                                         0xea698d6a, 0xcc4b2f8e, 0x9c97d76c}));
static_assert(zarn_table_hashes_are(zarn_sample_set_table, {0x304ff7fb, 0x58de2772, 0x7477a3d5, 0x294f320d}));
static_assert(zarn_table_hashes_are(zarn_countdown_table, {0x304ff7fb, 0x58de2772, 0xf1f3240f, 0x9b7c9aa3}));
static_assert(zarn_section_table.bucket_count == 16 && zarn_section_table.longest_name == 14);
static_assert(zarn_sample_set_table.bucket_count == 8 && zarn_sample_set_table.longest_name == 6);
static_assert(zarn_countdown_table.bucket_count == 8 && zarn_countdown_table.longest_name == 11);

zarn_section_id zarn_lookup_section(const uint8_t* name, size_t length) {
    const zarn_name_entry* entry = zarn_table_find(zarn_section_table, name, length);
    return entry == nullptr ? zarn_section_unrecognised : static_cast<zarn_section_id>(entry->value);
}

}  // namespace zarn
