// Named values of one controller, found by value.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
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
