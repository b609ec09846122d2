#include "events/decoders.h"
#include "events/track_reader.h"
#include "tables/maker_names.h"

namespace smfscan {

namespace {

// Dumps a body with " %2x" per value as read and stores its first 1024 bytes
// in msg_buf. End of input is dumped once (ffffffff) and stops the body, so a
// length far beyond the file costs nothing. Returns the last value read;
// `stored` gets the number of real body bytes in msg_buf.
int dump_body(Run& run, std::int32_t length, int& stored)
{
    Writer& w = run.out;
    stored = 0;
    int last = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        last = read_byte(run);
        w.put_char(' ');
        w.put_hex(static_cast<std::uint32_t>(last), 2);
        if (i < msg_buf_size) run.msg_buf[i] = static_cast<std::uint8_t>(last);
        if (last == end_of_input) break;
        if (i < msg_buf_size) stored = static_cast<int>(i) + 1;
    }
    return last;
}

// What a body that reads nothing returns: its length. A length of -1 (a
// length field holding 0xFFFFFFFF, e.g. 8F FF FF FF 7F) would read as end of
// input to the event loop and silently drop the rest of the file, so it
// returns 0 instead.
int empty_body_result(std::int32_t length)
{
    return length == end_of_input ? 0 : length;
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

int print_sysex(Run& run, std::int32_t length)
{
    Writer& w = run.out;
    w.put_text(" l=");
    w.put_dec(length);
    if (length <= 0) return empty_body_result(length);
    int stored;
    int last = dump_body(run, length, stored);

    Body body{run.msg_buf, stored};
    print_maker_name(w, body);
    switch (body.at(0)) {
    case 0x40: // Kawai
        if (body.is(4, 0x08)) w.put_text("GMega ");
        break;
    case 0x41:
        print_roland(run, body);
        break;
    case 0x42: // Korg
        if (body.is(2, 0x30)) w.put_text("03R/W ");
        break;
    case 0x43:
        print_yamaha(run, body);
        break;
    case 0x7E:
        print_universal_nrt(run, body);
        break;
    case 0x7F:
        print_universal_rt(run, body);
        break;
    default:
        break;
    }
    return last;
}

int print_escape(Run& run, std::int32_t length)
{
    Writer& w = run.out;
    w.put_text(" l=");
    w.put_dec(length);
    if (length <= 0) return empty_body_result(length);
    int stored;
    int last = dump_body(run, length, stored);

    Body body{run.msg_buf, stored};
    if (body.is(0, 0xF7)) w.put_text(" ;EOX");
    if (body.is(0, 0xFF)) w.put_text(" ;system reset");
    return last;
}

} // namespace smfscan
