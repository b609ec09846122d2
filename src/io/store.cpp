#include "io/store.h"

namespace smfscan {

char* store::dec_wide(char* p, std::int32_t value)
{
    const DecimalText d(value);
    std::memcpy(p, d.start, d.size());
    return p + d.size();
}

char* store::time_field_wide(char* p, std::uint32_t first, char sep1, std::uint32_t second, char sep2,
                             std::uint32_t third)
{
    // Formed backwards from the end of a scratch text of blanks: the third
    // number with at least three digits, the second with at least two, the
    // first as it is. A text of up to 11 characters is then the last 11 of
    // the scratch, copied at a fixed size.
    char t[time_field_size - 1];
    std::memset(t, ' ', sizeof t);
    char* const end = t + sizeof t;
    char* s = decimal_digits(end, third);
    while (end - s < 3) *--s = '0';
    *--s = sep2;
    char* const second_end = s;
    s = decimal_digits(s, second);
    if (second_end - s < 2) *--s = '0';
    *--s = sep1;
    s = decimal_digits(s, first);
    const auto n = static_cast<std::size_t>(end - s);
    if (n <= 11) {
        std::memcpy(p, end - 11, 11);
        p[11] = ' ';
        return p + 12;
    }
    std::memcpy(p, s, n);
    p[n] = ' ';
    return p + n + 1;
}

char* store::dec9_wide(char* p, std::int32_t value)
{
    const DecimalText d(value);
    std::size_t pad = d.size() < 9 ? 9 - d.size() : 0;
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, d.start, d.size());
    return p + pad + d.size();
}

} // namespace smfscan
