// Universal non-real-time and universal real-time system exclusive bodies,
// named from their first ten bytes. A byte the body does not have matches no
// test, so a short message never borrows what an earlier one left in msg_buf.
#include "decoders/decoders.h"
#include "tables/cueing_kinds.h"
#include "tables/eventlist_functions.h"
#include "tables/file_dump_handshakes.h"
#include "tables/file_dump_kinds.h"
#include "tables/general_information_kinds.h"
#include "tables/notation_kinds.h"
#include "tables/nrt_handshakes.h"
#include "tables/nrt_kinds.h"
#include "text/row.h"
#include "tables/rt_kinds.h"
#include "tables/sample_dump_extension_kinds.h"
#include "tables/time_code_kinds.h"
#include "tables/tuning_kinds.h"

namespace smfscan {

// Universal non-real-time (7E): GM on/off, then the message kind by sub-ID #1
// and, for some kinds, what sub-ID #2 says.
void print_universal_nrt(Writer& w, const Body& body)
{
    // General MIDI is named for any device ID; on and off only when it goes to
    // all devices (7F).
    if (body.is(2, 0x09)) w.put_text("GM ");
    if (body.is(1, 0x7F) && body.is(2, 0x09) && body.is(3, 0x01)) w.put_text("on");
    if (body.is(1, 0x7F) && body.is(2, 0x09) && body.is(3, 0x02)) w.put_text("off");

    int kind = body.at(2);
    int sub = body.at(3);
    put_row(w, nrt_kinds, kind);
    put_row(w, nrt_handshakes, kind, handshake_first);
    switch (kind) {
    case 0x04: // MIDI time code cueing: the set-up kind, then the event number's function
        put_row(w, cueing_kinds, sub);
        put_row(w, eventlist_functions, body.at(9));
        break;
    case 0x05:
        put_row(w, sample_dump_extension_kinds, sub);
        break;
    case 0x06:
        put_row(w, general_information_kinds, sub);
        break;
    case 0x07:
        put_row(w, file_dump_kinds, sub);
        put_row(w, file_dump_handshakes, sub, handshake_first);
        break;
    case 0x08:
        put_row(w, tuning_kinds, sub);
        break;
    default:
        break;
    }
}

namespace {

// Master volume and balance carry a 14-bit value: byte 4 holds its low seven
// bits, byte 5 the high seven, which is what a General MIDI device acts on.
// So byte 5 is shown when it is there and is a data byte; a short form that
// carries one data byte (7F 7F 04 01 64 F7, its byte 5 the F7) shows byte 4.
int master_value(const Body& body)
{
    int high = body.at(5);
    return high >= 0 && high < 0x80 ? high : body.at(4);
}

} // namespace

// Universal real-time (7F): master volume and balance with their value, else
// the message kind by sub-ID #1.
void print_universal_rt(Writer& w, const Body& body)
{
    // A body that stops before byte 4 is plain device control. Master volume
    // is named only when sent to all devices, balance for any.
    if (body.is(1, 0x7F) && body.is(2, 0x04) && body.is(3, 0x01) && body.has(4)) {
        w.put_text("master volume ");
        w.put_dec(master_value(body));
        return;
    }
    if (body.is(2, 0x04) && body.is(3, 0x02) && body.has(4)) {
        w.put_text("master balance ");
        w.put_dec(master_value(body));
        return;
    }
    int kind = body.at(2);
    put_row(w, rt_kinds, kind);
    if (kind == 0x01) put_row(w, time_code_kinds, body.at(3));
    if (kind == 0x03) put_row(w, notation_kinds, body.at(3));
}

} // namespace smfscan
