/*
 * Carries the listing from the Writer's buffer to an Output and turns numbers into text. Output
 * gathers in the buffer until drain empties it, and FdOutput loops until the descriptor has taken
 * every byte or an exception ends the attempt.
 */
#include "driver/writer.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace smfscan {

void FdOutput::write(const char* data, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd_, data, n);
        if (done < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            if (errno == EPIPE) throw PipeClosed{};
            throw WriteFailure{};
        }
        // One call may take only part of the bytes; the rest goes round again.
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void Writer::drain()
{
    std::size_t n = len_;
    len_ = 0; // a throwing Output must not see these bytes twice
    out_.write(buf_, n);
}

void Writer::put_bytes_slow(const void* data, std::size_t n)
{
    // Earlier bytes must leave first to keep the listing in order; a piece of 65536 bytes or more
    // then bypasses the buffer.
    flush();
    if (n >= sizeof buf_) {
        out_.write(static_cast<const char*>(data), n);
        return;
    }
    std::memcpy(buf_, data, n);
    len_ = n;
}

namespace {

// Pads the digits in [first, last) with blanks on the left to `width`.
void emit_padded(char* dst, std::size_t& len, const char* first, const char* last, int width)
{
    auto digits = static_cast<int>(last - first);
    char* p = dst + len;
    // For -42 at width 5, three characters get two blanks; a longer number is never cut.
    for (int i = digits; i < width; ++i) *p++ = ' ';
    std::memcpy(p, first, static_cast<std::size_t>(digits));
    len = static_cast<std::size_t>(p + digits - dst);
}

} // namespace

void Writer::put_dec(std::int32_t value, int width)
{
    char tmp[16];
    char* end = tmp + sizeof tmp;
    char* p = end;
    // Negating in unsigned arithmetic keeps INT32_MIN defined.
    std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Runs once even for 0, so zero prints one digit.
    do {
        *--p = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (value < 0) *--p = '-';
    // 16 covers the longest number, the 11 characters of -2147483648, at any smaller width.
    std::size_t need = static_cast<std::size_t>(width > 16 ? width : 16);
    char* dst = reserve(need) - len_;
    emit_padded(dst, len_, p, end, width);
}

void Writer::put_hex(std::uint32_t value, int width)
{
    static constexpr char digits[] = "0123456789abcdef";
    char tmp[8];
    char* end = tmp + sizeof tmp;
    char* p = end;
    do {
        *--p = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::size_t need = static_cast<std::size_t>(width > 16 ? width : 16);
    char* dst = reserve(need) - len_;
    emit_padded(dst, len_, p, end, width);
}

void Writer::put_fixed(double value)
{
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, "%f", value);
    if (n > 0) put_bytes(tmp, static_cast<std::size_t>(n) < sizeof tmp ? static_cast<std::size_t>(n) : sizeof tmp - 1);
}

} // namespace smfscan
