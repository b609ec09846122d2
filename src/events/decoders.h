// The message decoders. Each is handed the first value of its message (already
// read by the event loop: a byte 0..255, or -1 for end of input), reads the
// rest through read_byte, prints onto the current line without ending it, and
// returns the last value it read (the first value if it reads nothing). The
// event loop ends the listing when that value is -1.
#pragma once

#include <cstdint>

#include "driver/run_state.h"

namespace smfscan {

// Note on/off and polyphonic pressure: key, then velocity or pressure.
int print_key(Run& run, int key);
// Channel pressure: the one data byte.
int print_pressure(Run& run, int pressure);
// Pitch bend: the low 7 bits, then the high 7 bits.
int print_bend(Run& run, int low);
// Control change: the controller number, then its value.
int print_control(Run& run, int controller);
// Program change: the program number; reads nothing more.
int print_program(Run& run, int program);
// Meta event: the type byte, then a variable-length length and the body.
int print_meta(Run& run, int type);
// F0 system exclusive: the length, then exactly that many body bytes.
int print_sysex(Run& run, std::int32_t length);
// F7 escape packet: the length, then exactly that many bytes.
int print_escape(Run& run, std::int32_t length);

// A system exclusive body as the decoders see it: the bytes of the current
// message that were really read and stored. A position past them is absent,
// so a decoder never acts on what an earlier message left in msg_buf.
struct Body {
    const std::uint8_t* bytes;
    int size; // bytes read and stored, 0..1024

    bool has(int k) const { return k >= 0 && k < size; }
    // Byte k, or -1 when it is absent (so it equals no byte value).
    int at(int k) const { return has(k) ? bytes[k] : -1; }
    bool is(int k, int value) const { return at(k) == value; }
};

// Decoders of recognised bodies, called by print_sysex after the maker's name.
void print_roland(Run& run, const Body& body);
void print_yamaha(Run& run, const Body& body);
void print_universal_nrt(Run& run, const Body& body);
void print_universal_rt(Run& run, const Body& body);

} // namespace smfscan
