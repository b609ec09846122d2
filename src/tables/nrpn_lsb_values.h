// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 98, NRPN LSB: the GS/XG part parameters (with NRPN MSB 1).
inline constexpr ValueName nrpn_lsb_values[] = {
    {8, " vibrate rate(gs,xg)"}, // 0x08
    {9, " vibrate depth(gs,xg)"}, // 0x09
    {10, " vibrate delay(gs,xg)"}, // 0x0A
    {32, " tvf cutoff frequency(gs,xg)"}, // 0x20
    {33, " tvf resonance(gs,xg)"}, // 0x21
    {99, " tvf tva attack time(gs,xg)"}, // 0x63
    {100, " tvf tva decay time(gs,xg)"}, // 0x64
    {102, " tvf tva release time(gs,xg)"}, // 0x66
};
static_assert(sizeof nrpn_lsb_values / sizeof nrpn_lsb_values[0] == 8);

} // namespace smfscan
