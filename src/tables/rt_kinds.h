// Universal system exclusive texts (IDs 7E and 7F), indexed by the byte they
// name, counted from the table's first value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <iterator>

namespace smfscan {

// By sub-ID #1 (byte 2), 0x00..0x08. Master volume and balance (0x04 with
// sub-ID #2 0x01 or 0x02) are tried before this row.
inline constexpr const char* rt_kinds[] = {
    "",                          // 0x00
    "MIDI time code",                 // 0x01
    "MIDI show control",              // 0x02
    "notation information",           // 0x03
    "MIDI device control",            // 0x04
    "",                          // 0x05
    "MIDI machine control(command)",  // 0x06
    "MIDI machine control(response)", // 0x07
    "MIDI tuning(retune)",            // 0x08
};
static_assert(std::size(rt_kinds) == 0x09);

} // namespace smfscan
