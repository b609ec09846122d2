// The check view (/v): each fault of a file on a line of its own,
//     FILE:OFFSET: LEVEL: CODE: MESSAGE
// in the order of the offsets (smf/faults.h); a clean file gives none.
#pragma once

#include <memory>
#include <string_view>

#include "io/writer.h"
#include "smf/file_reading.h"

namespace smfscan {

// Checks files one after another; its buffers serve every file. One per
// thread.
class Checker {
public:
    Checker();
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Reads the input and writes its lines to `out` (not flushed); returns 1
    // when an error was found (a file that cannot be opened or closed
    // included), else 0.
    int check(Writer& out, const SummaryInput& input);
    // The line of a path that cannot be opened: status 1.
    static int write_unopened(Writer& out, std::string_view path);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace smfscan
