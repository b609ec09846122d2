// Meta events (FF): type, length, label, then the body as text or bytes.
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/byte_gate.h"
#include "decoders/decoders.h"
#include "tables/meta_labels.h"

namespace smfscan {

namespace {

const char* meta_label(int type)
{
    return type >= 0 && type < 0x80 ? meta_labels[type] : other_label;
}

// The body as text: the stored bytes up to the first zero, and at most
// msg_buf_size - 1 of them, as the tool has always shown a long text. No
// character set is assumed (Shift_JIS lyrics included): the text is the file's.
// cut_by_end: the last value read was end of input, stored as FF after the
// bytes really read; if the text reaches it, it is no byte of the text.
void print_text(Run& run, std::uint32_t count, bool cut_by_end)
{
    std::size_t limit = count < msg_buf_size ? count : msg_buf_size - 1;
    const void* zero = std::memchr(run.msg_buf, 0, limit);
    std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - run.msg_buf) : limit;
    bool cut = cut_by_end && n == count;
    MetaRead& m = run.event.meta;
    m.text = true;
    m.text_bytes = run.msg_buf;
    m.text_size = cut ? n - 1 : n;
    m.text_cut_by_end = cut;
    run.out.put_file_text(run.msg_buf, cut ? n - 1 : n, cut);
}

// The stored values in hexadecimal, " %2x" each, then " ..." when the body had
// more values than msg_buf holds, so the reader sees the dump was cut.
void print_hex(Run& run, std::uint32_t count)
{
    Writer& w = run.out;
    std::uint32_t stored = count < msg_buf_size ? count : msg_buf_size;
    for (std::uint32_t i = 0; i < stored; ++i) {
        w.put_char(' ');
        w.put_hex2(run.msg_buf[i]);
    }
    if (count > msg_buf_size) w.put_text(" ...");
}

// " (%ld) MM=%f": microseconds per quarter note from the first three body
// bytes, and the beats per minute they make.
void print_tempo(Run& run)
{
    Writer& w = run.out;
    const std::uint8_t* p = run.msg_buf;
    std::int32_t value = p[0] << 16 | p[1] << 8 | p[2];
    run.event.meta.tempo_formed = true;
    run.event.meta.tempo = value;
    w.put_text(" (");
    w.put_dec(value);
    w.put_text(") MM=");
    // A tempo of 0 has no finite rate; printf would show the quotient as inf.
    w.put_fixed(value == 0 ? std::numeric_limits<double>::infinity() : 60000000.0 / value);
}

} // namespace

// Meta event: "t=" type, " l=" length, then the label and the body as text or
// hexadecimal bytes, and for a tempo its value and beats per minute.
int print_meta(Run& run, int type)
{
    // What is read is kept for the views as it is read: an event that the
    // next track's start abandons keeps what came before.
    MetaRead& m = run.event.meta;
    m = MetaRead{};
    m.type = type;
    m.body = run.msg_buf;
    Writer& w = run.out;
    w.put_text("t=x");
    w.put_hex2(static_cast<std::uint32_t>(type));
    const std::uint64_t length_at = run.in.offset();
    Varlen varlen = read_varlen(run);
    m.length_size = static_cast<std::uint32_t>(run.in.offset() - length_at);
    if (varlen.end_of_input) return end_of_input;
    auto length = static_cast<std::uint32_t>(varlen.value);
    m.length_read = true;
    m.length = length;
    w.put_text(" l=x");
    w.put_hex2(length);
    w.put_char(' ');

    // An empty body returns the last length byte: its bit 7 is clear and its
    // low bits are those of a zero length, so it is 0.
    int last = 0;
    // The end of the track's chunk writes its end line and counts the track
    // on: a body the chunk's end cuts goes on past that line.
    const std::int32_t track_at_body = run.track_no;
    // Values read, the end-of-input marker included: end of input stops the
    // body after one FF, so a length far beyond the file costs nothing.
    std::uint32_t count = 0;
    while (count < length) {
        // Bytes that cannot end the chunk come in blocks: to msg_buf while it
        // has room, dropped after it.
        std::uint32_t want = length - count;
        std::uint8_t* to = nullptr;
        if (count < msg_buf_size) {
            want = want < msg_buf_size - count ? want : msg_buf_size - count;
            to = run.msg_buf + count;
        }
        if (std::size_t taken = read_block_below_limit(run, to, want); taken != 0) {
            count += static_cast<std::uint32_t>(taken);
            last = run.in.last_taken();
            continue;
        }
        last = read_byte(run);
        if (count < msg_buf_size) run.msg_buf[count] = static_cast<std::uint8_t>(last);
        ++count;
        if (last == end_of_input) break;
    }
    // Body bytes really read; a tempo is formed from three of them, never from
    // the marker or from what an earlier message left in msg_buf.
    std::uint32_t real = last == end_of_input ? count - 1 : count;
    m.body_read = true;
    m.real = real;
    m.cut_by_chunk_end = run.track_no != track_at_body;

    // Only now, with the whole body read, is anything printed: a body that the
    // end of its chunk cuts off leaves the line with its type and length.
    w.put_text(meta_label(type));
    if (is_text_type(type)) {
        m.text_at = w.taken();
        print_text(run, count, last == end_of_input);
    } else {
        print_hex(run, count);
        if (type == meta_type::tempo && real >= 3) print_tempo(run);
    }
    return last;
}

} // namespace smfscan
