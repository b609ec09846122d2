// The notes view (/n): one JSON line per note of a file (smf/notes.h), in
// the order of their note-ons, each with its times by the musical-time
// columns' rules and the numbers of its note-on's and note-off's records in
// /j. A file without notes gives no line; a failure ends the file's lines
// with {"file":…,"failure":…}.
#pragma once

#include <memory>
#include <string_view>

#include "io/writer.h"
#include "smf/file_reading.h"

namespace smfscan {

// Lists the notes of files one after another; its buffers serve every
// file. One per thread.
class NoteLister {
public:
    NoteLister();
    ~NoteLister();
    NoteLister(const NoteLister&) = delete;
    NoteLister& operator=(const NoteLister&) = delete;

    // Reads the input, writes its lines to `out` (not flushed) and returns
    // the status of its listing: 0, or 1 after a failure.
    int read(Writer& out, const SummaryInput& input);
    // The line of a path that cannot be opened: status 1.
    static void write_unopened(Writer& out, std::string_view path);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace smfscan
