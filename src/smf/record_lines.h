// The records' lines: the UTF-8 listing with both musical-time columns, cut
// into its lines as the Writer hands it on, and what each line is, from the
// facts the reading tells (core/facts.h). Each line goes to a RecordSink
// once the offset of the record after it is known: a record owns the
// input's bytes from its own offset up to there.
//
// Who owns which byte: an event's record begins at the first byte of its
// delta time; an end line begins before the byte whose read wrote it; a byte
// pushed back belongs to the record that reads it again; a line that shows no
// byte of its own (the name line, a dashed line, the mode line) owns none;
// every other line begins at the first byte it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include "core/facts.h"
#include "smf/notes.h"
#include "io/output.h"
#include "io/writer.h"

namespace smfscan {

// The records' kinds, as they are named: the line kinds, the event kinds in
// EventKind's order, and the records of bytes.
enum class RecordKind : std::uint8_t {
    file,
    header,
    track,
    end,
    note, // the event kinds, in EventKind's order, from here
    controller,
    program,
    pressure_bend,
    meta,
    sysex,
    system,
    other, // the event kinds up to here
    chunk,
    failure,
};

constexpr RecordKind record_kind(EventKind kind)
{
    return static_cast<RecordKind>(static_cast<int>(RecordKind::note) + static_cast<int>(kind));
}
static_assert(static_cast<std::size_t>(RecordKind::other) - static_cast<std::size_t>(RecordKind::note) + 1 ==
              event_kind_count);

// What the listing formed of a meta event's body on the event's own line.
enum class Formed : std::uint8_t { none, string, tempo, signature, key };

// The fields of an event's record, from its facts. A field of the event's
// bytes is the record's when the record holds them: they end at or before
// the record's end (the next record's offset), which is known only when the
// line is written; a field the listing formed from the whole body is the
// record's when the listing formed it on the event's own line, which no end
// line cut.
struct EventFields {
    // Where the byte after the delta time ends, 0 when it was not read; the
    // other fields' bytes follow it (see the records' writer).
    std::uint64_t status_end = 0;
    std::uint32_t length_size = 0; // of a meta event's or system exclusive message's length
    std::uint32_t length = 0;
    std::int16_t data1 = -1; // -1: not read
    std::int16_t data2 = -1;
    std::int16_t type = -1;  // a meta event's (status FF), of any kind
    // The status, running, data1 and data2 of every kind of event, though
    // the records show them for channel messages only (the module's table
    // of events shows them all): the status byte read, or the one in effect
    // under running status.
    std::uint8_t status = 0;
    bool running = false;
    // data1 is the byte after the delta time, where a status byte was due: a
    // channel message's under running status, a repeated F5's, or a data
    // byte where no running status holds (no_status: the listing's "running
    // status error", whose status is no status of its own).
    bool data_first = false;
    bool no_status = false;
    bool length_read = false;
    Formed formed = Formed::none;
    // What was formed: a text at text_at in the listing; a tempo; a time
    // signature that counts for the bars (numerator, power); a key
    // signature (sharps, mode or -1).
    std::int8_t sharps = 0;
    std::int8_t mode = -1;
    std::uint8_t numerator = 0;
    std::uint8_t power = 0;
    std::int32_t tempo = 0;
    std::uint64_t text_at = 0;
};

// What is known of a line when it begins.
struct LineNote {
    std::uint64_t at = 0;     // where it begins in the listing
    std::uint64_t offset = 0; // the first input byte it owns
    std::int32_t track = -1;  // a track line's number
    std::int32_t delta = 0;
    std::int32_t tick = 0;
    RecordKind kind = RecordKind::other;
    std::int8_t channel = -1;
    bool owns = true;    // false: it owns no byte, its offset is the next record's
    bool timed = false;  // an event's line, with a time column
    bool fields = false; // an event's record: its fields follow
    NoteRole note = NoteRole::none; // the note the event starts or ends
    EventTimes times;
    EventFields event;
};

// A whole line, waiting for the offset of the record after it.
struct RecordLine {
    // As the listing has it: in the Output's bytes while they are being cut
    // (a view), copied into `kept` when the line waits longer.
    std::string_view text;
    std::string kept;
    LineNote note;
    std::int32_t track = -1; // the track being read, or -1
    // Where the line begins in the listing: a note's text_at is counted
    // from here.
    std::uint64_t start = 0;
};

// A whole line as the sink takes it.
struct LineView {
    const LineNote& note;
    std::uint64_t offset; // the first byte it owns (when note.owns)
    std::string_view text; // as the listing has it, without its line end
    std::int32_t track;
    std::uint64_t start;
};

// Takes each line with the offset of the record after it.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void record(const LineView& line, std::uint64_t next) = 0;
};

// Cuts the listing into lines and tells the sink each one, with what the
// facts say it is. The listing goes through it as an Output; the reading's
// facts as ReadingFacts.
class RecordLines final : public ReadingFacts, public Output {
public:
    explicit RecordLines(RecordSink& sink);

    // For a sink that wants the lines' numbers and notes alone (no record
    // is written of them): the events' fields are not made.
    void without_fields() { with_fields_ = false; }

    // ReadingFacts
    void header(const HeaderFacts& h) override { division_ = h.division; }
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override;
    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override;
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override;
    void event_cut(const Event& e) override;
    void event(const Event& e) override;
    void stopped_at(std::uint64_t offset) override { stopped_ = offset; }

    // Output: the listing's bytes.
    void write(const char* data, std::size_t n) override;

    // After the listing: the lines still waiting go to the sink. Returns
    // where the lines' records end: what the listing read.
    std::uint64_t finish();

private:
    void line_done(std::string_view text, bool borrowed);
    void flush_lines(std::uint64_t next);
    // The note of an event's line, made where it is kept.
    void note_of(const Event& e, LineNote& note) const;
    LineNote* note_at(std::uint64_t at);
    void update(LineNote& note, const Event& e);

    RecordSink& sink_;
    std::vector<LineNote> notes_; // from first_note_ on: the notes of lines to come
    std::size_t first_note_ = 0;
    // Each line in a place of its own, so that a waiting line's view into
    // its own text stays put; a vector of them, as a deque of such large
    // lines holds two to a block and costs more to index than the rest of
    // the cutting of a line.
    std::vector<std::unique_ptr<RecordLine>> lines_;
    std::size_t waiting_ = 0; // lines_[0..waiting_) wait for the next offset
    std::string line_;        // the line being cut, as far as it came
    std::uint64_t taken_ = 0;
    std::uint64_t line_start_ = 0;
    std::uint64_t last_offset_ = 0;
    std::uint64_t stopped_ = 0;
    std::int32_t track_ = -1;
    std::int32_t division_ = 0;
    bool header_done_ = false;
    bool with_fields_ = true;
    LineNote cut_; // the event an end line cut, while its rest follows
    std::uint64_t cut_event_at_ = no_offset; // the line of the event cut last
};

} // namespace smfscan
