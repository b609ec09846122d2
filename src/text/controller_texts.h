// The text of every controller number 0..127 on the control change line,
// built from the controller tables at compile time: controllers 32 to 63 are
// the LSBs of 0 to 31 and print their texts, so the table of names holds
// those once.
#pragma once

#include <array>
#include <cstddef>

#include "tables/controller_names.h"

namespace smfscan {

inline constexpr auto controller_texts = [] {
    std::array<const char*, 128> t{};
    for (std::size_t c = 0; c < 32; ++c) t[c] = t[c + 32] = msb_controller_names[c];
    for (std::size_t c = 64; c < 128; ++c) t[c] = upper_controller_names[c - 64];
    return t;
}();

} // namespace smfscan
