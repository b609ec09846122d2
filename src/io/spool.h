// The bytes of an input that is no regular file (a pipe, a terminal, a
// device), kept as they are read for the readers that come back over them:
// the listing with the musical-time columns reads its input twice, and the
// records of /j follow the listing with a reader of their own. The first
// bytes kept stay in memory, up to a bound; the rest goes to a temporary
// file (sys::open_temporary), as sorting tools do with what does not fit.
//
// Bytes are kept only while more than one reader reads: a reader alone reads
// on from the input straight through, holding nothing, so the records of the
// bytes after an endless input's listing stream with bounded memory and no
// disk. Once a byte goes by unkept, nothing after it is kept either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace smfscan {

class Spool {
public:
    // Reads the open file (sys::File) from the input's offset `start` on,
    // keeping up to held_in_memory bytes in memory; closes the file at the
    // end when owns_file.
    Spool(std::intptr_t file, bool owns_file, std::uint64_t start, std::size_t held_in_memory);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // The bytes from `offset` on, for a reader that has come that far: at
    // least one and at most n, as many as come in one piece, where they are
    // kept in memory, or in `scratch` (room for n) when they come from the
    // temporary file or from the input. Empty at the end of the input (a
    // read error counts as the end), and past the last byte kept once a byte
    // to keep could not be kept.
    std::span<const std::uint8_t> read(std::uint64_t offset, std::uint8_t* scratch, std::size_t n);
    // Keeps bytes read from the input before the spool began (the block a
    // reader held), as if they had been read through it; false when they
    // cannot be kept.
    bool keep(const std::uint8_t* data, std::size_t n);

    // Closes the temporary file, and the input when the spool owns it;
    // false when the input's close reported failure.
    bool close();

    // The offset of the first byte kept.
    std::uint64_t start() const { return start_; }
    // Whether bytes that a reader may come back for were not kept: the
    // temporary file could not be made or written (a full disk), or could
    // not be read back.
    bool failed() const { return failed_; }

    // The readers of the spool; it keeps what it reads while there are two or
    // more.
    void attach() { ++readers_; }
    void detach() { --readers_; }

    // The bytes kept in memory are in blocks of this size.
    static constexpr std::size_t block_size = 1 << 16;

private:
    std::uint64_t kept_end() const { return start_ + in_memory_ + in_file_; }

    std::intptr_t file_;
    bool owns_file_;
    std::uint64_t start_;
    std::size_t memory_bound_;
    // The first in_memory_ bytes kept, block after block; then in_file_
    // bytes in the temporary file, from its start.
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t in_memory_ = 0;
    bool memory_full_ = false; // what is kept from now on goes to the file
    std::intptr_t temporary_ = -1;
    std::uint64_t in_file_ = 0;
    std::uint64_t read_end_; // the offset after the last byte read from the input
    bool lost_ = false;      // a byte went by unkept
    bool at_end_ = false;
    bool failed_ = false;
    int readers_ = 0;
};

} // namespace smfscan
