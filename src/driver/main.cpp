// smfscan: lists a Standard MIDI File, event by event.
#include <unistd.h>

#include "driver/run.h"

int main(int argc, char** argv)
{
    smfscan::FdOutput out(STDOUT_FILENO);
    smfscan::FdOutput err(STDERR_FILENO);
    return smfscan::run_command(argc, argv, out, err);
}
