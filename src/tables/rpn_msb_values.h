// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 101, RPN MSB.
inline constexpr ValueName rpn_msb_values[] = {
    {0, " gm edit"}, // 0x00
    {127, " RPN null"}, // 0x7F
};
static_assert(sizeof rpn_msb_values / sizeof rpn_msb_values[0] == 2);

} // namespace smfscan
