#include "io/input.h"

#include "io/system.h"

namespace smfscan {

namespace {
constexpr std::size_t block_size = 1 << 16;
}

bool Input::open(const NativeChar* name)
{
    sys::File file = sys::open_for_reading(name);
    if (file == sys::no_file) return false;
    file_ = file;
    // Uninitialized, as make_unique_for_overwrite leaves it (missing from
    // emscripten's libc++ 14).
    buf_.reset(new std::uint8_t[block_size]);
    cur_ = end_ = limit_ = buf_.get();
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
    if (file_ != sys::no_file) {
        ok = sys::close(file_);
        file_ = sys::no_file;
    }
    buf_.reset();
    cur_ = end_ = limit_ = nullptr;
    at_end_ = true;
    return ok;
}

int Input::refill()
{
    if (at_end_ || file_ == sys::no_file) {
        at_end_ = true;
        return end_of_input;
    }
    std::ptrdiff_t n = sys::read(file_, buf_.get(), block_size);
    if (n <= 0) { // a read error counts as end of input
        at_end_ = true;
        return end_of_input;
    }
    cur_ = limit_ = buf_.get() + 1;
    end_ = buf_.get() + n;
    return buf_[0];
}

} // namespace smfscan
