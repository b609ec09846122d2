// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// General information (0x06), 0x00..0x02.
inline constexpr const char* general_information_kinds[] = {
    "",             // 0x00
    ":identity request", // 0x01
    ":identity reply",   // 0x02
};
static_assert(std::size(general_information_kinds) == 3);

} // namespace smfscan
