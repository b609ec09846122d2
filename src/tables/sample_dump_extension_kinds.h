// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// Sample dump extension (0x05), 0x00..0x02.
inline constexpr const char* sample_dump_extension_kinds[] = {
    "",               // 0x00
    ":multi loop point",   // 0x01
    ":loop point request", // 0x02
};
static_assert(std::size(sample_dump_extension_kinds) == 3);

} // namespace smfscan
