// Kawai and Korg system exclusive bodies: one model each, named by one byte.
#include "decoders/decoders.h"

namespace smfscan {

// Kawai (40): the GMega by its model byte.
void print_kawai(Writer& w, const Body& body)
{
    if (body.is(4, 0x08)) w.put_text("GMega ");
}

// Korg (42): the 03R/W by its model byte.
void print_korg(Writer& w, const Body& body)
{
    if (body.is(2, 0x30)) w.put_text("03R/W ");
}

} // namespace smfscan
