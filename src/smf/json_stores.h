// Stores of the JSON views that write a record at a time into the Writer's
// lent room (the records /j, the notes /n): numbers, and the bar:beat:tick of
// a time as the /b column writes it.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/facts.h"
#include "io/digits.h"
#include "io/store.h"

namespace smfscan::json_stores {

// "%u" and "%d" of the records' numbers: below 256 from the table of their
// digits, the stores copying a few bytes beyond the number, into the room
// every store here has.
inline char* u64(char* p, std::uint64_t v)
{
    if (v < 256) [[likely]] {
        const char* e = &small_decimals[4 * v];
        std::memcpy(p, e, 4);
        return p + e[3];
    }
    const int n = count_digits(v);
    decimal_digits64(p + n, v);
    return p + n;
}
inline char* i64(char* p, std::int64_t v)
{
    if (v < 0) {
        *p++ = '-';
        return u64(p, 0 - static_cast<std::uint64_t>(v));
    }
    return u64(p, static_cast<std::uint64_t>(v));
}
inline char* number_or_null(char* p, bool has, std::int64_t value)
{
    return has ? i64(p, value) : store::text(p, "null");
}

// "%u:%02u:%03u" of a bar, beat and tick, as the bar:beat:tick column
// writes it without its blanks.
inline char* bar_text(char* p, const EventTimes& t)
{
    char field[store::time_field_size + store::overrun];
    char* const end = store::time_field(field, t.bar, ':', static_cast<std::uint32_t>(t.beat), ':',
                                        static_cast<std::uint32_t>(t.tick));
    const char* from = field;
    while (*from == ' ') ++from;
    const auto n = static_cast<std::size_t>(end - 1 - from); // without the blank behind it
    std::memcpy(p, from, n);
    return p + n;
}

} // namespace smfscan::json_stores
