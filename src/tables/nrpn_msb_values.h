// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 99, NRPN MSB: GS edit, and the XG/GS drum-instrument parameters
// (27, 0x1B, has none).
inline constexpr ValueName nrpn_msb_values[] = {
    {1, " gs edit"}, // 0x01
    {20, " drums cutoff frequency(xg)"}, // 0x14
    {21, " drums rezonance(xg)"}, // 0x15
    {22, " drums EG attack(xg)"}, // 0x16
    {23, " drums EG dekay(xg)"}, // 0x17
    {24, " drums pitch(gs,xg)"}, // 0x18
    {25, " drums pitch fine(xg)"}, // 0x19
    {26, " drums tva(gs,xg)"}, // 0x1A
    {28, " drums pan(gs,xg)"}, // 0x1C
    {29, " drums reverb send level(gs,xg)"}, // 0x1D
    {30, " drums chorus send level(xg)"}, // 0x1E
    {31, " drums variation send level(xg)"}, // 0x1F
};
static_assert(sizeof nrpn_msb_values / sizeof nrpn_msb_values[0] == 12);

} // namespace smfscan
