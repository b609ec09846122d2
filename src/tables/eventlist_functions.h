// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts are code-page-932 bytes, printed whole; an empty row ("") prints nothing.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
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
