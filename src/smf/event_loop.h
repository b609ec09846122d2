// The event loop of the track reader, made for the listing alone
// (track_reader.cpp), with the marks of the lines for a front end that
// filters them (event_marks.cpp), and for the musical-time columns: their
// first reading (time_log_reader.cpp) and their listing, without and with
// the marks (time_columns_reader.cpp, time_columns_marks.cpp). Each file
// makes one, so the compiler treats the loop of the command line exactly as
// if there were no other (with several in one file, the inlining that makes
// the plain loop fast stops at the file's growth limit).
//
// A Marks type is called at the points of the loop where a line's track,
// kind and channel are known: track_line(run) before the track line,
// line_starts(line) before each event, channel_event(run, status),
// system_event(run, status) and running_system_event(run, running_status)
// once the event's kind is known (see MarksTo in marks_to.h),
// event_time(line, delta, tick) where the time column goes, before it is
// stored and before the event's kind is known, and channel_message(run,
// status, first, last) once a channel message's bytes are read (status 0
// for any other event): its first data byte and its last byte, either of
// them end_of_input where the input ended.
//
// A Clock type sees each event's tick: track_starts(run) as the events of a
// track chunk begin, and after_time(out, tick) right after the time column
// is stored, which returns where the line goes on. PlainClock does nothing;
// the musical-time columns (time_columns.h) log the tempo events on a first
// reading and write their fields on the second. A Clock whose `lists` is
// false is the first reading's: its listing is thrown away, so the event
// lines of channel messages are not stored at all, only their bytes read
// (the same bytes, through the same gate: one more data byte but for
// program change and channel pressure).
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

// The event loop's calls for the marks of a front end that filters lines: none
// at all in the listing of the command line.
struct NoMarks {
    void track_line(const Run&) {}
    void line_starts(const EventLine&) {}
    void channel_event(const Run&, int) {}
    void system_event(const Run&, int) {}
    void running_system_event(const Run&, int) {}
    void event_time(const EventLine&, std::int32_t, std::int32_t) {}
    void channel_message(const Run&, int, int, int) {}
};

// The listing without musical time: nothing happens at either point.
struct PlainClock {
    static constexpr bool lists = true;
    void track_starts(Run&) {}
    char* after_time(char* out, std::int32_t) { return out; }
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
template <class Marks>
int print_other_event(Run& run, Marks& marks, int& running_status, int status)
{
    if (status >= 0xF0) {
        // Meta events leave running status alone; every other system status
        // byte replaces it.
        if (status != 0xFF) running_status = status;
        marks.system_event(run, status);
        return print_system(run, status);
    }
    marks.running_system_event(run, running_status);
    return print_running_system(run, running_status, status);
}

// The events of a track chunk, one line each, to the end of the listing:
// delta time, then a channel message with its status byte or under running
// status, or anything else.
template <class Marks, class Clock>
void list_events(Run& run, Marks& marks, Clock& clock)
{
    clock.track_starts(run);
    int running_status = 0;
    std::int32_t total_time = 0;

    // Each event line is stored through `line` with one check of the Writer's
    // room (see EventLine and io/store.h), and the bytes of channel messages
    // are read through it; the other events take the checked path through the
    // Writer and read_byte, with the lease handed back.
    EventLine line(run);
    for (;;) {
        marks.line_starts(line);
        Varlen delta = line.read_varlen();
        if (delta.end_of_input) break;
        total_time = wrap_add(total_time, delta.value);
        marks.event_time(line, delta.value, total_time);
        if constexpr (Clock::lists)
            line.out = store::dec9_blank(line.out, run.time_mode == TimeMode::delta ? delta.value : total_time);
        // Before the status byte is read: when the chunk's end comes there,
        // the end line follows these fields too.
        line.out = clock.after_time(line.out, total_time);

        const int status = line.read_byte();
        int channel_status = 0; // 0 for any other event
        int first;              // its first data byte; any other event's last
        if (status >= 0x80 && status <= 0xEF) {
            // A channel message with its status byte, which running status
            // then holds.
            running_status = status;
            marks.channel_event(run, status);
            if constexpr (Clock::lists)
                line.out = store::row(line.out, channel_status_fields[static_cast<std::size_t>(status - 0x80)].text,
                                      channel_field_size);
            channel_status = status;
            first = line.read_byte();
        } else if (status < 0x80 && static_cast<unsigned>(running_status - 0x80) < 0x70) {
            // A data byte, or end of input, continues the channel message
            // running status holds.
            marks.channel_event(run, running_status);
            if constexpr (Clock::lists)
                line.out = store::row(line.out,
                                      channel_running_fields[static_cast<std::size_t>(running_status & 0x0F)].text,
                                      channel_field_size);
            channel_status = running_status;
            first = status;
        } else {
            first = line.handed_back([&](Run& r) { return print_other_event(r, marks, running_status, status); });
        }
        int last;
        if constexpr (Clock::lists) {
            last = print_channel_fields(line, channel_status, first);
            *line.out++ = '\n';
        } else {
            // Nothing of the line is kept: the data bytes are read as
            // print_channel_fields reads them.
            const int kind = channel_status >> 4;
            last = kind != 0 && kind != 0xC && kind != 0xD ? line.read_byte() : first;
        }
        marks.channel_message(run, channel_status, first, last);
        if (last == end_of_input) break;
        line.next_line();
    }
    line.hand_back();
}

// One track chunk, from its tag (after any chunks the reader does not know)
// to the end of the listing.
template <class Marks, class Clock>
void list_track(Run& run, Marks& marks, Clock& clock)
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
        if (!list_unknown_chunk(run)) return;
        if (run.track_no >= run.track_count) {
            int c = run.in.get();
            if (c == end_of_input) return;
            run.in.unget(c);
        }
    }
    marks.track_line(run);
    w.put_text("track ");
    w.put_dec(run.track_no);
    read_block(run, 4);
    std::int32_t length = big_endian32(run.msg_buf);
    w.put_text(" data length=");
    w.put_dec(length);
    w.put_char('\n');
    start_chunk(run, length);
    list_events(run, marks, clock);
}

template <class Marks, class Clock = PlainClock>
void list_tracks(Run& run, Marks& marks, Clock&& clock = Clock{})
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
            list_track(run, marks, clock);
            return;
        } catch (const TrackRestart&) {
            // The chunk ran out, possibly inside an event: whatever was being
            // decoded is dropped and the next chunk starts here.
        } catch (const MidiDataEnd&) {
            // Past the tracks of a RIFF file, at the end of its data chunk:
            // whatever was being decoded is dropped, and the rest of the
            // file is the RIFF file's own chunks.
            list_riff_chunks(run);
            return;
        }
    }
}

} // namespace smfscan::event_loop
