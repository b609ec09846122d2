// System exclusive framing (F0 messages and F7 escape packets), the maker's
// name of a body; the bodies of the makers the listing knows go on to their
// own decoders.
#include <algorithm>
#include <cstring>

#include "core/byte_gate.h"
#include "decoders/decoders.h"
#include "io/store.h"
#include "tables/maker_names_00_00.h"
#include "tables/maker_names_00_20.h"
#include "tables/maker_names_one_byte.h"

namespace smfscan {

namespace {

// Body bytes dumped per block.
constexpr int dump_block = 256;

// What a packet read: the last value (the decoder's result) and the body as
// the decoders may look at it.
struct Packet {
    int last;
    Body body;
};

// The variable-length length, " l=%d", then the body dumped with " %2x" per value as read, its first 1024
// bytes stored in msg_buf. End of input is dumped once (ffffffff) and stops
// the body, so a length far beyond the file costs nothing; it is no body byte.
// A length of 0 or less reads nothing and is the result itself, except -1 (a
// length field of 0xFFFFFFFF, e.g. 8F FF FF FF 7F): the event loop would take
// it for end of input and silently drop the rest of the file, so it gives 0.
// End of input inside the length ends the event there.
Packet read_packet(Run& run)
{
    Writer& w = run.out;
    // What is read is kept for the views as it is read (see MetaRead).
    SysexRead& x = run.event.sysex;
    x = SysexRead{};
    x.body = run.msg_buf;
    const std::uint64_t length_at = run.in.offset();
    Varlen varlen = read_varlen(run);
    x.length_size = static_cast<std::uint32_t>(run.in.offset() - length_at);
    if (varlen.end_of_input) return {end_of_input, Body{run.msg_buf, 0}};
    std::int32_t length = varlen.value;
    x.length_read = true;
    x.length = length;
    w.put_text(" l=");
    w.put_dec(length);
    Packet packet{length == end_of_input ? 0 : length, Body{run.msg_buf, 0}};
    std::int32_t i = 0; // values read
    while (i < length) {
        // Bytes that cannot end the chunk come in blocks, dumped with one
        // check of the Writer's room per block; the last stretch before a
        // block or chunk end goes byte by byte below.
        std::uint8_t block[dump_block];
        auto want = static_cast<std::size_t>(length - i < dump_block ? length - i : dump_block);
        if (std::size_t n = read_block_below_limit(run, block, want); n != 0) {
            char* p = w.line_room(3 * n + store::overrun);
            for (std::size_t k = 0; k < n; ++k) {
                *p = ' ';
                p = store::hex2(p + 1, block[k]);
            }
            w.line_done(p);
            if (i < msg_buf_size) {
                auto stored = static_cast<std::size_t>(msg_buf_size - i) < n ? static_cast<std::size_t>(msg_buf_size - i) : n;
                std::memcpy(run.msg_buf + i, block, stored);
                packet.body.size = i + static_cast<int>(stored);
            }
            for (std::size_t k = i < 4 ? static_cast<std::size_t>(4 - i) : 0; k < n; ++k) x.sum_from_4 += block[k];
            i += static_cast<std::int32_t>(n);
            packet.last = block[n - 1];
            x.real = i;
            x.last = packet.last;
            continue;
        }
        int c = read_byte(run);
        packet.last = c;
        w.put_char(' ');
        w.put_hex2(static_cast<std::uint32_t>(c));
        if (i < msg_buf_size) run.msg_buf[i] = static_cast<std::uint8_t>(c);
        if (c == end_of_input) break;
        if (i < msg_buf_size) packet.body.size = static_cast<int>(i) + 1;
        if (i >= 4) x.sum_from_4 += static_cast<std::uint32_t>(c);
        ++i;
        x.real = i;
        x.last = c;
    }
    x.body_read = true;
    x.stored = packet.body.size;
    return packet;
}

// " ;name " for the body's manufacturer ID, when it has one.
void print_maker_name(Writer& w, const Body& body)
{
    const char* name = nullptr;
    int id = body.at(0);
    if (id >= 0x01 && id <= 0x7F) {
        name = maker_names_one_byte[id];
    } else if (id == 0x00) {
        int last = body.at(2);
        if (body.is(1, 0x00) && last >= 0 && last < 101)
            name = maker_names_00_00[last];
        else if (body.is(1, 0x20) && last >= 0 && last < 16)
            name = maker_names_00_20[last];
    }
    // An absent ID, or a first byte of 0x80 and above, names nobody.
    if (name == nullptr) return;
    w.put_text(" ;");
    w.put_text(name);
    w.put_char(' ');
}

} // namespace

int print_sysex(Run& run)
{
    Writer& w = run.out;
    Packet packet = read_packet(run);
    const Body& body = packet.body;
    print_maker_name(w, body);
    switch (body.at(0)) {
    case 0x40:
        print_kawai(w, body);
        break;
    case 0x41:
        print_roland(w, body);
        break;
    case 0x42:
        print_korg(w, body);
        break;
    case 0x43:
        print_yamaha(w, body);
        break;
    case 0x7E:
        print_universal_nrt(w, body);
        break;
    case 0x7F:
        print_universal_rt(w, body);
        break;
    default:
        break;
    }
    return packet.last;
}

int print_escape(Run& run)
{
    Writer& w = run.out;
    Packet packet = read_packet(run);
    // An escape packet gets no maker name; two one-byte packets have a meaning.
    if (packet.body.is(0, 0xF7)) w.put_text(" ;EOX");
    if (packet.body.is(0, 0xFF)) w.put_text(" ;system reset");
    return packet.last;
}

} // namespace smfscan
