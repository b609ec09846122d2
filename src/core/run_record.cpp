/*
 * Fills msg_buf straight from the input; a short read goes to fail, which ends the run by
 * throwing.
 */
#include "core/run_record.h"

namespace smfscan {

void fail(Run& run, const char* message)
{
    run.out.put_text(message);
    run.out.put_char('\n');
    run.in.close();
    throw Failure{1};
}

void read_block(Run& run, int n)
{
    if (n <= 0) fail(run, "smfscan:can't read");
    for (int i = 0; i < n; ++i) {
        int c = run.in.get();
        // fail never returns, so -1 is never stored as 255.
        if (c < 0) fail(run, "smfscan:can't read");
        run.msg_buf[i] = static_cast<std::uint8_t>(c);
    }
}

} // namespace smfscan
