// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// 0x00..0x08. General MIDI (0x09) has rules of its own and no row here.
inline constexpr const char* nrt_kinds[] = {
    "",                        // 0x00
    "sample dump header",      // 0x01
    "sample data packet",      // 0x02
    "sample dump request",     // 0x03
    "MIDI time code (Cueing)", // 0x04
    "sample dump extention",   // 0x05
    "general infomation",      // 0x06
    "file dump",               // 0x07
    "MIDI tuning",             // 0x08
};
static_assert(std::size(nrt_kinds) == 0x09);

} // namespace smfscan
