#include "smf/file_reading.h"

#include <memory>

#include "core/run_record.h"
#include "io/input.h"
#include "smf/header.h"
#include "smf/track_reader.h"

namespace smfscan {

FileReading read_for_facts(const SummaryInput& input, ReadingFacts& facts, Writer& nowhere)
{
    FileReading r;
    Input in(input.bytes);
    r.size = input.size;
    if (input.file != nullptr) {
        if (!in.open(input.file)) return r;
    } else {
        r.size = input.bytes.size();
    }
    r.opened = true;
    r.status = 0;
    bool reached_end = false;
    {
        // The record is large (msg_buf) and lives for exactly one reading.
        auto run = std::make_unique<Run>(in, nowhere, TimeMode::total);
        run->facts = &facts;
        try {
            dump_header(*run);
            read_tracks(*run);
            r.stopped = in.offset();
            reached_end = in.get() == end_of_input;
        } catch (const Failure& f) {
            r.status = f.status;
            r.stopped = in.offset();
        }
    }
    nowhere.flush();
    if (!r.size && reached_end) r.size = in.offset();
    if (r.status == 0) {
        facts.stopped_at(r.stopped);
        if (!in.close()) {
            facts.failed(nowhere.taken(), r.stopped, r.stopped, "smfscan:can't close");
            r.status = 1;
        }
    }
    return r;
}

} // namespace smfscan
