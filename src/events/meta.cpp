/*
 * Skips a meta event's body byte by byte, stopping early at end of input; a zero length returns 0.
 */
#include "events/decoders.h"
#include "events/track_reader.h"

namespace smfscan {

int print_meta(Run& run, int type)
{
    (void)type;
    Varlen length = read_varlen(run);
    if (length.end_of_input) return end_of_input;
    int last = 0;
    for (std::int32_t i = 0; i < length.value; ++i) {
        last = read_byte(run);
        if (last == end_of_input) break;
    }
    return last;
}

} // namespace smfscan
