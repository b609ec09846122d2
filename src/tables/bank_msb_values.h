// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 0, bank select MSB: the bank numbers of the MU80 (and the GS
// CM-64 and MT-32 maps on 126 and 127).
inline constexpr ValueName bank_msb_values[] = {
    {0, " mu80 normal"}, // 0x00
    {64, " mu80 sfx"}, // 0x40
    {126, " mu80 dramm or gs:cm-64"}, // 0x7E
    {127, " mu80 dramm or gs:mt-32"}, // 0x7F
};
static_assert(sizeof bank_msb_values / sizeof bank_msb_values[0] == 4);

} // namespace smfscan
