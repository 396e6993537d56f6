#include "base/name_tables.h"

namespace zarn {

// The hashes the tables were designed with; a changed name or hash function
// stops the build here.
static_assert(zarn_table_hashes_are(zarn_section_table, {0x74c1f7bd, 0xb4fbf582, 0x6e830b06, 0x7d5aeb16, 0xf74d3d86,
                                                         0xea698d6a, 0xcc4b2f8e, 0x9c97d76c}));
static_assert(zarn_section_table.bucket_count == 16 && zarn_section_table.longest_name == 14);

zarn_section_id zarn_lookup_section(size_t length, const uint8_t* name) {
    const zarn_name_entry* entry = zarn_table_find(zarn_section_table, length, name);
    return entry == nullptr ? zarn_section_unrecognised : static_cast<zarn_section_id>(entry->value);
}

}  // namespace zarn
