// The track reader: every track chunk, its event loop, and the lines of the
// system common and real-time messages. Each kind of reading is made once,
// in a file of its own (see event_loop.h).
//
// The names say what a function writes: print_ a part of a line, dump_ the
// lines of a part of the file that it reads, list_ a whole view of an input
// (smf/listing.h, smf/records.h).
#pragma once

#include <cstdint>

#include "core/run_record.h"
#include "smf/time_columns.h"

namespace smfscan {

// Lists every track chunk, from the input's position after the header to the
// end of the listing.
void dump_tracks(Run& run);

// The same listing, telling run.facts (which must be set) every fact of the
// reading as it goes.
void dump_tracks_with_facts(Run& run);

// The first reading for the musical-time columns: the listing as
// dump_tracks writes it, thrown away (the lines of channel messages are not
// even stored), each tempo and time signature logged.
void log_time_events(Run& run, TimeLog& log);

// The listing with the musical-time columns, the maps made from that log;
// and the same telling run.facts, each event with its times.
void dump_timed_tracks(Run& run, const TimeMaps& maps, TimeColumns columns);
void dump_timed_tracks_with_facts(Run& run, const TimeMaps& maps, TimeColumns columns);

// A reading for its facts alone: the listing goes nowhere (the caller's
// Writer may discard it) and the lines of channel messages are not stored.
void read_tracks(Run& run);

} // namespace smfscan
