// Channel messages: the rest of the line behind the channel and label. Notes
// and polyphonic pressure (0x8n, 0x9n, 0xAn), control change (0xBn, channel
// mode messages 120..127 included), program change (0xCn), channel pressure
// (0xDn) and pitch bend (0xEn).
#include <span>

#include "decoders/decoders.h"
#include "tables/bank_lsb_values.h"
#include "tables/bank_msb_values.h"
#include "tables/nrpn_lsb_values.h"
#include "tables/nrpn_msb_values.h"
#include "tables/program_names.h"
#include "tables/rpn_lsb_values.h"
#include "tables/rpn_msb_values.h"
#include "tables/undefined_text.h"
#include "text/controller_texts.h"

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

void print_control_name(Writer& w, int controller, int value)
{
    // A status byte where the number belongs (128..255), or end of input,
    // names no controller.
    bool known = controller >= 0 && controller < 128;
    w.put_text(known ? controller_texts[static_cast<std::size_t>(controller)] : undefined_text);
    print_value_meaning(w, controller, value);
    print_pair_suffix(w, controller);
}

void print_program_name(Writer& w, int program)
{
    w.put_text(program_names[program]);
}

} // namespace smfscan
