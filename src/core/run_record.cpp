#include "core/run_record.h"

namespace smfscan {

void fail(Run& run, const char* message)
{
    fail(run, message, run.in.offset());
}

void fail(Run& run, const char* message, std::uint64_t shown_from)
{
    if (run.facts != nullptr) run.facts->failed(run.out.taken(), shown_from, run.in.offset(), message);
    run.out.put_text(message);
    run.out.put_char('\n');
    run.stopped_at_failure = run.in.offset();
    run.in.close();
    throw Failure{1};
}

void read_block(Run& run, int n)
{
    // The message owns what the short read took.
    const std::uint64_t from = run.in.offset();
    if (n <= 0) fail(run, "smfscan:can't read", from);
    for (int i = 0; i < n; ++i) {
        int c = run.in.get();
        if (c < 0) fail(run, "smfscan:can't read", from);
        run.msg_buf[i] = static_cast<std::uint8_t>(c);
    }
}

} // namespace smfscan
