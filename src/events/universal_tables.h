// Texts of the universal system exclusive messages (IDs 7E and 7F), each table
// indexed by the byte it names, counted from the table's first value. A
// nullptr row is a value that prints nothing.
#pragma once

#include <iterator>

namespace smfscan {

// ---- Universal non-real-time (7E), by sub-ID #1 (byte 2) ----

// 0x00..0x08. General MIDI (0x09) has rules of its own and no row here.
inline constexpr const char* nrt_kinds[] = {
    nullptr,                   // 0x00
    "sample dump header",      // 0x01
    "sample data packet",      // 0x02
    "sample dump request",     // 0x03
    "MIDI time code (Cueing)", // 0x04
    "sample dump extention",   // 0x05
    "general infomation",      // 0x06
    "file dump",               // 0x07
    "MIDI tuning",             // 0x08
};
static_assert(std::size(nrt_kinds) == 0x09);

// The handshakes that close the dump protocols, 0x7B..0x7F.
inline constexpr int handshake_first = 0x7B;
inline constexpr const char* nrt_handshakes[] = {
    "EOF",    // 0x7B
    "wait",   // 0x7C
    "cancel", // 0x7D
    "NAK",    // 0x7E
    "ACK",    // 0x7F
};
static_assert(std::size(nrt_handshakes) == 5);

// ---- Universal non-real-time, by sub-ID #2 (byte 3) of one kind ----

// MIDI time code cueing (0x04): the set-up kinds, 0x00..0x0F.
inline constexpr const char* cueing_kinds[] = {
    ":special",                           // 0x00
    ":panch in point",                    // 0x01
    ":panch out point",                   // 0x02
    ":delete panch in point",             // 0x03
    ":delete panch out point",            // 0x04
    ":event start point",                 // 0x05
    ":event stop point",                  // 0x06
    ":event start with additional info",  // 0x07
    ":event stop with additional info",   // 0x08
    ":delete event start point",          // 0x09
    ":delete event stop point",           // 0x0A
    ":cue point",                         // 0x0B
    ":cue point with additional info",    // 0x0C
    ":delete cue point",                  // 0x0D
    ":event name",                        // 0x0E
    ":event name in additional info",     // 0x0F
};
static_assert(std::size(cueing_kinds) == 0x10);

// MIDI time code cueing, by the low byte of the event number (byte 9),
// 0x00..0x05. In a "special" message the event number picks one of these
// event-list functions; the listing names it whatever the set-up kind. Every
// text starts with a tab.
inline constexpr const char* eventlist_functions[] = {
    "\t:timecode offset",   // 0x00
    "\t:enable eventlist",  // 0x01
    "\t:disable eventlist", // 0x02
    "\t:clear eventlist",   // 0x03
    "\t:system stop",       // 0x04
    "\t:event request",     // 0x05
};
static_assert(std::size(eventlist_functions) == 6);

// Sample dump extension (0x05), 0x00..0x02.
inline constexpr const char* sample_dump_extension_kinds[] = {
    nullptr,               // 0x00
    ":multi loop point",   // 0x01
    ":loop point request", // 0x02
};
static_assert(std::size(sample_dump_extension_kinds) == 3);

// General information (0x06), 0x00..0x02.
inline constexpr const char* general_information_kinds[] = {
    nullptr,             // 0x00
    ":identity request", // 0x01
    ":identity reply",   // 0x02
};
static_assert(std::size(general_information_kinds) == 3);

// File dump (0x07), 0x00..0x03; its handshakes follow in their own table.
inline constexpr const char* file_dump_kinds[] = {
    nullptr,     // 0x00
    "(header)",  // 0x01
    "(packet)",  // 0x02
    "(request)", // 0x03
};
static_assert(std::size(file_dump_kinds) == 4);

// File dump handshakes, 0x7B..0x7F (from handshake_first).
inline constexpr const char* file_dump_handshakes[] = {
    "(eof)",    // 0x7B
    "(wait)",   // 0x7C
    "(cancel)", // 0x7D
    "(nak)",    // 0x7E
    "(ack)",    // 0x7F
};
static_assert(std::size(file_dump_handshakes) == 5);

// MIDI tuning (0x08), 0x00..0x02.
inline constexpr const char* tuning_kinds[] = {
    nullptr,      // 0x00
    "(dump req)", // 0x01
    "(dump)",     // 0x02
};
static_assert(std::size(tuning_kinds) == 3);

// ---- Universal real-time (7F) ----

// By sub-ID #1 (byte 2), 0x00..0x08. Master volume and balance (0x04 with
// sub-ID #2 0x01 or 0x02) are tried before this row.
inline constexpr const char* rt_kinds[] = {
    nullptr,                          // 0x00
    "MIDI time code",                 // 0x01
    "MIDI show control",              // 0x02
    "notation information",           // 0x03
    "MIDI device control",            // 0x04
    nullptr,                          // 0x05
    "MIDI machine control(command)",  // 0x06
    "MIDI machine control(response)", // 0x07
    "MIDI tuning(retune)",            // 0x08
};
static_assert(std::size(rt_kinds) == 0x09);

// MIDI time code (0x01), by sub-ID #2 (byte 3), 0x00..0x02.
inline constexpr const char* time_code_kinds[] = {
    nullptr,          // 0x00
    "(full message)", // 0x01
    "(user bits)",    // 0x02
};
static_assert(std::size(time_code_kinds) == 3);

// Notation information (0x03), by sub-ID #2 (byte 3), 0x00..0x02.
inline constexpr const char* notation_kinds[] = {
    nullptr,        // 0x00
    "(bar number)", // 0x01
    "(time sig)",   // 0x02
};
static_assert(std::size(notation_kinds) == 3);

} // namespace smfscan
