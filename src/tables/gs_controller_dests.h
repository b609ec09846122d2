// Roland GS and MT-32 family system exclusive texts, by address byte.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// GS controller destinations, address 40 yy xx for any yy of 0x20 and above,
// by the high four bits of xx: one row per block of sixteen addresses.
inline constexpr const char* gs_controller_dests[] = {
    "mod ",  // 0x00
    "bend ", // 0x01
    "caf ",  // 0x02
    "paf ",  // 0x03
    "cc1 ",  // 0x04
    "cc2 ",  // 0x05
};
static_assert(sizeof gs_controller_dests / sizeof gs_controller_dests[0] == 0x06);

} // namespace smfscan
