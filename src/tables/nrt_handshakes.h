// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// The handshakes that close the dump protocols, 0x7B..0x7F.
inline constexpr int handshake_first = 0x7B;
inline constexpr const char* nrt_handshakes[] = {
    "EOF",    // 0x7B
    "wait",   // 0x7C
    "cancel", // 0x7D
    "NAK",    // 0x7E
    "ACK",    // 0x7F
};
static_assert(std::size(nrt_handshakes) == 5);

} // namespace smfscan
