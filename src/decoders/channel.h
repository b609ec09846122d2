// Channel message decoders. They store their fields into the event line at p
// and move p on (see read_in_line and namespace store); names that may hold
// bytes other than ASCII go through the Writer's put_text. The short ones are
// defined here, so that the event loop has them inline: notes are most of the
// events of a real file.
#pragma once

#include "core/byte_gate.h"
#include "core/run_record.h"
#include "io/writer.h"
#include "tables/key_texts.h"

namespace smfscan {

// Control change: the controller number, then its value.
int print_control(Run& run, char*& p, int controller);
// Program change: the program number; reads nothing more.
int print_program(Run& run, char*& p, int program);

// Note on/off and polyphonic pressure: key, then velocity or pressure. The
// key is a byte 0..255 or end of input (-1), which has no pitch: " k=x" with
// ffffffff, then an empty name and octave -1 from the formula.
inline int print_key(Run& run, char*& p, int key)
{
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

// " name" of the drum sound behind a note-on on channel 10 (status 0x99).
inline void print_drum_name(char*& p, int status, int key)
{
    if ((status & 0x0F) == 9 && key >= first_drum_key && key <= last_drum_key) {
        const DrumText& d = drum_fields[static_cast<std::size_t>(key - first_drum_key)];
        p = store::row(p, d.text, d.size);
    }
}

// Channel pressure: the one data byte.
inline int print_pressure(char*& p, int pressure)
{
    p = store::text(p, " v=");
    p = store::dec(p, pressure);
    return pressure;
}

// Pitch bend: the low 7 bits, then the high 7 bits.
inline int print_bend(Run& run, char*& p, int low)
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

} // namespace smfscan
