/*
 * Control change reads one further byte and returns it; program change returns its argument.
 */
#include "events/decoders.h"
#include "events/track_reader.h"

namespace smfscan {

int print_control(Run& run, int controller)
{
    (void)controller;
    return read_byte(run);
}

int print_program(Run& run, int program)
{
    (void)run;
    return program;
}

} // namespace smfscan
