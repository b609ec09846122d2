#include "smf/file_reading.h"

#include <memory>

#include "core/run_record.h"
#include "io/input.h"
#include "smf/header.h"
#include "smf/track_reader.h"

namespace smfscan {

FileReading read_for_facts(const SummaryInput& input, ReadingFacts& facts, Writer& nowhere, Sha256* hash)
{
    FileReading r;
    Input in(input.bytes);
    r.size = input.size;
    if (input.file != nullptr) {
        if (!in.open(input.file)) return r;
        in.hash_reads(hash);
    } else {
        r.size = input.bytes.size();
        if (hash != nullptr) hash->update(input.bytes);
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
            // The failure closed the input where the reading stopped.
            r.status = f.status;
            r.stopped = run->stopped_at_failure;
        }
    }
    nowhere.flush();
    if (!r.size && reached_end) r.size = in.offset();
    if (hash != nullptr) {
        // A regular file is hashed whole, however far the listing read; a
        // failure closed it, and it is read again for the hash alone.
        bool hashed = input.file == nullptr || reached_end;
        if (input.file != nullptr && input.size) {
            if (r.status == 0) {
                in.read_to_end();
                hashed = true;
            } else {
                *hash = Sha256();
                Input again;
                if (again.open(input.file)) {
                    again.hash_reads(hash);
                    again.read_to_end();
                    hashed = again.close();
                }
            }
        }
        if (hashed) r.sha256 = hash->finish();
    }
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
