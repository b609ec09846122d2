#include "io/input.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace smfscan {

namespace {
constexpr std::size_t block_size = 1 << 16;
}

bool Input::open(const char* path)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    fd_ = fd;
    buf_ = std::make_unique_for_overwrite<std::uint8_t[]>(block_size);
    cur_ = end_ = buf_.get();
    at_end_ = false;
    return true;
}

Input::~Input()
{
    close();
}

bool Input::close()
{
    bool ok = true;
    if (fd_ >= 0) {
        ok = ::close(fd_) == 0;
        fd_ = -1;
    }
    buf_.reset();
    cur_ = end_ = nullptr;
    at_end_ = true;
    return ok;
}

int Input::refill()
{
    if (at_end_ || fd_ < 0) {
        at_end_ = true;
        return end_of_input;
    }
    ssize_t n;
    do {
        n = ::read(fd_, buf_.get(), block_size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) { // a read error counts as end of input
        at_end_ = true;
        return end_of_input;
    }
    cur_ = buf_.get() + 1;
    end_ = buf_.get() + n;
    return buf_[0];
}

} // namespace smfscan
