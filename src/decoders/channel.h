// Channel message decoders. They store their fields into the event line and
// read the rest of their message through it (see EventLine); names that may
// hold bytes other than ASCII go through the Writer's put_text, with the
// line's lease handed back. They are defined here, so that the event loop has
// them inline: notes are most of the events of a real file.
#pragma once

#include "core/run_record.h"
#include "decoders/event_line.h"
#include "io/store.h"
#include "io/writer.h"
#include "text/key_texts.h"

namespace smfscan {

// What a control change and a program change write through the Writer, their
// names (which may hold bytes other than ASCII); out of line.
void print_control_name(Writer& w, int controller, int value);
void print_program_name(Writer& w, int program);

// Control change: the controller number, then its value, then the
// controller's name and what the value means. The number goes out before the
// value is read, so a track that ends here shows it in front of the end line.
inline int print_control(EventLine& line, int controller)
{
    line.out = store::text(line.out, " p=");
    line.out = store::dec3(line.out, controller);
    const int value = line.read_byte();
    line.out = store::text(line.out, " v=");
    line.out = store::dec3(line.out, value);
    *line.out++ = ' ';
    return line.handed_back([&](Run& run) {
        print_control_name(run.out, controller, value);
        return value;
    });
}

// Program change: the program number and its name; reads nothing more. A
// status byte where the number belongs (128..255), or end of input, has no
// name: the number alone, and it goes back unchanged so that -1 still ends
// the listing.
inline int print_program(EventLine& line, int program)
{
    line.out = store::text(line.out, " p=");
    line.out = store::dec3(line.out, program);
    if (static_cast<unsigned>(program) >= 128) return program;
    *line.out++ = ' ';
    return line.handed_back([&](Run& run) {
        print_program_name(run.out, program);
        return program;
    });
}

// Note on/off and polyphonic pressure: key, then velocity or pressure. The
// key is a byte 0..255 or end of input (-1), which has no pitch: " k=x" with
// ffffffff, then an empty name and octave -1 from the formula.
inline int print_key(EventLine& line, int key)
{
    const bool byte = static_cast<unsigned>(key) < key_text_count;
    if (byte) [[likely]] {
        const KeyText& k = key_fields[static_cast<unsigned>(key)];
        line.out = store::row(line.out, k.text, k.size);
    } else {
        line.out = store::text(line.out, " k=xffffffff");
    }
    int value = line.read_byte();
    line.out = store::text(line.out, " v=x");
    line.out = store::hex2(line.out, value);
    if (byte) [[likely]] {
        const KeyText& k = pitch_fields[static_cast<unsigned>(key)];
        line.out = store::row(line.out, k.text, k.size);
    } else {
        line.out = store::text(line.out, "  -1");
    }
    return value;
}

// " name" of the drum sound behind a note-on on channel 10 (status 0x99).
inline void print_drum_name(EventLine& line, int status, int key)
{
    if ((status & 0x0F) == 9 && key >= first_drum_key && key <= last_drum_key) {
        const DrumText& d = drum_fields[static_cast<std::size_t>(key - first_drum_key)];
        line.out = store::row(line.out, d.text, d.size);
    }
}

// Channel pressure: the one data byte.
inline int print_pressure(EventLine& line, int pressure)
{
    line.out = store::text(line.out, " v=");
    line.out = store::dec(line.out, pressure);
    return pressure;
}

// Pitch bend: the low 7 bits, then the high 7 bits.
inline int print_bend(EventLine& line, int low)
{
    line.out = store::text(line.out, " l=x");
    line.out = store::hex2(line.out, low);
    int high = line.read_byte();
    line.out = store::text(line.out, " m=x");
    line.out = store::hex2(line.out, high);
    line.out = store::text(line.out, " ;bend=");
    line.out = store::dec(line.out, low + high * 128 - 8192);
    return high;
}

} // namespace smfscan
