// The event loop of the track reader. It is a template on its Reading, the
// kind of reading it makes, and each kind is made in a file of its own, so
// that the compiler treats the loop of the command line exactly as if there
// were no other (with several in one file, the inlining that makes the plain
// loop fast stops at the file's growth limit): the listing alone
// (track_reader.cpp), the first reading for the musical-time columns and
// their listing (time_log_reader.cpp, time_columns_reader.cpp), and the
// readings that tell their facts (facts_reader*.cpp).
//
// A Reading type says:
// - `lists`: whether the lines of channel messages are stored at all. A
//   reading whose listing is thrown away reads their bytes through the same
//   gate (one more data byte but for program change and channel pressure)
//   and stores nothing;
// - `facts`: whether each event is told to run.facts as a typed Event,
//   filled in as it is read (see core/facts.h);
// - track_starts(run), as the events of a track chunk begin;
// - after_time(out, tick), right after the time column is stored: where
//   the line goes on (the musical-time columns store their fields there);
// - times(event), for a reading with facts: the event's time in those
//   columns;
// - meta_read(run, tick), after every meta event: the first reading for the
//   columns logs its tempos and time signatures there.
#pragma once

#include <cstring>

#include "core/byte_gate.h"
#include "decoders/decoders.h"
#include "decoders/event_line.h"
#include "io/store.h"
#include "smf/chunk_lines.h"
#include "smf/riff_chunks.h"
#include "tables/system_labels.h"
#include "tables/undefined_text.h"
#include "text/channel_fields.h"

namespace smfscan::event_loop {

// The listing without musical time, and without facts.
struct PlainClock {
    static constexpr bool lists = true;
    static constexpr bool facts = false;
    void track_starts(Run&) {}
    char* after_time(char* out, std::int32_t) { return out; }
    void times(Event&) const {}
    void meta_read(const Run&, std::int32_t) {}
};

// The same reading, telling its facts.
template <class Clock>
struct WithFacts : Clock {
    using Clock::Clock;
    static constexpr bool facts = true;
};

// A reading with facts and no listing (it goes nowhere): nothing of a
// channel message's line is stored.
struct UnlistedClock : PlainClock {
    static constexpr bool lists = false;
};

// " x%2x" with the next byte; returns it.
inline int print_data_hex(Run& run)
{
    int c = read_byte(run);
    run.out.put_text(" x");
    run.out.put_hex2(static_cast<std::uint32_t>(c));
    return c;
}

// A system message, status F0..FF; returns the event's last byte.
inline int print_system(Run& run, int status)
{
    Writer& w = run.out;
    switch (status) {
    case 0xF0:
        w.put_text("F0_sts");
        return print_sysex(run);
    case 0xF1:
        w.put_text(quarter_frame_text);
        return print_data_hex(run);
    case 0xF2:
        w.put_text(song_position_text);
        print_data_hex(run);
        return print_data_hex(run);
    case 0xF3:
        w.put_text(song_select_text);
        return print_data_hex(run);
    case 0xF5: {
        w.put_text("partch");
        int c = read_byte(run);
        w.put_text(" c=");
        w.put_dec(c);
        return c;
    }
    case 0xF6:
        w.put_text(tune_request_text);
        return status;
    case 0xF7:
        w.put_text("F7_sts");
        return print_escape(run);
    case 0xF8:
        w.put_text(timing_clock_text);
        return status;
    case 0xFA:
        w.put_text("start");
        return status;
    case 0xFB:
        w.put_text("continue");
        return status;
    case 0xFC:
        w.put_text("stop");
        return status;
    case 0xFE:
        w.put_text(active_sensing_text);
        return status;
    case 0xFF:
        w.put_text("meta ");
        // Nothing of an earlier meta event stays, should the input or the
        // track end before the type byte.
        run.event.meta = MetaRead{};
        return print_meta(run, read_byte(run));
    default: // F4, F9, FD
        w.put_text(undefined_text);
        return status;
    }
}

// A data byte (or end of input) where a status byte was due, and running
// status is not a channel message's.
inline int print_running_system(Run& run, int running_status, int first)
{
    Writer& w = run.out;
    w.put_text("---- -----");
    if (running_status == 0xF5) { // the data byte of F5 ("partch") may repeat
        w.put_text(" c=");
        w.put_dec(first);
    } else {
        w.put_text("running status error ");
        w.put_hex(static_cast<std::uint32_t>(first));
    }
    return first;
}

// The rest of a channel message's line, after its channel and label: `first`
// is its first data byte (or end of input), read already. Returns the
// message's last byte. Any other event (status 0) is written already: its
// last byte, in `first`, comes back as it is.
inline int print_channel_fields(EventLine& line, int status, int first)
{
    const int kind = status >> 4;
    if (kind == 0x9) [[likely]] { // note on: most events of a real file
        const int last = print_key(line, first);
        print_drum_name(line, status, first);
        return last;
    }
    switch (kind) {
    case 0x8:
    case 0xA:
        return print_key(line, first);
    case 0xB:
        return print_control(line, first);
    case 0xC:
        return print_program(line, first);
    case 0xD:
        return print_pressure(line, first);
    case 0xE:
        return print_bend(line, first);
    default:
        return first;
    }
}

// What comes where a status byte was due and is no channel message: a system
// message (F0..FF), or a data byte (or end of input) while running status
// holds no channel message. Written through the Writer and read through
// read_byte, since a system message's body has no bound. Returns the event's
// last byte.
inline int print_other_event(Run& run, int& running_status, int status)
{
    if (status >= 0xF0) {
        if (!keeps_running_status(status)) running_status = status;
        return print_system(run, status);
    }
    return print_running_system(run, running_status, status);
}

// The facts of an event that its status byte (or the data byte in its
// place) tells, on a reading with facts.
inline void note_status(Run& run, Event& e, int status, int running_status, std::int32_t track)
{
    e.status_read = status != end_of_input;
    // Past the end of the last announced track (an end line has been written
    // since the track line), what the loop reads is no event of a track.
    e.in_track = run.track_no == track;
    if (is_channel_status(status)) {
        e.kind = channel_kind(status);
        e.status = status;
        e.channel = status & 0x0F;
    } else if (status < 0x80 && is_channel_status(running_status)) {
        e.kind = channel_kind(running_status);
        e.status = running_status;
        e.channel = running_status & 0x0F;
        e.running = true;
    } else if (status >= 0xF0) {
        e.kind = system_kind(status);
        e.status = status;
        e.undefined_status = system_class(status) == SystemClass::undefined;
    } else {
        // A data byte where no channel message's running status holds, or
        // end of input.
        e.kind = running_system_kind(running_status);
        e.status = running_status;
        e.data1 = status;
        e.running_status_error = e.kind == EventKind::other;
    }
    if (!e.in_track) {
        e.kind = EventKind::other;
        e.channel = -1;
    }
}

// The event is read: it is told, and the next one begins.
inline void tell_event(Run& run, Event& e, std::uint64_t end)
{
    e.end = end;
    run.event_open = false;
    run.facts->event(e);
}

// An event whose rest was never read, where the track reader starts over.
inline void abandon_event(Run& run)
{
    if (!run.event_open) return;
    Event& e = run.event;
    e.abandoned = true;
    tell_event(run, e, e.cut_at);
}

// The events of a track chunk, one line each, to the end of the listing:
// delta time, then a channel message with its status byte or under running
// status, or anything else.
template <class Reading>
void dump_events(Run& run, Reading& reading)
{
    reading.track_starts(run);
    int running_status = 0;
    std::int32_t total_time = 0;
    const std::int32_t track = run.track_no;
    Event& e = run.event;

    // Each event line is stored through `line` with one check of the Writer's
    // room (see EventLine and io/store.h), and the bytes of channel messages
    // are read through it; the other events take the checked path through the
    // Writer and read_byte, with the lease handed back.
    EventLine line(run);
    for (;;) {
        if constexpr (Reading::facts) {
            e.offset = line.offset();
            e.cut_at = no_offset;
            e.track = track;
            e.kind = EventKind::other;
            e.in_track = true;
            e.status_read = false;
            e.running = false;
            e.running_status_error = false;
            e.undefined_status = false;
            e.abandoned = false;
            e.status = -1;
            e.channel = -1;
            e.data1 = -1;
            e.data2 = -1;
        }
        Varlen delta = line.read_varlen();
        if (delta.end_of_input) break;
        total_time = wrap_add(total_time, delta.value);
        if constexpr (Reading::facts) {
            e.delta = delta.value;
            e.tick = total_time;
            e.delta_size = static_cast<std::uint32_t>(line.offset() - e.offset);
            e.at = line.taken();
        }
        if constexpr (Reading::lists)
            line.out = store::dec9_blank(line.out, run.time_mode == TimeMode::delta ? delta.value : total_time);
        // Before the status byte is read: when the chunk's end comes there,
        // the end line follows these fields too.
        line.out = reading.after_time(line.out, total_time);
        if constexpr (Reading::facts) {
            reading.times(e);
            run.event_open = true;
        }

        const int status = line.read_byte();
        if constexpr (Reading::facts) {
            note_status(run, e, status, running_status, track);
            // An end line cut the line before its status byte: its kind is
            // known now.
            if (e.cut_at != no_offset) run.facts->event_cut(e);
        }
        int channel_status = 0; // 0 for any other event
        int first;              // its first data byte; any other event's last
        if (is_channel_status(status)) {
            // A channel message with its status byte, which running status
            // then holds.
            running_status = status;
            if constexpr (Reading::lists)
                line.out = store::row(line.out, channel_status_fields[static_cast<std::size_t>(status - 0x80)].text,
                                      channel_field_size);
            channel_status = status;
            first = line.read_byte();
            if constexpr (Reading::facts) e.data1 = first;
        } else if (status < 0x80 && is_channel_status(running_status)) {
            // A data byte, or end of input, continues the channel message
            // running status holds.
            if constexpr (Reading::lists)
                line.out = store::row(line.out,
                                      channel_running_fields[static_cast<std::size_t>(running_status & 0x0F)].text,
                                      channel_field_size);
            channel_status = running_status;
            first = status;
            if constexpr (Reading::facts) e.data1 = first;
        } else {
            first = line.handed_back([&](Run& r) { return print_other_event(r, running_status, status); });
            if (status == 0xFF) reading.meta_read(run, total_time);
        }
        int last;
        if constexpr (Reading::lists) {
            last = print_channel_fields(line, channel_status, first);
            *line.out++ = '\n';
        } else {
            // Nothing of the line is kept: the data bytes are read as
            // print_channel_fields reads them.
            last = channel_status != 0 && channel_data_bytes(channel_status) == 2 ? line.read_byte() : first;
        }
        if constexpr (Reading::facts) {
            if (channel_status != 0 && channel_data_bytes(channel_status) == 2) e.data2 = last;
            // Told while the line is lent out: a view must not write
            // through the listing's Writer here.
            tell_event(run, e, line.offset());
        }
        if (last == end_of_input) break;
        line.next_line();
    }
    line.hand_back();
}

// One track chunk, from its tag (after any chunks the reader does not know)
// to the end of the listing.
template <class Reading>
void dump_track(Run& run, Reading& reading)
{
    Writer& w = run.out;
    for (;;) {
        read_block(run, 4);
        if (std::memcmp(run.msg_buf, "MTrk", 4) == 0) break;
        if (!is_chunk_name(run.msg_buf)) {
            // The tag as text, up to a zero byte, and never more than its 4 bytes.
            note_line(run, LineKind::other, run.in.offset() - 4);
            w.put_file_text(run.msg_buf, strnlen(reinterpret_cast<const char*>(run.msg_buf), 4));
            w.put_char('\n');
            fail(run, "smfscan:this file is not midi file");
        }
        // A chunk of a type the reader does not know is shown and passed, as
        // the file format asks; the track is still to come. With no track
        // due, the file may end after it.
        if (!dump_unknown_chunk(run)) return;
        if (run.track_no >= run.track_count) {
            int c = run.in.get();
            if (c == end_of_input) return;
            run.in.unget(c);
        }
    }
    // The tag was just read: the line owns it, its length and nothing more.
    if (run.facts != nullptr) run.facts->track_line(w.taken(), run.in.offset() - 4, run.track_no);
    w.put_text("track ");
    w.put_dec(run.track_no);
    read_block(run, 4);
    std::int32_t length = big_endian32(run.msg_buf);
    w.put_text(" data length=");
    w.put_dec(length);
    w.put_char('\n');
    start_chunk(run, length);
    if (run.facts != nullptr) run.facts->events_begin(length);
    dump_events(run, reading);
}

template <class Reading>
void dump_track_chunks(Run& run, Reading&& reading)
{
    // A header that announces no track, with nothing after it, is a whole
    // file: the listing ends with the header block.
    if (run.track_count == 0) {
        int c = run.in.get();
        if (c == end_of_input) return;
        run.in.unget(c);
    }
    run.track_no = 0;
    for (;;) {
        try {
            dump_track(run, reading);
            return;
        } catch (const TrackRestart&) {
            // The chunk ran out, possibly inside an event: whatever was being
            // decoded is dropped and the next chunk starts here.
            if constexpr (std::remove_reference_t<Reading>::facts) abandon_event(run);
        } catch (const MidiDataEnd&) {
            // Past the tracks of a RIFF file, at the end of its data chunk:
            // whatever was being decoded is dropped, and the rest of the
            // file is the RIFF file's own chunks.
            if constexpr (std::remove_reference_t<Reading>::facts) abandon_event(run);
            dump_riff_chunks(run);
            return;
        }
    }
}

} // namespace smfscan::event_loop
