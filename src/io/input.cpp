#include "io/input.h"

#include <new>

#include "io/system.h"

namespace smfscan {

bool Input::open(const NativeChar* name)
{
    const bool standard = name == standard_input_name;
    sys::File file = standard ? sys::standard_input() : sys::open_for_reading(name);
    if (file == sys::no_file) return false;
    file_ = file;
    owns_file_ = !standard;
    standard_input_ = standard;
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
        if (owns_file_) ok = sys::close(file_);
        file_ = sys::no_file;
    }
    buf_.reset();
    held_.reset();
    start_ = nullptr;
    cur_ = end_ = limit_ = block_ = nullptr;
    block_offset_ = 0;
    at_end_ = true;
    return ok;
}

bool Input::prepare_to_read_twice()
{
    // Standard input is held even when it is a regular file: it is read from
    // where it stood, once, and a second Input of it (the records' reader of
    // its bytes) would share its position.
    if (in_memory() || (!standard_input_ && sys::is_regular_file(file_))) return true;
    // The bytes not yet taken, then the rest of the file, in a buffer that
    // doubles as it fills.
    std::size_t size = static_cast<std::size_t>(end_ - cur_);
    std::size_t capacity = block_size;
    std::unique_ptr<std::uint8_t[]> held;
    try {
        held.reset(new std::uint8_t[capacity]);
        std::memcpy(held.get(), cur_, size);
        for (;;) {
            if (size == capacity) {
                if (capacity > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
                std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[2 * capacity]);
                std::memcpy(bigger.get(), held.get(), size);
                held = std::move(bigger);
                capacity *= 2;
            }
            if (at_end_) break;
            std::ptrdiff_t got = sys::read(file_, held.get() + size, capacity - size);
            if (got <= 0) break; // the end, or a read error, which counts as the end
            size += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The held bytes begin where the cursor was.
    block_offset_ = offset();
    held_ = std::move(held);
    buf_.reset();
    at_end_ = true;
    start_ = cur_ = limit_ = block_ = held_.get();
    end_ = start_ + size;
    return true;
}

void Input::read_same_as(const Input& source)
{
    not_lent();
    if (source.in_memory()) {
        // Bytes in memory are one block from start_ on.
        start_ = cur_ = limit_ = block_ = source.start_;
        end_ = source.end_;
        block_offset_ = source.block_offset_;
        return;
    }
    file_ = source.file_;
    owns_file_ = false;
    standard_input_ = source.standard_input_;
    buf_.reset(new std::uint8_t[block_size]);
    cur_ = end_ = limit_ = block_ = buf_.get();
    block_offset_ = 0;
    at_end_ = false;
}

bool Input::start_over()
{
    not_lent();
    if (in_memory()) {
        cur_ = limit_ = start_;
        return true;
    }
    if (!sys::seek_to_start(file_)) return false;
    cur_ = end_ = limit_ = block_ = buf_.get();
    block_offset_ = 0;
    at_end_ = false;
    return true;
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
