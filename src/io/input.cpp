#include "io/input.h"

#include "io/system.h"

namespace smfscan {

bool Input::open(const NativeChar* name)
{
    sys::File file = sys::open_for_reading(name);
    if (file == sys::no_file) return false;
    file_ = file;
    // Uninitialized, as make_unique_for_overwrite leaves it (missing from
    // emscripten's libc++ 14).
    buf_.reset(new std::uint8_t[block_size]);
    cur_ = end_ = limit_ = block_ = buf_.get();
    block_offset_ = 0;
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
    cur_ = end_ = limit_ = block_ = nullptr;
    block_offset_ = 0;
    at_end_ = true;
    return ok;
}

bool Input::next_bytes_are(const char* bytes, std::size_t n)
{
    not_lent();
    if (static_cast<std::size_t>(end_ - cur_) < n) read_ahead(n);
    limit_ = cur_;
    return static_cast<std::size_t>(end_ - cur_) >= n && std::memcmp(cur_, bytes, n) == 0;
}

// Brings at least n bytes after the cursor into the block, or all that are
// left: the unread bytes, and the one before the cursor, move to the block's
// start, and the file is read behind them (a pipe may hand over a few bytes at
// a time).
void Input::read_ahead(std::size_t n)
{
    if (at_end_ || file_ == sys::no_file) return;
    std::uint8_t* const block = buf_.get();
    const std::size_t before = cur_ > block ? 1 : 0;
    const auto unread = static_cast<std::size_t>(end_ - cur_);
    block_offset_ += static_cast<std::uint64_t>(cur_ - before - block);
    std::memmove(block, cur_ - before, before + unread);
    cur_ = block + before;
    std::size_t filled = before + unread;
    while (filled - before < n) {
        std::ptrdiff_t got = sys::read(file_, block + filled, block_size - filled);
        if (got <= 0) { // the end, or a read error, which counts as the end
            at_end_ = true;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    end_ = block + filled;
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
    // The block read before is used up: the new one follows it in the file.
    block_offset_ += static_cast<std::uint64_t>(end_ - block_);
    cur_ = limit_ = buf_.get() + 1;
    end_ = buf_.get() + n;
    return buf_[0];
}

} // namespace smfscan
