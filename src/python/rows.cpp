#include "python/rows.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "smf/numbered_notes.h"
#include "smf/record_lines.h"
#include "text/names.h"

namespace smfscan::python {

namespace {

constexpr double none_s = std::numeric_limits<double>::quiet_NaN();

// The /s time of an event, in seconds.
double seconds(const EventTimes& t)
{
    return t.has_ms ? static_cast<double>(t.ms) / 1000.0 : none_s;
}

// The failure that list_named tells when the system would not open the
// input.
constexpr std::string_view cant_open = "smfscan:can't open";

// The listing the records (/j) and the notes (/n) are cut from: UTF-8, with
// both musical-time columns, so that the lines, their numbers and their
// times are theirs.
ListOptions records_options(ReadingFacts& facts)
{
    ListOptions options;
    options.charset = Charset::utf8;
    options.columns = TimeColumns{.seconds = true, .bars = true};
    options.facts = &facts;
    return options;
}

// The input named as the records and the notes name it, in their text
// rules: the name line is a line of their listing.
NamedInput as_records_name_it(const NamedInput& input, std::string& name)
{
    name = shown_name(input.shown_name).readable;
    NamedInput named = input;
    named.shown_name = name;
    return named;
}

// Each record of an event's line (a record with a delta time) as a row,
// its fields where the records' writer (smf/records.cpp) takes them: a
// field is the record's when its bytes end at or before the next record.
class EventRecords final : public RecordSink {
public:
    explicit EventRecords(Rows<EventRow>& rows) : rows_(rows) {}

    void record(const LineView& l, std::uint64_t next) override
    {
        const LineNote& n = l.note;
        ++records_;
        if (!n.timed) [[unlikely]] {
            // A path the system refuses: its name line, then the failure.
            if (records_ == 2 && n.kind == RecordKind::failure && l.text == cant_open) refused = true;
            return;
        }
        EventRow& r = rows_.add();
        const std::uint64_t offset = n.owns ? l.offset : next;
        r.offset = static_cast<std::int64_t>(offset);
        r.size = static_cast<std::int64_t>(next - offset);
        r.track = l.track;
        r.channel = n.channel;
        r.kind = static_cast<std::int8_t>(static_cast<int>(n.kind) - static_cast<int>(RecordKind::note));
        const EventFields& f = n.event;
        const bool status_held = f.status_end != 0 && f.status_end <= next;
        r.status = status_held && !f.no_status ? f.status : -1;
        if (r.status == 0xFF) {
            // A meta event's type, in the place of a data byte.
            r.data1 = f.status_end + 1 <= next ? f.type : -1;
            r.data2 = -1;
        } else {
            const std::uint64_t data1_end = f.data_first ? f.status_end : f.status_end + 1;
            r.data1 = status_held && data1_end <= next ? f.data1 : -1;
            r.data2 = status_held && data1_end + 1 <= next ? f.data2 : -1;
        }
        r.delta = n.delta;
        r.tick = n.tick;
        r.unused = 0;
        r.seconds = seconds(n.times);
    }

    bool refused = false;

private:
    Rows<EventRow>& rows_;
    std::uint64_t records_ = 0;
};

// Each note of the notes view as a row.
class NoteTable final : public NoteNumbers {
public:
    explicit NoteTable(Rows<NoteRow>& rows) : rows_(rows) {}

    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override
    {
        refused = message == cant_open;
        NoteNumbers::failed(at, shown_from, stopped, message);
    }
    bool refused = false;

private:
    void numbered(const NumberedNote& numbered) override
    {
        const PairedNote& n = numbered.note;
        NoteRow& r = rows_.add();
        r.track = n.track;
        r.channel = static_cast<std::int8_t>(n.channel);
        r.unused_byte = 0;
        r.key = n.key;
        r.velocity = n.velocity;
        r.off_velocity = n.off_velocity;
        r.start = n.start;
        r.end = n.end;
        r.unused = 0;
        r.duration = static_cast<std::int64_t>(n.end) - n.start;
        r.start_s = seconds(n.start_times);
        r.end_s = seconds(n.end_times);
        r.on = static_cast<std::int64_t>(numbered.on);
        r.off = numbered.off != 0 ? static_cast<std::int64_t>(numbered.off) : -1;
        r.flags = n.flags;
        std::memset(r.unused_bytes, 0, sizeof r.unused_bytes);
    }
    void unmatched(const Event&, std::uint64_t, std::uint64_t, std::int64_t) override {}

    Rows<NoteRow>& rows_;
};

} // namespace

TableReading read_events(const NamedInput& input, Rows<EventRow>& rows)
{
    EventRecords records(rows);
    RecordLines lines(records);
    TableReading r;
    {
        std::string name;
        auto listing = std::make_unique<Writer>(lines);
        r.status = list_named(*listing, as_records_name_it(input, name), records_options(lines));
    }
    lines.finish();
    r.opened = !records.refused;
    return r;
}

TableReading read_notes(const NamedInput& input, Rows<NoteRow>& rows)
{
    NoteTable notes(rows);
    TableReading r;
    {
        std::string name;
        auto listing = std::make_unique<Writer>(notes.listing());
        r.status = list_named(*listing, as_records_name_it(input, name), records_options(notes));
    }
    notes.finish();
    r.opened = !notes.refused;
    return r;
}

} // namespace smfscan::python
