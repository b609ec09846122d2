// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// File dump handshakes, 0x7B..0x7F (from handshake_first).
inline constexpr const char* file_dump_handshakes[] = {
    "(eof)",    // 0x7B
    "(wait)",   // 0x7C
    "(cancel)", // 0x7D
    "(nak)",    // 0x7E
    "(ack)",    // 0x7F
};
static_assert(std::size(file_dump_handshakes) == 5);

} // namespace smfscan
