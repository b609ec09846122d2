// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts are code-page-932 bytes, printed whole; an empty row ("") prints nothing.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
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
