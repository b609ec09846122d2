#include "io/writer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace smfscan {

FdOutput FdOutput::standard_output()
{
#ifdef SIGPIPE
    // A reader that closes the pipe early (smfscan song.mid | head) then
    // makes the next write fail with EPIPE instead of killing the process:
    // the run ends quietly with status 1 whatever the caller left the signal
    // set to, as it does where there is no such signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return FdOutput(STDOUT_FILENO);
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
    auto n = static_cast<std::size_t>(pos_ - buf_);
    pos_ = buf_; // a throwing Output must not see these bytes twice
    out_.write(buf_, n);
}

void Writer::put_bytes_slow(const void* data, std::size_t n)
{
    flush();
    if (n >= sizeof buf_) {
        out_.write(static_cast<const char*>(data), n);
        return;
    }
    std::memcpy(buf_, data, n);
    pos_ = buf_ + n;
}

void Writer::put_file_text(const std::uint8_t* text, std::size_t n, bool cut_by_end)
{
    if (encoder_ != nullptr) {
        encoder_->file_text(*this, text, n, cut_by_end);
        return;
    }
    put_bytes(text, n);
    if (cut_by_end) put_char('\xff');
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
