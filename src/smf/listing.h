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

} // namespace smfscan
