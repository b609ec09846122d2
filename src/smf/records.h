// The listing as data (/j): one JSON object per line of the UTF-8 listing,
// each with the input bytes that the line owns, so that the bytes of a
// file's records, in order, are the whole file.
//
// Who owns which byte: an event's record begins at the first byte of its
// delta time; an end line begins before the byte whose read wrote it; a byte
// pushed back belongs to the record that reads it again; a line that shows no
// byte of its own (the name line, a dashed line, the mode line) owns none;
// every other line begins at the first byte it shows. A record owns the bytes
// from its offset up to the next record's.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/run_record.h"
#include "io/writer.h"
#include "smf/time_columns.h"
#include "smf/track_reader.h"

namespace smfscan {

struct NamedInput;

// What the event loop tells of a line, on top of the readers' LineNotes: a
// track line with its number, and each event line with its kind, channel,
// status and times.
class RecordNotes : public LineNotes {
public:
    // An event line's kind, or what it is instead.
    enum class Event : std::uint8_t {
        note,
        controller,
        program,
        pressure_bend,
        meta,
        sysex,
        system,
        other, // a running status error, an undefined status, what follows the last track
    };
    virtual void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) = 0;
    // An event's line begins: `at` in the listing, where its time column
    // goes; `offset`, the first byte of its delta time. Told before the
    // status byte is read, whose read may write an end line behind the time
    // column.
    virtual void event_starts(std::uint64_t at, std::uint64_t offset, std::int32_t delta, std::int32_t tick) = 0;
    // The kind of the event begun last, once its status byte is read: its
    // channel 0..15 or -1, and the status in effect of a channel message (0
    // for any other). An event that the end of its chunk cuts before that
    // stays `other`.
    virtual void event_kind(Event kind, int channel, int status) = 0;
};

// The tracks with the musical-time columns, as dump_tracks lists them,
// telling `notes` about every line: the event loop made once more.
void dump_tracks(Run& run, RecordNotes& notes, const TimeMaps& maps, TimeColumns columns);

// The records of one named input to `out`: its lines, then the bytes it did
// not read, then its status record. Returns the input's exit status, 0 or 1.
int list_records(const NamedInput& input, Writer& out);
// The records of a name that cannot be opened (a folder that cannot be read):
// the name line, "smfscan:can't open" and the status record, status 1.
int list_records_cannot_open(std::string_view shown_name, Writer& out);

} // namespace smfscan
