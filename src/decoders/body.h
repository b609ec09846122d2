// A system exclusive body as the body decoders see it.
#pragma once

#include <cstdint>

namespace smfscan {

// The bytes of the current message that were really read and stored. A
// position past them is absent, so a decoder never acts on what an earlier
// message left in msg_buf.
struct Body {
    const std::uint8_t* bytes;
    int size; // bytes read and stored, 0..1024

    bool has(int k) const { return k >= 0 && k < size; }
    // Byte k, or -1 when it is absent (so it equals no byte value).
    int at(int k) const { return has(k) ? bytes[k] : -1; }
    bool is(int k, int value) const { return at(k) == value; }
};

} // namespace smfscan
