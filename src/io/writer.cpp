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
    for (int i = 0; i < n; ++i) put_char(' ');
}

void Writer::put_fixed(double value)
{
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, "%f", value);
    if (n > 0) put_bytes(tmp, static_cast<std::size_t>(n) < sizeof tmp ? static_cast<std::size_t>(n) : sizeof tmp - 1);
}

} // namespace smfscan
