// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// MIDI tuning (0x08), 0x00..0x02.
inline constexpr const char* tuning_kinds[] = {
    "",      // 0x00
    "(dump req)", // 0x01
    "(dump)",     // 0x02
};
static_assert(std::size(tuning_kinds) == 3);

} // namespace smfscan
