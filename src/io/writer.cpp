#include "io/writer.h"

#include <cstdio>

namespace smfscan {

void Writer::drain()
{
    auto n = static_cast<std::size_t>(pos_ - buf_.get());
    pos_ = buf_.get(); // a throwing Output must not see these bytes twice
    handed_ += n;
    out_.write(buf_.get(), n);
}

void Writer::put_bytes_slow(const void* data, std::size_t n)
{
    flush();
    if (n >= size_) {
        handed_ += n;
        out_.write(static_cast<const char*>(data), n);
        return;
    }
    std::memcpy(buf_.get(), data, n);
    pos_ = buf_.get() + n;
}

void Writer::put_file_text(const std::uint8_t* text, std::size_t n, bool cut_by_end)
{
    not_lent();
    if (encoder_ != nullptr) {
        encoder_->file_text(*this, text, n, cut_by_end);
        return;
    }
    put_bytes(text, n);
    if (cut_by_end) put_char('\xff');
}

namespace {

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 uint128;

// "%f" of infinity and of a value whose millionths fit 64 bits (every tempo's
// beats per minute, 3.58 to 60000000), exactly as printf rounds it: the binary value m * 2^e times 10^6 is formed in 128
// bits and rounded to the nearest integer, a tie to the even one. Returns
// the length, or 0 for a value it does not handle.
std::size_t format_fixed(char* out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63 != 0;
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        if (m != 0) return 0; // nan: printf spells it, with its sign
        const char* text = negative ? "-inf" : "inf";
        std::size_t n = negative ? 4 : 3;
        std::memcpy(out, text, n);
        return n; // a tempo of 0 gives inf
    }
    int e;
    if (biased == 0) {
        e = -1074; // subnormal
    } else {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (e > 0) return 0; // 2^53 and more: every integer digit would be needed
    // value * 10^6 = m * 10^6 / 2^shift, m < 2^53, so the product is below 2^73.
    const int shift = -e;
    std::uint64_t millionths; // value * 10^6, rounded
    if (shift > 74) {
        millionths = 0; // below half a millionth
    } else {
        uint128 n = static_cast<uint128>(m) * 1000000u;
        uint128 q = n >> shift;
        if (shift > 0) {
            uint128 rest = n & ((static_cast<uint128>(1) << shift) - 1);
            uint128 half = static_cast<uint128>(1) << (shift - 1);
            if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        }
        if (q >> 64 != 0) return 0; // 2^64 millionths (about 1.8e13) and more
        millionths = static_cast<std::uint64_t>(q);
    }
    // Integer part, then six decimals, formed from the right.
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = end;
    std::uint64_t fraction = millionths % 1000000;
    std::uint64_t whole = millionths / 1000000;
    for (int i = 0; i < 6; ++i) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = '-';
    auto n = static_cast<std::size_t>(end - p);
    std::memcpy(out, p, n);
    return n;
}
#else
std::size_t format_fixed(char*, double)
{
    return 0;
}
#endif

} // namespace

void Writer::put_fixed(double value)
{
    not_lent();
    char tmp[512];
    std::size_t n = format_fixed(tmp, value);
    if (n == 0) {
        // nan and values of about 1.8e13 and more, which no tempo gives:
        // printf itself. A finite double has at most 309 integer digits.
        int printed = std::snprintf(tmp, sizeof tmp, "%f", value);
        if (printed <= 0) return;
        n = static_cast<std::size_t>(printed) < sizeof tmp ? static_cast<std::size_t>(printed) : sizeof tmp - 1;
    }
    put_bytes(tmp, n);
}

} // namespace smfscan
