// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts are code-page-932 bytes, printed whole; an empty row ("") prints nothing.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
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
