// Yamaha, universal non-real-time and universal real-time system exclusive
// bodies, named from their first ten bytes. A byte the body does not have
// matches no test, so a short message never borrows what an earlier one left
// in msg_buf.
#include <cstddef>

#include "events/decoders.h"
#include "events/universal_tables.h"

namespace smfscan {

namespace {

// The row of `table` for `value`, counting rows from `first`; nothing for a
// value outside the table (an absent byte, -1, included) or a nullptr row.
template <std::size_t N>
void print_row(Writer& w, const char* const (&table)[N], int value, int first = 0)
{
    int row = value - first;
    if (row >= 0 && row < static_cast<int>(N) && table[row] != nullptr) w.put_text(table[row]);
}

} // namespace

// Yamaha (43): the TG100 by model ID, and the XG system-on message.
void print_yamaha(Run& run, const Body& body)
{
    Writer& w = run.out;
    if (body.is(2, 0x27)) w.put_text("TG100");
    if (body.is(2, 0x1B)) w.put_text("TG100 SW Remote");
    // XG parameter change (device number byte 1n, n = 0) to address 00 00 7E,
    // data 00: XG system on.
    if (body.is(1, 0x10) && body.is(2, 0x4C)) {
        w.put_text("XG ");
        if (body.is(3, 0x00) && body.is(4, 0x00) && body.is(5, 0x7E) && body.is(6, 0x00)) w.put_text("on");
    }
}

// Universal non-real-time (7E): GM on/off, then the message kind by sub-ID #1
// and, for some kinds, what sub-ID #2 says.
void print_universal_nrt(Run& run, const Body& body)
{
    Writer& w = run.out;
    // General MIDI is named for any device ID; on and off only when it goes to
    // all devices (7F).
    if (body.is(2, 0x09)) w.put_text("GM ");
    if (body.is(1, 0x7F) && body.is(2, 0x09) && body.is(3, 0x01)) w.put_text("on");
    if (body.is(1, 0x7F) && body.is(2, 0x09) && body.is(3, 0x02)) w.put_text("off");

    int kind = body.at(2);
    int sub = body.at(3);
    print_row(w, nrt_kinds, kind);
    print_row(w, nrt_handshakes, kind, handshake_first);
    switch (kind) {
    case 0x04: // MIDI time code cueing: the set-up kind, then the event number's function
        print_row(w, cueing_kinds, sub);
        print_row(w, eventlist_functions, body.at(9));
        break;
    case 0x05:
        print_row(w, sample_dump_extension_kinds, sub);
        break;
    case 0x06:
        print_row(w, general_information_kinds, sub);
        break;
    case 0x07:
        print_row(w, file_dump_kinds, sub);
        print_row(w, file_dump_handshakes, sub, handshake_first);
        break;
    case 0x08:
        print_row(w, tuning_kinds, sub);
        break;
    default:
        break;
    }
}

// Universal real-time (7F): master volume and balance with their value, else
// the message kind by sub-ID #1.
void print_universal_rt(Run& run, const Body& body)
{
    Writer& w = run.out;
    // Both print byte 4; a body that stops before it is plain device control.
    // Master volume is named only when sent to all devices, balance for any.
    if (body.is(1, 0x7F) && body.is(2, 0x04) && body.is(3, 0x01) && body.has(4)) {
        w.put_text("master volume ");
        w.put_dec(body.at(4));
        return;
    }
    if (body.is(2, 0x04) && body.is(3, 0x02) && body.has(4)) {
        w.put_text("master balance ");
        w.put_dec(body.at(4));
        return;
    }
    int kind = body.at(2);
    print_row(w, rt_kinds, kind);
    if (kind == 0x01) print_row(w, time_code_kinds, body.at(3));
    if (kind == 0x03) print_row(w, notation_kinds, body.at(3));
}

} // namespace smfscan
