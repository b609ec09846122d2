// What a reading of the file tells a summary of it, beside the listing: the
// facts that the lines carry in their text (a meta event's body, a chunk the
// reader passes), handed over at the point where the listing forms them, so
// that a summary never disagrees with the listing. Null in a plain listing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace smfscan {

class ReadingFacts {
public:
    virtual ~ReadingFacts() = default;
    // The "MThd" tag was found, bare or inside a RIFF wrapper.
    virtual void header_found(bool riff) = 0;
    // A meta event of this type begins (its type byte is read): told of
    // every one, whatever the chunk's end or the input's end cuts after it.
    virtual void meta_begins(int type) = 0;
    // A meta event whose body has been read: of the `length` bytes it
    // declares, `real` were really read (the first min(real, 1024) of them
    // are in `body`); cut_by_chunk_end when the chunk's end came inside the
    // body and its end line was written there.
    virtual void meta_event(int type, const std::uint8_t* body, std::uint32_t length, std::uint32_t real,
                            bool cut_by_chunk_end) = 0;
    // The text of a text-kind meta event, exactly as the listing writes it
    // through Writer::put_file_text.
    virtual void meta_text(int type, const std::uint8_t* text, std::size_t n, bool cut_by_end) = 0;
    // A tempo whose beats per minute the listing prints.
    virtual void tempo_formed(std::int32_t microseconds) = 0;
    // The header line of a chunk the reader does not know, and of a RIFF
    // file's own chunk after its data chunk.
    virtual void unknown_chunk() = 0;
    virtual void riff_chunk() = 0;
    // The tracks of a RIFF file have ended at its data chunk's end, at this
    // offset of the input; its own chunks follow.
    virtual void midi_data_ended(std::uint64_t offset) = 0;
};

} // namespace smfscan
