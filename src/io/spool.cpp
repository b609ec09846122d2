#include "io/spool.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "io/system.h"

namespace smfscan {

Spool::Spool(std::intptr_t file, bool owns_file, std::uint64_t start, std::size_t held_in_memory)
    : file_(file), owns_file_(owns_file), start_(start), memory_bound_(held_in_memory), read_end_(start)
{
}

Spool::~Spool()
{
    assert(readers_ == 0 && "a spool ends while it is read");
    close();
}

bool Spool::close()
{
    if (temporary_ != sys::no_file) sys::close(temporary_);
    temporary_ = sys::no_file;
    bool ok = true;
    if (owns_file_ && file_ != sys::no_file) ok = sys::close(file_);
    file_ = sys::no_file;
    at_end_ = true;
    return ok;
}

std::span<const std::uint8_t> Spool::read(std::uint64_t offset, std::uint8_t* scratch, std::size_t n)
{
    assert(n > 0 && offset >= start_);
    const std::uint64_t kept = kept_end();
    if (offset < kept) {
        const std::uint64_t at = offset - start_;
        if (at < in_memory_) {
            const auto within = static_cast<std::size_t>(at % block_size);
            const std::size_t size = std::min({n, block_size - within, static_cast<std::size_t>(in_memory_ - at)});
            return {blocks_[static_cast<std::size_t>(at / block_size)].get() + within, size};
        }
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(n, kept - offset));
        const std::ptrdiff_t got = sys::read_at(temporary_, at - in_memory_, scratch, size);
        if (got <= 0) {
            failed_ = true;
            return {};
        }
        return {scratch, static_cast<std::size_t>(got)};
    }
    if (offset != read_end_) {
        // Bytes that went by unkept, or that could not be kept: no reader
        // that knows them comes back (the keeping follows the readers), but
        // for one after a failure to keep them.
        assert(failed_ && "a reader came back over bytes that were not kept");
        failed_ = true;
        return {};
    }
    if (at_end_ || failed_) return {};
    const std::ptrdiff_t got = sys::read(file_, scratch, n);
    if (got <= 0) { // the end, or a read error, which counts as the end
        at_end_ = true;
        return {};
    }
    const auto size = static_cast<std::size_t>(got);
    read_end_ += size;
    if (readers_ > 1 && !lost_) {
        if (!keep(scratch, size)) return {};
    } else {
        lost_ = true;
    }
    return {scratch, size};
}

bool Spool::keep(const std::uint8_t* data, std::size_t n)
{
    while (n > 0 && !memory_full_) {
        const std::size_t room = memory_bound_ - in_memory_;
        const std::size_t within = in_memory_ % block_size;
        if (room == 0) {
            memory_full_ = true;
            break;
        }
        if (within == 0) { // the blocks so far are full
            try {
                std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[block_size]);
                blocks_.push_back(std::move(block));
            } catch (const std::bad_alloc&) {
                memory_full_ = true; // the file takes what memory does not
                break;
            }
        }
        const std::size_t size = std::min({n, block_size - within, room});
        std::memcpy(blocks_.back().get() + within, data, size);
        in_memory_ += size;
        data += size;
        n -= size;
    }
    if (n == 0) return true;
    if (temporary_ == sys::no_file) temporary_ = sys::open_temporary();
    if (temporary_ == sys::no_file || !sys::write_at(temporary_, in_file_, data, n)) {
        failed_ = true;
        return false;
    }
    in_file_ += n;
    return true;
}

} // namespace smfscan
