// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// MIDI time code (0x01), by sub-ID #2 (byte 3), 0x00..0x02.
inline constexpr const char* time_code_kinds[] = {
    "",          // 0x00
    "(full message)", // 0x01
    "(user bits)",    // 0x02
};
static_assert(std::size(time_code_kinds) == 3);

} // namespace smfscan
