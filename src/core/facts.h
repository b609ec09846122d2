// What one reading of the file tells the views beside the listing: each
// MIDI fact decoded once, where the listing's own reading meets it, as a
// typed value, and handed to one observer (ReadingFacts) that every view
// implements: the page's marks, the records (/j), the summary (/i) and the
// views built on them. No view decodes the input's bytes again or reads
// back the text the listing printed, so a view never disagrees with the
// listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/midi.h"

namespace smfscan {

class Output;

// What a line of the listing that is no event line is.
enum class LineKind : std::uint8_t {
    header,  // the header block, a RIFF wrapper's lines included
    track,   // "track N data length="
    end,     // "---------- track N end"
    chunk,   // a chunk the reader does not know, a RIFF file's own chunks
    other,   // a chunk tag that is no name
    failure, // a "smfscan:" message
};

inline constexpr std::uint64_t no_offset = ~std::uint64_t{0};

// A meta event (FF) as the meta decoder read it, filled in as it goes: what
// an event the chunk's end abandons has read is there too.
struct MetaRead {
    int type = -1;                 // the type byte, or -1 where the input ended
    bool length_read = false;      // the whole length quantity was read
    std::uint32_t length = 0;      // as declared (low 32 bits)
    std::uint32_t length_size = 0; // bytes of the length quantity
    bool body_read = false;        // the body was read: every byte, or up to the input's end
    std::uint32_t real = 0;        // body bytes really read
    bool cut_by_chunk_end = false; // the chunk's end came inside the body, its end line there
    const std::uint8_t* body = nullptr; // the first min(real, 1024) bytes (msg_buf)

    // What the listing formed of it.
    bool text = false; // a text type's text was written
    const std::uint8_t* text_bytes = nullptr;
    std::size_t text_size = 0;
    bool text_cut_by_end = false; // the input ended inside the text
    std::uint64_t text_at = 0;    // where the text begins in the listing
    bool tempo_formed = false;    // " (%ld) MM=%f" was written: three body bytes or more
    std::int32_t tempo = 0;

    // The body read to its declared end, inside its chunk.
    bool whole() const { return body_read && real == length && !cut_by_chunk_end; }

    // A tempo (51) that times the music: whole, three bytes or more (the
    // first three count). The musical-time columns take no other.
    std::optional<std::uint32_t> timing_tempo() const
    {
        if (type != meta_type::tempo || !whole() || real < 3) return std::nullopt;
        return static_cast<std::uint32_t>(body[0] << 16 | body[1] << 8 | body[2]);
    }
    // A time signature (58) read whole, two bytes or more: numerator and the
    // denominator's power of 2. Whether it makes bars is signature_counts.
    struct Signature {
        int numerator;
        int power;
    };
    std::optional<Signature> signature() const
    {
        if (type != meta_type::time_signature || !whole() || real < 2) return std::nullopt;
        return Signature{body[0], body[1]};
    }
    // A key signature (59) read whole: sharps (the first byte, signed) and,
    // with two bytes or more, the mode byte (0 major, 1 minor).
    struct Key {
        int sharps;
        int mode; // -1 when the body has one byte only
    };
    std::optional<Key> key() const
    {
        if (type != meta_type::key_signature || !whole() || real < 1) return std::nullopt;
        return Key{static_cast<std::int8_t>(body[0]), real >= 2 ? body[1] : -1};
    }
};

// A system exclusive message (F0) or escape packet (F7) as read.
struct SysexRead {
    bool length_read = false;
    std::int32_t length = 0; // as declared
    std::uint32_t length_size = 0;
    bool body_read = false;  // every declared byte, or up to the input's end
    std::int32_t real = 0;   // body bytes really read
    const std::uint8_t* body = nullptr; // the first min(real, 1024) bytes (msg_buf)
    int stored = 0;          // how many of them are stored
    int last = -1;           // the last body byte read, -1 for none
    std::uint32_t sum_from_4 = 0; // the sum of the body bytes from the fifth on (a checksum's)
};

// The time of an event in the musical-time columns, where they are asked for.
struct EventTimes {
    std::uint64_t ms = 0;
    std::uint32_t bar = 0;
    std::int32_t beat = 0;
    std::int32_t tick = 0; // within the beat
    bool has_ms = false;  // the /s field holds a time
    bool has_bar = false; // the /b field holds a bar
    bool operator==(const EventTimes&) const = default;
};

// One event of a track, as the event loop and the decoders read it.
struct Event {
    std::uint64_t offset = 0; // the first byte of its delta time
    std::uint64_t at = 0;     // where its time column begins in the listing
    // Where an end line cut its line: the offset of the byte whose read wrote
    // it; no_offset when none did. Bytes from there on are no part of the
    // event's own line (and of its record).
    std::uint64_t cut_at = no_offset;
    std::uint64_t end = 0;       // the offset after its last byte
    std::int32_t track = 0;      // the number of the track line being read
    std::int32_t delta = 0;
    std::int32_t tick = 0;       // the running total in its track
    std::uint32_t delta_size = 0; // bytes of the delta time quantity
    EventKind kind = EventKind::other;
    // Read inside the chunk of its track line: false for what the reader
    // takes for events after the last announced track's end (debris).
    bool in_track = true;
    bool status_read = false; // the byte after the delta time was read
    bool running = false;     // a channel message under running status
    // A data byte (or end of input) where a status byte was due and no
    // channel message's running status holds, F5's repeated data aside: the
    // listing's "running status error".
    bool running_status_error = false;
    // An undefined status byte: F4, F9, FD.
    bool undefined_status = false;
    // Cut off by the start of the next announced track, or by the end of a
    // RIFF file's data chunk: the rest of it was never read.
    bool abandoned = false;
    // A channel message: the status in effect. A system message: its status
    // byte. A data byte where no channel message's running status holds: the
    // running status in effect (0 for none). End of input: -1.
    int status = -1;
    int channel = -1; // 0..15, or -1
    // The data bytes of a channel message, the data byte of a running status
    // error and of a repeated F5: -1 where absent or where the input ended.
    int data1 = -1;
    int data2 = -1;
    EventTimes times;
    MetaRead meta;   // for kind meta
    SysexRead sysex; // for kind sysex

    // The offset of the first byte after the delta time.
    std::uint64_t status_at() const { return offset + delta_size; }
    // Whether the n bytes from `from` on are on the event's own line.
    bool own(std::uint64_t from, std::uint64_t n) const { return from + n <= cut_at; }
};

// The header block as read.
struct HeaderFacts {
    std::uint64_t tag_at = 0;   // "MThd"
    std::uint32_t length = 0;   // all four bytes of the length field
    int length_used = 0;        // its low byte: the bytes the listing reads as the body
    int format = 0;             // the low byte of the format word, as printed
    int format_word = 0;        // both bytes
    std::int32_t track_count = 0;
    std::int32_t division = 0;  // hi * 256 + lo
    std::uint64_t body_at = 0;  // the first body byte
};

// A RIFF file's wrapper, as read in front of the header.
struct RiffFacts {
    std::uint64_t tag_at = 0;
    std::uint32_t size = 0;          // the RIFF chunk's size field
    std::uint32_t data_size = 0;     // the data chunk's size field
    std::uint64_t data_chunk_at = 0; // the data chunk's ID
    std::uint64_t midi_data_end = 0; // 20 + data_size
};

enum class ChunkKind : std::uint8_t {
    unknown, // a chunk the reader does not know, among the tracks
    riff,    // a RIFF file's own chunk after its data chunk
};

// Told what the reading finds, where the listing forms it. Each call says a
// fact once; a view takes the ones it needs. `at` is a count of the
// listing's bytes (Writer::taken) where a line begins; offsets are in the
// input.
class ReadingFacts {
public:
    virtual ~ReadingFacts() = default;
    // A RIFF wrapper's fields, before the "MThd" tag is looked for.
    virtual void riff(const RiffFacts&) {}
    // The "MThd" tag was found, bare or inside a RIFF wrapper.
    virtual void header_found(bool /*riff*/) {}
    // The header chunk's length: all four bytes, and its low byte, the body
    // the listing reads.
    virtual void header_length(std::uint32_t /*length*/, int /*used*/) {}
    // The header block was read whole.
    virtual void header(const HeaderFacts&) {}
    // A line that is no event's nor a track line begins here, owning the
    // input from `offset` on (see smf/records.h).
    virtual void line(std::uint64_t /*at*/, LineKind /*kind*/, std::uint64_t /*offset*/) {}
    // The run failed with `message` (its line at `at`, owning the input from
    // `shown_from`), the input read up to `stopped`; it is closed now.
    virtual void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t /*stopped*/, const char* /*message*/)
    {
        line(at, LineKind::failure, shown_from);
    }
    // A "track N data length=" line begins at `at`, its tag at `offset`.
    virtual void track_line(std::uint64_t /*at*/, std::uint64_t /*offset*/, std::int32_t /*track*/) {}
    // The events of that track chunk begin: its length was read.
    virtual void events_begin(std::int32_t /*length*/) {}
    // An end line is about to be written inside the event `e`, read up to
    // here (the first one cuts its line, at e.cut_at); and once more when
    // its status byte is read after such a cut, its kind known then.
    virtual void event_cut(const Event& /*e*/) {}
    // An event, read to its end, or abandoned where the next track begins.
    virtual void event(const Event& /*e*/) {}
    // A chunk's header line: a chunk the reader does not know, or a RIFF
    // file's own chunk, its tag at `offset`.
    virtual void chunk(ChunkKind /*kind*/, std::uint64_t /*offset*/, std::int32_t /*length*/) {}
    // The tracks of a RIFF file have ended at its data chunk's end, at this
    // offset of the input; its own chunks follow.
    virtual void midi_data_ended(std::uint64_t /*offset*/) {}
    // The listing read the input up to `offset` and ended without failure.
    virtual void stopped_at(std::uint64_t /*offset*/) {}
};

// Told the facts of the first reading of a listing with the musical-time
// columns (the reading for the time maps), and where it stopped: for a view
// that needs to know the whole file before the listing (the records'
// faults).
class FirstReadingFacts : public ReadingFacts {
public:
    // `at_end`: nothing follows where it stopped (the input's size is then
    // `stopped`, even for a pipe).
    virtual void first_reading_done(std::uint64_t /*stopped*/, bool /*at_end*/) {}
    // Where the first reading's listing goes, in the UTF-8 view without the
    // name line or the columns: for a view that needs its lines (the
    // records' numbers); none when null, and the listing is then not even
    // made (the quicker reading).
    virtual Output* first_listing() { return nullptr; }
};

} // namespace smfscan
