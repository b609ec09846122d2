#include "events/decoders.h"

namespace smfscan {

void print_yamaha(Run& run, const Body& body)
{
    (void)run;
    (void)body;
}

void print_universal_nrt(Run& run, const Body& body)
{
    (void)run;
    (void)body;
}

void print_universal_rt(Run& run, const Body& body)
{
    (void)run;
    (void)body;
}

} // namespace smfscan
