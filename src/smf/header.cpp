#include "smf/header.h"

#include <cstring>

#include "smf/riff_chunks.h"

namespace smfscan {

namespace {

bool tag_is(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

void dump_header(Run& run)
{
    Writer& w = run.out;
    std::uint8_t* buf = run.msg_buf;

    // Each line of the block owns the bytes it shows (see note_line).
    std::uint64_t tag_at = run.in.offset();
    RiffFacts riff;
    read_block(run, 4);
    if (tag_is(buf, "RIFF")) {
        // The wrapper is printed as it stands; none of its fields is checked.
        note_line(run, LineKind::header, tag_at);
        w.put_text("RIFF format\n");
        note_line(run, LineKind::header, run.in.offset());
        read_block(run, 8);
        riff.tag_at = tag_at;
        riff.size = static_cast<std::uint32_t>(little_endian32(buf));
        print_riff_size(w, buf);
        note_line(run, LineKind::header, run.in.offset() - 4);
        w.put_text("form  type=");
        w.put_file_text(buf + 4, 4);
        w.put_char('\n');
        read_block(run, 8);
        print_riff_chunk_header(run, buf, LineKind::header);
        // The MIDI data ends with the data chunk, 20 bytes into the file
        // plus its size; the RIFF file's own chunks may follow it.
        run.riff_wrapped = true;
        run.midi_data_end = 20 + std::uint64_t{static_cast<std::uint32_t>(little_endian32(buf + 4))};
        if (run.facts != nullptr) {
            riff.data_size = static_cast<std::uint32_t>(little_endian32(buf + 4));
            riff.data_chunk_at = run.in.offset() - 8;
            riff.midi_data_end = run.midi_data_end;
            run.facts->riff(riff);
        }
        tag_at = run.in.offset();
        read_block(run, 4);
    }
    if (!tag_is(buf, "MThd")) fail(run, "smfscan:this file is not midi file", tag_at);
    if (run.facts != nullptr) run.facts->header_found(run.riff_wrapped);
    note_line(run, LineKind::header, tag_at);
    w.put_text("standard MIDI file\n");

    note_line(run, LineKind::header, run.in.offset());
    read_block(run, 4);
    // Only the low byte of the length counts: a header is 0..255 bytes here.
    run.chunk_len = buf[3];
    HeaderFacts h;
    h.tag_at = tag_at;
    h.length = static_cast<std::uint32_t>(big_endian32(buf));
    h.length_used = run.chunk_len;
    w.put_text("header length=");
    w.put_dec(run.chunk_len);
    w.put_char('\n');
    if (run.facts != nullptr) run.facts->header_length(h.length, h.length_used);
    const std::uint64_t body_at = run.in.offset();
    // The field at position i of the body, or the body's end when it is
    // shorter: a stale field shows no byte of this file.
    auto field_at = [&run, body_at](int i) { return body_at + static_cast<std::uint64_t>(i < run.chunk_len ? i : run.chunk_len); };
    note_line(run, LineKind::header, body_at);
    if (run.chunk_len < 6) w.put_text("header errer");
    read_block(run, run.chunk_len);

    // A short body leaves older bytes in the field positions; they are
    // printed as they are, the way the listing always showed them. The track
    // count of a whole header is both bytes of its field, high byte first (a
    // file may hold up to 65535 tracks); a short header keeps its low byte
    // alone, stale or not.
    w.put_text("format  =");
    w.put_dec(buf[1]);
    run.format = buf[1];
    run.track_count = run.chunk_len >= 6 ? buf[2] << 8 | buf[3] : buf[3];
    w.put_char('\n');
    note_line(run, LineKind::header, field_at(2));
    w.put_text("track   =");
    w.put_dec(run.track_count);
    w.put_char('\n');
    note_line(run, LineKind::header, field_at(4));
    w.put_text("division=");
    run.division = buf[4] * 256 + buf[5];
    w.put_dec(run.division);
    w.put_text(run.time_mode == TimeMode::delta ? "\nmode    =delta time\n" : "\nmode    =total time\n");
    note_line(run, LineKind::header, field_at(6));
    for (int i = 6; i < run.chunk_len; ++i) w.put_hex2(buf[i]);
    w.put_text("\n----------\n");
    if (run.facts != nullptr) {
        h.format = run.format;
        h.format_word = buf[0] << 8 | buf[1];
        h.track_count = run.track_count;
        h.division = run.division;
        h.body_at = body_at;
        run.facts->header(h);
    }
}

} // namespace smfscan
