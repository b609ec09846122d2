#include "io/input.h"

#include <memory>
#include <new>

#include "io/sha256.h"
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
    if (spool_ != nullptr) {
        spool_->detach();
        spool_ = nullptr;
    }
    if (own_spool_ != nullptr) {
        if (!own_spool_->close()) ok = false;
        own_spool_.reset();
    }
    buf_.reset();
    start_ = nullptr;
    cur_ = end_ = limit_ = block_ = nullptr;
    block_offset_ = 0;
    at_end_ = true;
    return ok;
}

bool Input::prepare_to_read_twice(std::size_t held_in_memory)
{
    // Standard input is spooled even when it is a regular file: it is read
    // from where it stood, once, and a second Input of it (the records'
    // reader of its bytes) would share its position.
    if (in_memory() || spool_ != nullptr || (!standard_input_ && sys::is_regular_file(file_))) return true;
    // The spool reads the file from where the cursor is, the bytes of the
    // block not yet taken first.
    const std::uint64_t start = offset();
    try {
        own_spool_ = std::make_unique<Spool>(file_, owns_file_, start, held_in_memory);
    } catch (const std::bad_alloc&) {
        return false;
    }
    file_ = sys::no_file;
    owns_file_ = true;
    spool_ = own_spool_.get();
    spool_->attach();
    const bool kept = spool_->keep(cur_, static_cast<std::size_t>(end_ - cur_));
    block_offset_ = start;
    cur_ = end_ = limit_ = block_ = buf_.get();
    at_end_ = false;
    return kept;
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
    standard_input_ = source.standard_input_;
    buf_.reset(new std::uint8_t[block_size]);
    cur_ = end_ = limit_ = block_ = buf_.get();
    at_end_ = false;
    if (source.spool_ != nullptr) {
        spool_ = source.spool_;
        spool_->attach();
        block_offset_ = spool_->start();
        return;
    }
    file_ = source.file_;
    owns_file_ = false;
    block_offset_ = 0;
}

bool Input::start_over()
{
    not_lent();
    if (in_memory()) {
        cur_ = limit_ = start_;
        return true;
    }
    if (spool_ != nullptr) {
        if (spool_->failed()) return false;
        block_offset_ = spool_->start();
    } else {
        if (!sys::seek_to_start(file_)) return false;
        block_offset_ = 0;
    }
    cur_ = end_ = limit_ = block_ = buf_.get();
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

// Up to n of the input's bytes from `offset` on, the offset after the block
// in memory: read from the file into dst, or handed over by the spool, where
// it keeps them or in dst. Empty at the end.
std::span<const std::uint8_t> Input::read_next(std::uint64_t offset, std::uint8_t* dst, std::size_t n)
{
    if (spool_ != nullptr) return spool_->read(offset, dst, n);
    std::ptrdiff_t got = sys::read(file_, dst, n);
    if (got <= 0) return {}; // the end, or a read error, which counts as the end
    const std::span<const std::uint8_t> read{dst, static_cast<std::size_t>(got)};
    if (hash_ != nullptr) hash_->update(read);
    return read;
}

void Input::read_to_end()
{
    not_lent();
    if (in_memory()) {
        cur_ = limit_ = end_;
        return;
    }
    while (!at_end_) {
        const std::uint64_t next = block_offset_ + static_cast<std::uint64_t>(end_ - block_);
        const std::span<const std::uint8_t> got = read_next(next, buf_.get(), block_size);
        if (got.empty()) {
            at_end_ = true;
            cur_ = limit_ = end_;
            return;
        }
        block_offset_ = next;
        block_ = got.data();
        cur_ = limit_ = end_ = block_ + got.size();
    }
    cur_ = limit_ = end_;
}

// Brings at least n bytes after the cursor into the block, or all that are
// left: the unread bytes, and the one before the cursor, move to the start of
// this input's own block, and the input is read behind them (a pipe may hand
// over a few bytes at a time).
void Input::read_ahead(std::size_t n)
{
    if (at_end_ || in_memory()) return;
    std::uint8_t* const block = buf_.get();
    const std::size_t before = cur_ > block_ ? 1 : 0;
    const auto unread = static_cast<std::size_t>(end_ - cur_);
    block_offset_ += static_cast<std::uint64_t>(cur_ - before - block_);
    std::memmove(block, cur_ - before, before + unread);
    block_ = block;
    cur_ = block + before;
    std::size_t filled = before + unread;
    while (filled - before < n) {
        const std::span<const std::uint8_t> got =
            read_next(block_offset_ + filled, block + filled, block_size - filled);
        if (got.empty()) {
            at_end_ = true;
            break;
        }
        // What the spool keeps in memory comes where it is; at most the room
        // asked for.
        if (got.data() != block + filled) std::memcpy(block + filled, got.data(), got.size());
        filled += got.size();
    }
    end_ = block + filled;
}

int Input::refill()
{
    if (at_end_ || in_memory()) {
        at_end_ = true;
        return end_of_input;
    }
    // The block read before is used up: the new one follows it in the input.
    const std::uint64_t next = block_offset_ + static_cast<std::uint64_t>(end_ - block_);
    const std::span<const std::uint8_t> got = read_next(next, buf_.get(), block_size);
    if (got.empty()) {
        at_end_ = true;
        return end_of_input;
    }
    block_offset_ = next;
    block_ = got.data();
    cur_ = limit_ = block_ + 1;
    end_ = block_ + got.size();
    return block_[0];
}

} // namespace smfscan
