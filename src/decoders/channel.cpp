// Channel messages: the rest of the line behind the channel and label. Notes
// and polyphonic pressure (0x8n, 0x9n, 0xAn), control change (0xBn, channel
// mode messages 120..127 included), program change (0xCn), channel pressure
// (0xDn) and pitch bend (0xEn).
#include <span>

#include "core/byte_gate.h"
#include "decoders/decoders.h"
#include "tables/bank_lsb_values.h"
#include "tables/bank_msb_values.h"
#include "tables/controller_names.h"
#include "tables/key_texts.h"
#include "tables/nrpn_lsb_values.h"
#include "tables/nrpn_msb_values.h"
#include "tables/program_names.h"
#include "tables/rpn_lsb_values.h"
#include "tables/rpn_msb_values.h"

namespace smfscan {

namespace {

// The values of this controller that have a name; empty for most.
std::span<const ValueName> named_values(int controller)
{
    switch (controller) {
    case 0:
        return bank_msb_values;
    case 32:
        return bank_lsb_values;
    case 98:
        return nrpn_lsb_values;
    case 99:
        return nrpn_msb_values;
    case 100:
        return rpn_lsb_values;
    case 101:
        return rpn_msb_values;
    default:
        return {};
    }
}

// Whatever follows the controller text for this value: a value name, local
// control on/off, or the channel count of mono mode.
void print_value_meaning(Writer& w, int controller, int value)
{
    if (controller == 122) {
        // Any value but 0 switches local control on; end of input (-1) too.
        w.put_text(value != 0 ? " on" : " off");
        return;
    }
    if (controller == 126) {
        w.put_dec(value);
        return;
    }
    for (const ValueName& v : named_values(controller)) {
        if (v.value == value) {
            w.put_text(v.text);
            return;
        }
    }
}

// Bank select MSB is marked as GS; the other controllers below 64 come in
// MSB/LSB pairs, 32 apart. Nothing for 64 and up, a status byte or -1.
void print_pair_suffix(Writer& w, int controller)
{
    if (controller == 0)
        w.put_text(" (GS)");
    else if (controller >= 1 && controller <= 31)
        w.put_text("(MSB)");
    else if (controller >= 32 && controller <= 63)
        w.put_text("(LSB)");
}

} // namespace

int print_control(Run& run, char*& p, int controller)
{
    // The number goes out before the value is read, so a track that ends
    // here shows it in front of the end line.
    p = store::text(p, " p=");
    p = store::dec3(p, controller);
    int value = read_in_line(run, p);
    p = store::text(p, " v=");
    p = store::dec3(p, value);
    *p++ = ' ';
    Writer& w = run.out;
    w.line_done(p);
    // A status byte where the number belongs (128..255), or end of input,
    // names no controller.
    bool known = controller >= 0 && controller < 128;
    w.put_text(known ? controller_names[controller] : undefined_text);
    print_value_meaning(w, controller, value);
    print_pair_suffix(w, controller);
    p = w.line_room(event_line_room);
    return value;
}

int print_program(Run& run, char*& p, int program)
{
    p = store::text(p, " p=");
    p = store::dec3(p, program);
    // A status byte where the number belongs (128..255), or end of input,
    // has no row: the number alone, and it goes back unchanged so that -1
    // still ends the listing.
    if (program >= 0 && program < 128) {
        Writer& w = run.out;
        *p++ = ' ';
        w.line_done(p);
        w.put_text(program_names[program]);
        p = w.line_room(event_line_room);
    }
    return program;
}

int print_key(Run& run, char*& p, int key)
{
    // key is a byte 0..255 or end of input (-1), which has no pitch: " k=x"
    // with ffffffff, then an empty name and octave -1 from the formula.
    const bool byte = static_cast<unsigned>(key) < key_text_count;
    if (byte) [[likely]] {
        const KeyText& k = key_fields[static_cast<unsigned>(key)];
        p = store::row(p, k.text, k.size);
    } else {
        p = store::text(p, " k=xffffffff");
    }
    int value = read_in_line(run, p);
    p = store::text(p, " v=x");
    p = store::hex2(p, value);
    if (byte) [[likely]] {
        const KeyText& k = pitch_fields[static_cast<unsigned>(key)];
        p = store::row(p, k.text, k.size);
    } else {
        p = store::text(p, "  -1");
    }
    return value;
}

int print_pressure(char*& p, int pressure)
{
    p = store::text(p, " v=");
    p = store::dec(p, pressure);
    return pressure;
}

int print_bend(Run& run, char*& p, int low)
{
    p = store::text(p, " l=x");
    p = store::hex2(p, low);
    int high = read_in_line(run, p);
    p = store::text(p, " m=x");
    p = store::hex2(p, high);
    p = store::text(p, " ;bend=");
    p = store::dec(p, low + high * 128 - 8192);
    return high;
}

void print_drum_name(char*& p, int status, int key)
{
    if ((status & 0x0F) == 9 && key >= first_drum_key && key <= last_drum_key) {
        const DrumText& d = drum_fields[static_cast<std::size_t>(key - first_drum_key)];
        p = store::row(p, d.text, d.size);
    }
}

} // namespace smfscan
