// Roland system exclusive bodies (ID 0x41): GS data sets by parameter address,
// the GS data request, SC-55 and MT-32 family data sets, and a few models
// named by their model ID alone. The body is laid out as
//   41 dev model cmd addr-high addr-mid addr-low data ...
// with cmd 0x11 for a data request and 0x12 for a data set. Only device 0x10
// is taken for GS, SC-55 and MT-32 messages. A position past the body is
// absent: a test on it fails, and a text that would print it is left out.
#include "decoders/decoders.h"
#include "tables/gs_controller_dests.h"
#include "tables/gs_part_params.h"
#include "tables/gs_patch_params.h"
#include "tables/gs_system_params.h"
#include "tables/mt_system_areas.h"
#include "text/row.h"

namespace smfscan {

namespace {

constexpr int roland_device = 0x10;
constexpr int model_gs = 0x42;
constexpr int model_sc55 = 0x45;
constexpr int model_mt32 = 0x16;
constexpr int data_request = 0x11;
constexpr int data_set = 0x12;

// The MT-32 family system-area parameter at address byte xx of one of the two
// layouts; nothing for an address no parameter covers, or an absent byte.
void print_system_area(Writer& w, int xx, bool at_52)
{
    for (const SystemAreaRow& row : mt_system_areas) {
        int first = at_52 ? row.first_at_52 : row.first_at_10;
        int last = at_52 ? row.last_at_52 : row.last_at_10;
        if (xx >= first && xx <= last) {
            w.put_text(row.text);
            return;
        }
    }
}

// "dev=%d mod=%d cmd=%d" with bytes 1 to 3, for a message this decoder does
// not know. A body too short to hold all three gets nothing.
void print_ids(Writer& w, const Body& body)
{
    if (!body.has(3)) return;
    w.put_text("dev=");
    w.put_dec(body.at(1));
    w.put_text(" mod=");
    w.put_dec(body.at(2));
    w.put_text(" cmd=");
    w.put_dec(body.at(3));
}

bool is_message(const Body& body, int model, int command)
{
    return body.is(1, roland_device) && body.is(2, model) && body.is(3, command);
}

// GS data set: what the address in bytes 4 to 6 sets.
void print_gs_address(Writer& w, const Body& body)
{
    if (body.is(4, 0x40) && body.has(5)) {
        int mid = body.at(5);
        int low = body.at(6);
        if (mid == 0x00) {
            // System parameters; 40 00 7F is reset or exit by its data byte.
            if (low == 0x7F) {
                if (body.is(7, 0x00)) w.put_text("reset ");
                if (body.is(7, 0x7F)) w.put_text("exit ");
            } else {
                put_row(w, gs_system_params, low);
            }
        } else if (mid == 0x01) {
            put_row(w, gs_patch_params, low);
        } else if ((mid >> 4) == 0x1) {
            // Part parameters, whichever part the low four bits name.
            if (low >= 0x40)
                w.put_text(gs_scale_tuning);
            else
                put_row(w, gs_part_params, low);
        } else if (mid >= 0x20) {
            if (low >= 0) put_row(w, gs_controller_dests, low >> 4);
        }
        // 40 02 .. 40 0F name nothing.
    }
    if (body.is(4, 0x41)) w.put_text("drums setup parameter ");
}

// SC-55 data set: the LCD text message at 10 00 00, else the IDs.
void print_sc55(Writer& w, const Body& body)
{
    w.put_text("SC-55");
    if (body.is(4, 0x10) && body.is(5, 0x00) && body.is(6, 0x00))
        w.put_text("\x89\x74\x8f\xbb\x95\x5c\x8e\xa6"); // 液晶表示 (LCD display)
    else
        print_ids(w, body);
}

// MT-32 family data set: the sound source the address belongs to, then the
// memory area, system parameter or request it names.
void print_mt32(Writer& w, const Body& body)
{
    int high = body.at(4);
    if (high == 0x7F)
        w.put_text("LA & PCM ");
    else if (high >= 0x50)
        w.put_text("PCM ");
    else
        w.put_text("LA ");

    switch (high) {
    case 0x02: w.put_text("temp area "); break;
    case 0x03: w.put_text("patch temp area "); break;
    case 0x04: w.put_text("timbre temp area "); break;
    case 0x05: w.put_text("patch memory "); break;
    case 0x08: w.put_text("timbre memory "); break;
    default: break;
    }

    switch (high) {
    case 0x10:
        if (body.is(5, 0x00)) print_system_area(w, body.at(6), false);
        break;
    case 0x40: // write requests
        switch (body.at(5)) {
        case 0x00: w.put_text("timbra write "); break;
        case 0x01: w.put_text("patch write "); break;
        case 0x10: w.put_text("result "); break;
        default: break;
        }
        break;
    case 0x50: w.put_text("reverb switch"); break;
    case 0x52: print_system_area(w, body.at(6), true); break;
    case 0x7F: w.put_text("all parameters reset "); break;
    default: break;
    }
}

} // namespace

bool roland_checksum_applies(const Body& body)
{
    return body.is(0, 0x41) && (is_message(body, model_gs, data_request) || is_message(body, model_gs, data_set) ||
                                is_message(body, model_sc55, data_set) || is_message(body, model_mt32, data_set));
}

void print_roland(Writer& w, const Body& body)
{
    // A GS data request gets its own text and then, matching no data set
    // below, its IDs as well.
    if (is_message(body, model_gs, data_request))
        w.put_text("GS \xc3\xde\xb0\xc0\x97\x76\x8b\x81"); // GS ﾃﾞｰﾀ要求 (data request)

    if (is_message(body, model_gs, data_set)) {
        w.put_text("GS ");
        print_gs_address(w, body);
    } else if (is_message(body, model_sc55, data_set)) {
        print_sc55(w, body);
    } else if (is_message(body, model_mt32, data_set)) {
        print_mt32(w, body);
    } else {
        // Anything else, any device: a few models by their ID alone.
        switch (body.at(2)) {
        case 0x14: w.put_text("D-50"); break;
        case 0x46: w.put_text("JV-80"); break;
        case 0x4D: w.put_text("JV-30"); break;
        default: print_ids(w, body); break;
        }
    }
}

} // namespace smfscan
