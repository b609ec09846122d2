// The facts of MIDI that every view of the reading shares, each said once
// here: what a status byte is, which kinds of event line the views tell
// apart, the meta types the tool knows, whether a time signature makes bars,
// and where the announced tracks end. The event loop, the decoders and every
// view (the listing's marks for the page, /j, /i and the rest) take them from
// here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace smfscan {

// ---- Status bytes ----

// What an event line is, as the page's filters and the records name it.
enum class EventKind : std::uint8_t {
    note,          // 8n note off, 9n note on
    controller,    // Bn control change, channel mode messages included
    program,       // Cn program change
    pressure_bend, // An polyphonic pressure, Dn channel pressure, En pitch bend
    meta,          // FF
    sysex,         // F0, F7
    system,        // F1 F2 F3 F5 F6, F8 FA FB FC FE, and F5's repeated data
    other,         // a running status error, an undefined status (F4 F9 FD),
                   // and what is read after the last announced track
};
inline constexpr std::size_t event_kind_count = 8;

// The kinds' names, as the records and the page write them.
inline constexpr std::array<const char*, event_kind_count> event_kind_names = {
    "note", "controller", "program", "pressure_bend", "meta", "sysex", "system", "other",
};

// Whether a status byte is a channel message's: 0x80..0xEF.
constexpr bool is_channel_status(int status)
{
    return static_cast<unsigned>(status - 0x80) < 0x70;
}

// The kind of a channel message by its status byte 0x80..0xEF.
constexpr EventKind channel_kind(int status)
{
    constexpr EventKind kinds[] = {EventKind::note,       EventKind::note,    EventKind::pressure_bend,
                                   EventKind::controller, EventKind::program, EventKind::pressure_bend,
                                   EventKind::pressure_bend};
    return kinds[(status >> 4) - 8];
}

// The data bytes a channel message takes: one for program change (Cn) and
// channel pressure (Dn), two for the others.
constexpr int channel_data_bytes(int status)
{
    const int high = status >> 4;
    return high == 0xC || high == 0xD ? 1 : 2;
}

// Whether a channel message ends a note: 8n, or 9n with velocity 0.
constexpr bool is_note_off(int status, int velocity)
{
    return (status >> 4) == 0x8 || ((status >> 4) == 0x9 && velocity == 0);
}

// The system status bytes F0..FF by what the tool does with them.
enum class SystemClass : std::uint8_t {
    exclusive, // F0: system exclusive, with a length in a file
    escape,    // F7: an escape packet (or a continued exclusive), with a length
    meta,      // FF: a meta event, in a file only
    common,    // F1 quarter frame, F2 song position, F3 song select, F6 tune request
    port,      // F5: a port change, whose data byte may repeat under running status
    realtime,  // F8 clock, FA start, FB continue, FC stop, FE active sensing
    undefined, // F4, F9, FD: no message at all
};

constexpr SystemClass system_class(int status)
{
    switch (status) {
    case 0xF0: return SystemClass::exclusive;
    case 0xF7: return SystemClass::escape;
    case 0xFF: return SystemClass::meta;
    case 0xF1:
    case 0xF2:
    case 0xF3:
    case 0xF6: return SystemClass::common;
    case 0xF5: return SystemClass::port;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE: return SystemClass::realtime;
    default: return SystemClass::undefined; // F4, F9, FD
    }
}

// The kind of the line of a system status byte F0..FF.
constexpr EventKind system_kind(int status)
{
    switch (system_class(status)) {
    case SystemClass::exclusive:
    case SystemClass::escape: return EventKind::sysex;
    case SystemClass::meta: return EventKind::meta;
    case SystemClass::undefined: return EventKind::other;
    default: return EventKind::system;
    }
}

// Meta events leave running status alone; every other system status byte
// replaces it.
constexpr bool keeps_running_status(int status)
{
    return status == 0xFF;
}

// The kind of a data byte where a status byte was due and running status
// holds no channel message: F5's data byte may repeat; anything else is a
// running status error.
constexpr EventKind running_system_kind(int running_status)
{
    return running_status == 0xF5 ? EventKind::system : EventKind::other;
}

// ---- Meta events ----

namespace meta_type {
inline constexpr int sequence_number = 0x00;
inline constexpr int text = 0x01;
inline constexpr int copyright = 0x02;
inline constexpr int track_name = 0x03;
inline constexpr int instrument_name = 0x04;
inline constexpr int lyric = 0x05;
inline constexpr int marker = 0x06;
inline constexpr int cue_point = 0x07;
inline constexpr int program_name = 0x08;
inline constexpr int channel_prefix = 0x20;
inline constexpr int port = 0x21;
inline constexpr int end_of_track = 0x2F;
inline constexpr int tempo = 0x51;
inline constexpr int smpte_offset = 0x54;
inline constexpr int time_signature = 0x58;
inline constexpr int key_signature = 0x59;
inline constexpr int sequencer_specific = 0x7F;
} // namespace meta_type

// Types 01..08 carry texts, which the listing writes as text; every other
// type's body is dumped in hexadecimal.
constexpr bool is_text_type(int type)
{
    return type >= meta_type::text && type <= meta_type::program_name;
}

// ---- Time ----

// Whether a time signature makes bars, as the bar:beat:tick column counts
// them: at least one beat (numerator nn >= 1), and a beat that is a whole
// number of ticks (4 * division divisible by 2^dd, the denominator's power).
// The division is the header's (hi * 256 + lo); a division that is no
// number of ticks per quarter note makes no bars at all, whatever the
// signature (see TimeMaps).
constexpr bool signature_counts(int nn, int dd, std::int32_t division)
{
    return nn >= 1 && dd <= 31 && (4 * static_cast<std::uint64_t>(static_cast<std::uint32_t>(division))) %
                                          (std::uint64_t{1} << dd) ==
                                      0;
}

// ---- Tracks ----

// Whether the track being read is the last one the header announces, or one
// after them: bytes after its chunk are no chunk the reader passes between
// announced tracks, but what follows the tracks (debris, or a track the
// header did not count).
constexpr bool at_or_past_last_announced(std::int32_t track, std::int32_t track_count)
{
    return track + 1 >= track_count;
}

} // namespace smfscan
