#include "events/decoders.h"
#include "events/track_reader.h"

namespace smfscan {

namespace {

int read_body(Run& run, std::int32_t length)
{
    if (length <= 0) return length == end_of_input ? 0 : length;
    int last = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        last = read_byte(run);
        if (last == end_of_input) break;
    }
    return last;
}

} // namespace

int print_sysex(Run& run, std::int32_t length)
{
    return read_body(run, length);
}

int print_escape(Run& run, std::int32_t length)
{
    return read_body(run, length);
}

} // namespace smfscan
