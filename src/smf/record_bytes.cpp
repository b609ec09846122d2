#include "smf/record_bytes.h"

namespace smfscan {

std::size_t RecordBytes::read(std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const int c = in_.get(); // a new block when the one read is done
        if (c == end_of_input) break;
        buf_[got++] = static_cast<std::uint8_t>(c);
        in_.limit_to(static_cast<std::uint32_t>(n - got));
        got += in_.take(buf_.get() + got, n - got);
    }
    return got;
}

} // namespace smfscan
