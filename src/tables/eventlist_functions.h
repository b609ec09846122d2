// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// MIDI time code cueing, by the low byte of the event number (byte 9),
// 0x00..0x05. In a "special" message the event number picks one of these
// event-list functions; the listing names it whatever the set-up kind. Every
// text starts with a tab.
inline constexpr const char* eventlist_functions[] = {
    "\t:timecode offset",   // 0x00
    "\t:enable eventlist",  // 0x01
    "\t:disable eventlist", // 0x02
    "\t:clear eventlist",   // 0x03
    "\t:system stop",       // 0x04
    "\t:event request",     // 0x05
};
static_assert(std::size(eventlist_functions) == 6);

} // namespace smfscan
