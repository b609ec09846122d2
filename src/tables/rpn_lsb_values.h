// Named values of one controller, found by value.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/value_name.h"

namespace smfscan {

// Controller 100, RPN LSB: the General MIDI registered parameters.
inline constexpr ValueName rpn_lsb_values[] = {
    {0, " pitch_bend_sencitivity(gm)"}, // 0x00
    {1, " fine_tuning(gm)"}, // 0x01
    {2, " course_tuning(gm)"}, // 0x02
    {127, " RPN null"}, // 0x7F
};
static_assert(sizeof rpn_lsb_values / sizeof rpn_lsb_values[0] == 4);

} // namespace smfscan
