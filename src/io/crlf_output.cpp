#include "io/crlf_output.h"

#include <algorithm>
#include <cstring>

namespace smfscan {

void CrLfOutput::write(const char* data, std::size_t n)
{
    const char* const end = data + n;
    char* const buf_end = buf_ + sizeof buf_;
    char* p = buf_;
    while (data != end) {
        if (buf_end - p < 2) { // no room left for a CR LF pair
            out_.write(buf_, static_cast<std::size_t>(p - buf_));
            p = buf_;
        }
        // One byte of room stays free, so an LF found in the piece fits as two.
        std::size_t take = std::min(static_cast<std::size_t>(buf_end - p) - 1, static_cast<std::size_t>(end - data));
        const void* lf = std::memchr(data, '\n', take);
        std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : take;
        std::memcpy(p, data, run);
        p += run;
        data += run;
        if (lf) {
            *p++ = '\r';
            *p++ = '\n';
            ++data;
        }
    }
    if (p != buf_) out_.write(buf_, static_cast<std::size_t>(p - buf_));
}

} // namespace smfscan
