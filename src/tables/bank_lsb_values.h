// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 32, bank select LSB: the SC-88 tone maps.
inline constexpr ValueName bank_lsb_values[] = {
    {0, " sc88 default"}, // 0x00
    {1, " sc88 55-map"}, // 0x01
    {2, " sc88 88-map"}, // 0x02
};
static_assert(sizeof bank_lsb_values / sizeof bank_lsb_values[0] == 3);

} // namespace smfscan
