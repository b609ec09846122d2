// smfscan: lists a Standard MIDI File, event by event.
#include "cli/run.h"
#include "io/process.h"

int main(int argc, char** argv)
{
    smfscan::StandardStreams streams;
    return smfscan::run_command(smfscan::Arguments::of_process(argc, argv), streams.out(), streams.err(),
                                 streams.out_bytes());
}
