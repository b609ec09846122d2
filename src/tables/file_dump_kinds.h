// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// File dump (0x07), 0x00..0x03; its handshakes follow in their own table.
inline constexpr const char* file_dump_kinds[] = {
    "",     // 0x00
    "(header)",  // 0x01
    "(packet)",  // 0x02
    "(request)", // 0x03
};
static_assert(std::size(file_dump_kinds) == 4);

} // namespace smfscan
