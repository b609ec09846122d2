// The message decoders. Two kinds:
// - Message decoders read their message through read_byte. Each is handed the
//   first value of its message when the event loop has already read it (a
//   byte 0..255, or -1 for end of input), reads the rest, prints onto the
//   current line without ending it, and returns the last value it read (the
//   first value if it reads nothing). The event loop ends the listing when
//   that value is -1.
// - Body decoders get a system exclusive body already read and only print:
//   their signature says they cannot touch the input.
#pragma once

#include "core/run_record.h"
#include "decoders/body.h"
#include "decoders/channel.h"
#include "io/writer.h"

namespace smfscan {

// ---- Channel messages: decoders/channel.h ----

// ---- System messages with a length ----
// Meta event: the type byte, then a variable-length length and the body.
int print_meta(Run& run, int type);
// F0 system exclusive: a variable-length length, then exactly that many
// body bytes. Reads from the length on.
int print_sysex(Run& run);
// F7 escape packet: a variable-length length, then exactly that many bytes.
int print_escape(Run& run);

// ---- Body decoders, called by print_sysex after the maker's name ----
void print_kawai(Writer& w, const Body& body);
void print_roland(Writer& w, const Body& body);
// Whether a Roland body is a data set or request of the kinds print_roland
// decodes (GS, SC-55, MT-32 family): one whose checksum makes address, data
// and checksum sum to 0 modulo 128, or the module ignores it.
bool roland_checksum_applies(const Body& body);
void print_korg(Writer& w, const Body& body);
void print_yamaha(Writer& w, const Body& body);
void print_universal_nrt(Writer& w, const Body& body);
void print_universal_rt(Writer& w, const Body& body);

} // namespace smfscan
