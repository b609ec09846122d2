// The one way a decoder prints from a text table.
#pragma once

#include <cstddef>

#include "io/writer.h"

namespace smfscan {

// Prints the row of `table` for `value`, counting rows from `first`. A value
// outside the table (an absent body byte, -1, included) prints nothing, and
// so does an empty row (""): tables mark the values without a text that way.
template <std::size_t N>
void put_row(Writer& w, const char* const (&table)[N], int value, int first = 0)
{
    int row = value - first;
    if (row >= 0 && row < static_cast<int>(N)) w.put_text(table[row]);
}

} // namespace smfscan
