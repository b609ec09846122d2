// smfscan: lists a Standard MIDI File, event by event.
#include "cli/run.h"

int main(int argc, char** argv)
{
    smfscan::FdOutput out = smfscan::FdOutput::standard_output();
    smfscan::FdOutput err = smfscan::FdOutput::standard_error();
    return smfscan::run_command(argc, argv, out, err);
}
