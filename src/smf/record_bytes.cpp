#include "smf/record_bytes.h"

#include "io/shortcuts.h"

namespace smfscan {

std::span<const std::uint8_t> RecordBytes::read(std::size_t n)
{
    if (n <= in_.in_memory_ahead() && shortcuts_on()) return {in_.take_in_memory(n), n};
    std::size_t got = 0;
    while (got < n) {
        const int c = in_.get(); // a new block when the one read is done
        if (c == end_of_input) break;
        buf_[got++] = static_cast<std::uint8_t>(c);
        in_.limit_to(static_cast<std::uint32_t>(n - got));
        got += in_.take(buf_.get() + got, n - got);
    }
    return {buf_.get(), got};
}

} // namespace smfscan
