// The faults of a file, each found where the listing's own reading meets it
// (core/facts.h) and named at the byte of the record it belongs to: the
// check view (/v) prints them, the summary (/i) counts them, the records
// (/j) carry them. An error breaks the Standard MIDI File format (readers
// differ on what the file means); a warning is legal but almost surely not
// what the file's maker meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/facts.h"
#include "smf/notes.h"

namespace smfscan {

enum class FaultLevel : std::uint8_t { error, warning };

// The codes, one vocabulary for every view, in the order the README lists
// them.
enum class FaultCode : std::uint8_t {
    not_midi,
    header_short,
    header_length,
    format_unknown,
    format0_tracks,
    division_zero,
    smpte_rate,
    tracks_missing,
    tracks_extra,
    track_cut,
    event_past_chunk,
    end_of_track_missing,
    events_after_end_of_track,
    data_byte_high,
    running_status_error,
    undefined_status,
    varlen_long,
    meta_length,
    key_signature,
    smpte_offset,
    time_signature,
    tempo_zero,
    roland_checksum,
    note_unterminated,
    note_off_unmatched,
    unknown_chunks,
    debris,
    system_message,
    sysex_unterminated,
    riff_size,
    cant_open,
    cant_close,
};
inline constexpr std::size_t fault_code_count = static_cast<std::size_t>(FaultCode::cant_close) + 1;

struct FaultKind {
    const char* code;
    FaultLevel level;
};
// Indexed by FaultCode.
extern const FaultKind fault_kinds[fault_code_count];

inline const char* code_name(FaultCode c)
{
    return fault_kinds[static_cast<std::size_t>(c)].code;
}
inline FaultLevel level_of(FaultCode c)
{
    return fault_kinds[static_cast<std::size_t>(c)].level;
}
inline const char* level_name(FaultLevel l)
{
    return l == FaultLevel::error ? "error" : "warning";
}

// What a fault's offset is the offset of: the record of /j it belongs to
// is the first at that offset of this kind.
enum class FaultAnchor : std::uint8_t {
    header,  // a header line: the field, the wrapper's field
    track,   // a track line: its tag
    event,   // an event's line: the first byte of its delta time
    chunk,   // a chunk's line: its tag
    bytes,   // whatever line begins there (debris)
    failure, // the failure's line
    end,     // the end of the input: the records' last (their exit record)
};

struct Fault {
    std::uint64_t offset;
    FaultCode code;
    FaultAnchor anchor;
    std::string message;
};

// Finds the faults as the reading tells its facts, the notes' among them
// from its own pairing of the note events (smf/notes.h).
class FaultFinder : public FirstReadingFacts, private NoteSink {
public:
    FaultFinder() : pairing_(static_cast<NoteSink&>(*this)) {}

    void riff(const RiffFacts& r) override;
    void header_length(std::uint32_t length, int used) override;
    void header(const HeaderFacts& h) override;
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override;
    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override;
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override;
    void events_begin(std::int32_t length) override;
    void event_cut(const Event& e) override;
    void event(const Event& e) override;
    void chunk(ChunkKind kind, std::uint64_t offset, std::int32_t length) override;
    void midi_data_ended(std::uint64_t offset) override { midi_data_end_ = offset; }
    void first_reading_done(std::uint64_t stopped, bool) override { stopped_ = stopped; }
    // The notes of the pairing go to `also` too, as they end (the summary's
    // figures of the notes).
    void tell_notes_to(NoteSink* also) { also_ = also; }
    // For a reading that pairs the notes already: this finder pairs none
    // itself and takes that pairing's notes through the sink it returns (all
    // of them told before its finish()).
    NoteSink& notes_from_outside()
    {
        own_pairing_ = false;
        return *this;
    }

    // Where the first reading stopped (see FirstReadingFacts).
    std::uint64_t stopped() const { return stopped_; }


    // Once the reading is over: the input was read up to `stopped`, and is
    // `size` bytes long when that is known (none for a pipe whose reading
    // stopped at a failure). The faults, in the order of their offsets.
    const std::vector<Fault>& finish(std::uint64_t stopped, std::optional<std::uint64_t> size);

    // Whether an error is among them.
    bool any_error() const;

private:
    // NoteSink: the notes that never end, the note-offs that end nothing.
    void note(const PairedNote& n) override;
    void started(const PairedNote& n) override
    {
        if (also_ != nullptr) also_->started(n);
    }
    void unmatched_off(const Event& e, std::uint64_t offset) override;
    void add(FaultCode code, std::uint64_t offset, FaultAnchor anchor, std::string message);
    void add_event(FaultCode code, const Event& e, std::string message);
    void chunk_event_begins(const Event& e);
    bool began_in_chunk(const Event& e) const;
    void track_ends(std::uint64_t at);
    void debris_until(std::uint64_t stop);
    void event_faults(const Event& e);
    void meta_faults(const Event& e);
    void sysex_faults(const Event& e);
    // Where the record of an event begins: at its delta time, or after an
    // end line inside it.
    std::uint64_t record_offset(const Event& e) const;

    std::vector<Fault> faults_;
    NotePairing pairing_;
    bool own_pairing_ = true;
    NoteSink* also_ = nullptr;
    std::optional<RiffFacts> riff_;
    bool header_read_ = false;
    bool header_short_ = false;
    HeaderFacts header_;
    std::int32_t tracks_read_ = 0;
    std::int32_t track_ = 0;
    std::uint64_t tag_at_ = 0;
    std::uint64_t chunk_end_ = 0;
    bool chunk_end_known_ = false;
    bool track_line_open_ = false;
    bool in_chunk_ = false;     // between a track's events_begin and its first end line
    bool ended_ = false;        // an end line since the last track line
    bool last_was_eot_ = false; // the chunk's last event so far was a whole FF 2F 00
    bool any_event_ = false;    // the chunk has an event
    bool eot_seen_ = false;     // a whole End of Track in the chunk
    bool after_eot_told_ = false;
    std::uint64_t last_line_offset_ = 0; // the last line told that owns bytes
    std::uint64_t last_end_at_ = no_offset; // the offset of the last end line
    std::uint64_t cut_told_at_ = no_offset; // the event whose cut was told
    std::uint64_t cut_record_at_ = no_offset; // the event cut last, and where its record begins
    std::uint64_t cut_record_offset_ = 0;
    std::uint64_t chunk_event_at_ = no_offset; // the last event of the chunk seen
    // An F0 message whose body did not end in F7: a fault unless an F7
    // packet follows it.
    std::optional<Fault> open_sysex_;
    std::optional<std::uint64_t> midi_data_end_;
    std::uint64_t stopped_ = 0;
    // The record that holds the first byte after the chunk's end, when an
    // event runs past it.
    std::optional<std::uint64_t> debris_record_;
};

} // namespace smfscan
