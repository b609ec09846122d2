// One whole listing of an open input: the header block, then every track.
#pragma once

#include "core/run_record.h"
#include "io/input.h"
#include "io/writer.h"
#include "smf/track_reader.h"

namespace smfscan {

// Lists the input and flushes the writer. Returns the status: 0, or 1 after a
// failure, whose message ends the listing (the input is then closed). What
// the Output throws (a write failure, a closed pipe) passes through.
int list_to(Input& in, Writer& out, TimeMode mode);
// The same, telling `marks` where the lines of tracks and events begin.
int list_to(Input& in, Writer& out, TimeMode mode, EventMarks& marks);

// What a listing shows: the time column's mode, and the musical-time
// columns after it.
struct ListOptions {
    TimeMode mode = TimeMode::delta;
    TimeColumns columns;
};

// The same with the columns. With either column the input is read twice
// (see Input::prepare_to_read_twice); an input too large to hold in memory
// gives "smfscan:can't read" and status 1.
int list_to(Input& in, Writer& out, const ListOptions& options);
int list_to(Input& in, Writer& out, const ListOptions& options, EventMarks& marks);

} // namespace smfscan
