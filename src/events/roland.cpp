/*
 * Takes a Roland body and leaves the current line unchanged.
 */
#include "events/decoders.h"

namespace smfscan {

void print_roland(Run& run, const Body& body)
{
    (void)run;
    (void)body;
}

} // namespace smfscan
