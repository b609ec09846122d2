#include "smf/track_reader.h"

#include <cstring>

#include "core/byte_gate.h"
#include "decoders/decoders.h"
#include "tables/channel_labels.h"
#include "tables/system_labels.h"
#include "tables/undefined_text.h"

namespace smfscan {

namespace {

// The data of a channel message whose first data byte is already read.
int print_channel_data(Run& run, int status, int first)
{
    switch (status >> 4) {
    case 0x8:
    case 0xA:
        return print_key(run, first);
    case 0x9: {
        int last = print_key(run, first);
        print_drum_name(run.out, status, first);
        return last;
    }
    case 0xB:
        return print_control(run, first);
    case 0xC:
        return print_program(run, first);
    case 0xD:
        return print_pressure(run, first);
    default:
        return print_bend(run, first);
    }
}

// " x%2x" with the next byte; returns it.
int print_data_hex(Run& run)
{
    int c = read_byte(run);
    run.out.put_text(" x");
    run.out.put_hex(static_cast<std::uint32_t>(c), 2);
    return c;
}

// A system message, status F0..FF; returns the event's last byte.
int print_system(Run& run, int status)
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

// A data byte (or end of input) where a status byte was due.
int print_running(Run& run, int running_status, int first)
{
    Writer& w = run.out;
    if (running_status >= 0x80 && running_status <= 0xEF) {
        w.put_text("ch=");
        w.put_hex(static_cast<std::uint32_t>(running_status & 0x0F));
        w.put_text(" -----");
        return print_channel_data(run, running_status, first);
    }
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

// One track chunk, from its tag to the end of the listing.
void list_track(Run& run)
{
    Writer& w = run.out;
    read_block(run, 4);
    if (std::memcmp(run.msg_buf, "MTrk", 4) != 0) {
        // The tag as text, up to a zero byte, and never more than its 4 bytes.
        w.put_file_text(run.msg_buf, strnlen(reinterpret_cast<const char*>(run.msg_buf), 4));
        w.put_char('\n');
        fail(run, "smfscan:this file is not midi file");
    }
    w.put_text("track ");
    w.put_dec(run.track_no);
    read_block(run, 4);
    run.chunk_len = big_endian32(run.msg_buf);
    w.put_text(" data length=");
    w.put_dec(run.chunk_len);
    w.put_char('\n');
    run.chunk_pos = 0;
    int running_status = 0;
    std::int32_t total_time = 0;

    for (;;) {
        Varlen delta = read_varlen(run);
        if (delta.end_of_input) return;
        total_time = wrap_add(total_time, delta.value);
        w.put_dec(run.time_mode == TimeMode::delta ? delta.value : total_time, 9);
        w.put_char(' ');

        int status = read_byte(run);
        int last;
        if (status >= 0x80 && status <= 0xEF) {
            running_status = status;
            w.put_text("ch=");
            w.put_hex(static_cast<std::uint32_t>(status & 0x0F));
            w.put_char(' ');
            w.put_bytes(channel_labels[(status >> 4) - 8], channel_label_size);
            last = print_channel_data(run, status, read_byte(run));
        } else if (status >= 0xF0) {
            // Meta events leave running status alone; every other system
            // status byte replaces it.
            if (status != 0xFF) running_status = status;
            last = print_system(run, status);
        } else {
            last = print_running(run, running_status, status);
        }
        w.put_char('\n');
        if (last == end_of_input) return;
    }
}

} // namespace

int end_track(Run& run, int c)
{
    run.out.put_text("---------- track ");
    run.out.put_dec(run.track_no);
    run.out.put_text(" end\n");
    run.track_no = wrap_add(run.track_no, 1);
    if (run.track_no < run.track_count) {
        run.in.unget(c);
        throw TrackRestart{};
    }
    return c;
}

void dump_tracks(Run& run)
{
    run.track_no = 0;
    for (;;) {
        try {
            list_track(run);
            return;
        } catch (const TrackRestart&) {
            // The chunk ran out, possibly inside an event: whatever was being
            // decoded is dropped and the next chunk starts here.
        }
    }
}

} // namespace smfscan
