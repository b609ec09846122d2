// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// MIDI time code cueing (0x04): the set-up kinds, 0x00..0x0F.
inline constexpr const char* cueing_kinds[] = {
    ":special",                           // 0x00
    ":panch in point",                    // 0x01
    ":panch out point",                   // 0x02
    ":delete panch in point",             // 0x03
    ":delete panch out point",            // 0x04
    ":event start point",                 // 0x05
    ":event stop point",                  // 0x06
    ":event start with additional info",  // 0x07
    ":event stop with additional info",   // 0x08
    ":delete event start point",          // 0x09
    ":delete event stop point",           // 0x0A
    ":cue point",                         // 0x0B
    ":cue point with additional info",    // 0x0C
    ":delete cue point",                  // 0x0D
    ":event name",                        // 0x0E
    ":event name in additional info",     // 0x0F
};
static_assert(std::size(cueing_kinds) == 0x10);

} // namespace smfscan
