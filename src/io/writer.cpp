#include "io/writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace smfscan {

void FdOutput::suit_destination()
{
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return;
    if (S_ISREG(st.st_mode)) {
        write_size_ = file_write_size;
    } else if (S_ISFIFO(st.st_mode)) {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
        // Only ever raised; a refusal (above the system's limit for this user)
        // leaves the pipe as it was.
        int capacity = ::fcntl(fd_, F_GETPIPE_SZ);
        if (capacity >= 0 && capacity < pipe_capacity) ::fcntl(fd_, F_SETPIPE_SZ, pipe_capacity);
#endif
    }
}

FdOutput FdOutput::standard_output()
{
    FdOutput out(STDOUT_FILENO);
    out.suit_destination();
    return out;
}

FdOutput FdOutput::standard_error()
{
    return FdOutput(STDERR_FILENO);
}

void FdOutput::write(const char* data, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd_, data, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) throw PipeClosed{};
            throw WriteFailure{};
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void Writer::drain()
{
    auto n = static_cast<std::size_t>(pos_ - buf_.get());
    pos_ = buf_.get(); // a throwing Output must not see these bytes twice
    out_.write(buf_.get(), n);
}

void Writer::put_bytes_slow(const void* data, std::size_t n)
{
    flush();
    if (n >= size_) {
        out_.write(static_cast<const char*>(data), n);
        return;
    }
    std::memcpy(buf_.get(), data, n);
    pos_ = buf_.get() + n;
}

void Writer::put_blanks(int n)
{
    for (; n > max_pad; n -= max_pad) put_bytes("                ", max_pad);
    put_bytes("                ", static_cast<std::size_t>(n));
}

namespace {

// The digits of a value, '-' in front if it is negative, ending at `end`;
// returns where they start.
char* format_dec(char* end, std::int32_t value)
{
    std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* q = end;
    do {
        *--q = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (value < 0) *--q = '-';
    return q;
}

} // namespace

char* store::dec(char* p, std::int32_t value)
{
    char digits[12];
    char* q = format_dec(digits + sizeof digits, value);
    auto n = static_cast<std::size_t>(digits + sizeof digits - q);
    std::memcpy(p, q, n);
    return p + n;
}

char* store::dec9_wide(char* p, std::int32_t value)
{
    char digits[12];
    char* end = digits + sizeof digits;
    char* q = format_dec(end, value);
    auto n = static_cast<std::size_t>(end - q);
    std::size_t pad = n < 9 ? 9 - n : 0;
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, q, n);
    return p + pad + n;
}

void Writer::put_fixed(double value)
{
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, "%f", value);
    if (n > 0) put_bytes(tmp, static_cast<std::size_t>(n) < sizeof tmp ? static_cast<std::size_t>(n) : sizeof tmp - 1);
}

} // namespace smfscan
