// Yamaha system exclusive bodies (ID 43): the TG100 models and XG system on.
#include "decoders/decoders.h"

namespace smfscan {

// Yamaha (43): the TG100 by model ID, and the XG system-on message.
void print_yamaha(Writer& w, const Body& body)
{
    if (body.is(2, 0x27)) w.put_text("TG100");
    if (body.is(2, 0x1B)) w.put_text("TG100 SW Remote");
    // XG parameter change (device number byte 1n, n = 0) to address 00 00 7E,
    // data 00: XG system on.
    if (body.is(1, 0x10) && body.is(2, 0x4C)) {
        w.put_text("XG ");
        if (body.is(3, 0x00) && body.is(4, 0x00) && body.is(5, 0x7E) && body.is(6, 0x00)) w.put_text("on");
    }
}

} // namespace smfscan
