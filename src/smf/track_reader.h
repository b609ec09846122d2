// The track reader: every track chunk, its event loop, and the lines of the
// system common and real-time messages.
#pragma once

#include <cstdint>

#include "core/run_record.h"
#include "smf/time_columns.h"

namespace smfscan {

// Lists every track chunk, from the input's position after the header to the
// end of the listing.
void dump_tracks(Run& run);

// What a line of the listing holds, for a front end that filters lines (the
// web page): the kind of message of an event line.
enum class EventKind : std::uint8_t {
    note,          // 8n note off, 9n note on
    controller,    // Bn control change, channel mode messages included
    program,       // Cn program change
    pressure_bend, // An polyphonic pressure, Dn channel pressure, En pitch bend
    meta,          // FF
    sysex,         // F0, F7
    system,        // F1 F2 F3 F5 F6, F8 FA FB FC FE, and F5's repeated data
};

// Told, as the listing is written, where its lines of interest begin: at
// `at`, a count of the listing's bytes (Writer::taken). A line that gets no
// event_line is no event of a track: the header block, the track and end
// lines, a running status error, an undefined status (F4, F9, FD), the lines
// of a chunk the reader does not know and of a RIFF file's own chunks, and
// everything after the last announced track's end. A line that an end line
// cuts short and the rest of its event after it are one event line and what
// follows the last track.
class EventMarks {
public:
    virtual ~EventMarks() = default;
    // The "track N data length=..." line.
    virtual void track_line(std::uint64_t at, std::int32_t track) = 0;
    // An event's line: its kind, and its channel 0..15, or -1 when it has
    // none. A message under running status has the kind and channel of the
    // message it continues.
    virtual void event_line(std::uint64_t at, EventKind kind, int channel) = 0;
    // For a front end that draws the music, after the event_line of the same
    // line: the event's tick (its total time in its track), then for a note
    // on or off its status byte, key and velocity (-1 where the input ended
    // before the byte), and for a tempo or time signature whose whole body
    // was read its value (microseconds per quarter; numerator and the
    // denominator's power of 2).
    virtual void event_tick(std::uint64_t /*at*/, std::int32_t /*tick*/) {}
    virtual void note(std::uint64_t /*at*/, int /*status*/, int /*key*/, int /*velocity*/) {}
    virtual void tempo(std::uint64_t /*at*/, std::uint32_t /*microseconds*/) {}
    virtual void signature(std::uint64_t /*at*/, int /*numerator*/, int /*power*/) {}
};

// The same, telling `marks` about the lines. The event loop is the same code
// as dump_tracks(Run&), made a second time with the calls in; the first has
// none.
void dump_tracks(Run& run, EventMarks& marks);

// The first reading for the musical-time columns: the listing as
// dump_tracks writes it (the caller discards it), each tempo and time
// signature logged.
void log_tracks(Run& run, TimeLog& log);
// The listing with the columns, the maps made from that log.
void dump_tracks(Run& run, const TimeMaps& maps, TimeColumns columns);
void dump_tracks(Run& run, EventMarks& marks, const TimeMaps& maps, TimeColumns columns);

} // namespace smfscan
