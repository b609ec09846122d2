// smfscan: lists a Standard MIDI File, event by event.
#include <csignal>
#include <unistd.h>

#include "driver/run.h"

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A reader that closes the pipe early (smfscan song.mid | head) makes the
    // next write fail instead of killing the process, so the run ends quietly
    // with status 1, whatever the caller left the signal set to, and as it
    // does where there is no such signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    smfscan::FdOutput out(STDOUT_FILENO);
    smfscan::FdOutput err(STDERR_FILENO);
    return smfscan::run_command(argc, argv, out, err);
}
