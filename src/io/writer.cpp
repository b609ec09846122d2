#include "io/writer.h"

#include <algorithm>
#include <cstdio>

#include "io/system.h"

namespace smfscan {

FileOutput FileOutput::for_listing(std::intptr_t file)
{
    FileOutput out(file);
    out.write_size_ = sys::listing_write_size(file, file_write_size, pipe_capacity);
    return out;
}

void FileOutput::write(const char* data, std::size_t n)
{
    while (n > 0) {
        std::size_t done = sys::write_some(file_, data, n);
        data += done;
        n -= done;
    }
}

void CrLfOutput::write(const char* data, std::size_t n)
{
    const char* const end = data + n;
    char* const buf_end = buf_ + sizeof buf_;
    char* p = buf_;
    while (data != end) {
        if (buf_end - p < 2) { // no room left for a CR LF pair
            out_.write(buf_, static_cast<std::size_t>(p - buf_));
            p = buf_;
        }
        // One byte of room stays free, so an LF found in the piece fits as two.
        std::size_t take = std::min(static_cast<std::size_t>(buf_end - p) - 1, static_cast<std::size_t>(end - data));
        const void* lf = std::memchr(data, '\n', take);
        std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : take;
        std::memcpy(p, data, run);
        p += run;
        data += run;
        if (lf) {
            *p++ = '\r';
            *p++ = '\n';
            ++data;
        }
    }
    if (p != buf_) out_.write(buf_, static_cast<std::size_t>(p - buf_));
}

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

void Writer::put_blanks(int n)
{
    for (; n > max_pad; n -= max_pad) put_bytes("                ", max_pad);
    put_bytes("                ", static_cast<std::size_t>(n));
}

char* store::dec_wide(char* p, std::int32_t value)
{
    const detail::DecimalText d(value);
    std::memcpy(p, d.start, d.size());
    return p + d.size();
}

char* store::dec9_wide(char* p, std::int32_t value)
{
    const detail::DecimalText d(value);
    std::size_t pad = d.size() < 9 ? 9 - d.size() : 0;
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, d.start, d.size());
    return p + pad + d.size();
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
    char* s = detail::decimal_digits(end, third);
    while (end - s < 3) *--s = '0';
    *--s = sep2;
    char* const second_end = s;
    s = detail::decimal_digits(s, second);
    if (second_end - s < 2) *--s = '0';
    *--s = sep1;
    s = detail::decimal_digits(s, first);
    const auto n = static_cast<std::size_t>(end - s);
    if (n <= 11) [[likely]] {
        std::memcpy(p, end - 11, 11);
        p[11] = ' ';
        return p + 12;
    }
    std::memcpy(p, s, n);
    p[n] = ' ';
    return p + n + 1;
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
