// The byte source under the whole run: a file read in large blocks, or bytes
// already in memory (tests, the fuzzer), or an input that is no regular file
// read through a Spool (io/spool.h) so that it can be read again. One byte can
// be pushed back; end of input, and a read error, show as -1 and stay that
// way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "io/lease.h"
#include "io/native_name.h"
#include "io/spool.h"

namespace smfscan {

inline constexpr int end_of_input = -1;

// The name under which Input::open opens the process's standard input: this
// array itself, told apart by its address, so that no name given or found
// ("-" and "./-" included) is ever taken for it.
inline constexpr NativeChar standard_input_name[] = {'-', 0};

class Sha256;

class Input {
public:
    // Reads the given bytes; nothing to open or close.
    explicit Input(std::span<const std::uint8_t> bytes)
        : start_(bytes.data()), cur_(start_), end_(bytes.data() + bytes.size()), limit_(cur_), block_(cur_)
    {
    }
    // Opens a named file for reading as raw bytes (no line-end translation,
    // no stop at an end-of-file character); false if it can't be opened.
    // standard_input_name is the process's standard input, read from where
    // it stands and left open when this Input closes.
    bool open(const NativeChar* name);
    ~Input();
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    int get()
    {
        not_lent();
        if (cur_ < end_) return *cur_++;
        return refill();
    }
    // Pushes back the byte that get() just returned; -1 is not pushed back.
    void unget(int c)
    {
        not_lent();
        if (c >= 0) --cur_;
        limit_ = cur_;
    }

    // Counted reads, for a reader that keeps its own count of the bytes it
    // takes (the byte gate): take() hands out the next byte while below_limit().
    // The limit is set with limit_to(n), n bytes ahead or at the end of the
    // block read so far, whichever is nearer; a new block and unget() put it
    // back to "nothing to take". position() tells how far the reads have come,
    // get() included, so that the reader can count them.
    bool below_limit() const
    {
        not_lent();
        return cur_ < limit_;
    }
    int take() { return *cur_++; }
    // Takes up to n bytes below the limit at once, copied to dst unless it is
    // null; returns how many. last_taken() is the last of them.
    std::size_t take(std::uint8_t* dst, std::size_t n)
    {
        not_lent();
        auto below = static_cast<std::size_t>(limit_ - cur_);
        if (n > below) n = below;
        if (dst != nullptr && n != 0) std::memcpy(dst, cur_, n);
        cur_ += n;
        return n;
    }
    int last_taken() const { return cur_[-1]; }
    // For a reader that follows another over the same bytes (the records'
    // bytes): how many bytes are in memory after the cursor, and n of them
    // taken at once, where they are (n at most in_memory_ahead()).
    std::size_t in_memory_ahead() const
    {
        not_lent();
        return static_cast<std::size_t>(end_ - cur_);
    }
    const std::uint8_t* take_in_memory(std::size_t n)
    {
        not_lent();
        assert(n <= static_cast<std::size_t>(end_ - cur_));
        const std::uint8_t* p = cur_;
        cur_ += n;
        limit_ = cur_;
        return p;
    }
    // For a reader that holds the cursor and the limit in its own variables
    // for a while (the event loop's EventLine): lend() hands them out, and
    // until give_back(p), with the cursor moved on to p (at most to the
    // limit), nothing else may read (debug builds check it).
    struct Lent {
        const std::uint8_t* cur;
        const std::uint8_t* limit;
    };
    Lent lend()
    {
        not_lent();
        set_lent(true);
        return {cur_, limit_};
    }
    void give_back(const std::uint8_t* p)
    {
        assert((!detail::check_leases || lent_) && "give_back without lend");
        assert(p >= cur_ && p <= limit_);
        cur_ = p;
        set_lent(false);
    }
    void limit_to(std::uint32_t n)
    {
        not_lent();
        limit_ = n < static_cast<std::size_t>(end_ - cur_) ? cur_ + n : end_;
    }
    const std::uint8_t* position() const
    {
        not_lent();
        return cur_;
    }

    // How many bytes of the input lie before the cursor: the offset in the
    // file of the next byte get() returns.
    std::uint64_t offset() const
    {
        not_lent();
        return block_offset_ + static_cast<std::uint64_t>(cur_ - block_);
    }
    // The same for a cursor lent out (see lend), in the block in memory.
    std::uint64_t offset_at(const std::uint8_t* p) const
    {
        return block_offset_ + static_cast<std::uint64_t>(p - block_);
    }

    // Whether the n bytes after the cursor are `bytes`, reading on into the
    // file past the block if need be; nothing is taken, the limit is put back
    // to "nothing to take", and unget() still works for the byte before the
    // cursor. Fewer than n bytes left: false.
    bool next_bytes_are(const char* bytes, std::size_t n);

    // A file is read this many bytes at a time.
    static constexpr std::size_t block_size = 1 << 16;

    // Closes the file if one is open; false if the close reported failure.
    bool close();

    // For a listing that reads its input twice (the musical-time columns),
    // and for a reader that follows the listing over the same bytes (the
    // records of /j). Before the first reading: a regular file will be read
    // again from its start; any other file (a pipe, a terminal, standard
    // input whatever it is) is read from now on through a spool, which keeps
    // what is read while it has other readers too (see read_same_as): the
    // first held_in_memory bytes in memory, the rest in a temporary file.
    // False when the spool cannot begin. Bytes in memory need nothing, nor does an input that reads
    // through a spool already.
    static constexpr std::size_t most_held_in_memory = std::size_t{64} << 20;
    bool prepare_to_read_twice(std::size_t held_in_memory = most_held_in_memory);
    // Whether this input reads through a spool, its own or another's.
    bool spooled() const { return spool_ != nullptr; }
    // Makes this input, which has nothing open, read what `source` reads,
    // from its start: the same bytes in memory, the same spool as one more of
    // its readers, or the same open file without owning it (closing this one
    // leaves the file open; the file's position moves for both, see
    // start_over). `source` outlives this input's reading.
    void read_same_as(const Input& source);
    // Back to the first byte, for the second reading; false when the file
    // cannot be read from its start again, or when the spool could not keep
    // what was read for it (the temporary file could not be made or
    // written).
    bool start_over();

    // Every byte this input reads from its file, from now on, also goes to
    // `hash` (none: null), in order: for an input read once, not through a
    // spool. Bytes in memory are the caller's to hash.
    void hash_reads(Sha256* hash) { hash_ = hash; }
    // Reads on to the end of the file, throwing the bytes away (they reach
    // the hash); the offset is then the input's size.
    void read_to_end();

private:
    void not_lent() const { assert(!lent_ && "the Input is read while its cursor is lent out"); }
    void set_lent(bool lent)
    {
        if constexpr (detail::check_leases) lent_ = lent;
    }
    int refill();
    void read_ahead(std::size_t n);
    std::span<const std::uint8_t> read_next(std::uint64_t offset, std::uint8_t* dst, std::size_t n);

    // Whether the bytes are all in memory from start_ to end_ (nothing left
    // to read from a file or a spool).
    bool in_memory() const { return file_ == -1 && spool_ == nullptr; }

    const std::uint8_t* start_ = nullptr; // the first byte, for bytes in memory
    const std::uint8_t* cur_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    const std::uint8_t* limit_ = nullptr; // cur_ <= limit_ <= end_
    const std::uint8_t* block_ = nullptr; // the bytes in memory start here,
    std::uint64_t block_offset_ = 0;      // at this offset in the input
    std::intptr_t file_ = -1; // the system's open file (sys::File), -1 if none
    bool at_end_ = false;
    // One fixed block while a file or a spool is read: the bytes read from
    // the file, or those the spool does not keep in memory.
    std::unique_ptr<std::uint8_t[]> buf_;
    // A file that is no regular one, once prepared to be read twice: the
    // spool this input made (and the file, which the spool now reads), and
    // the spool read, this one or another Input's.
    std::unique_ptr<Spool> own_spool_;
    Spool* spool_ = nullptr;
    bool owns_file_ = true; // false: another Input opened the file and closes it,
                            // or it is standard input
    bool standard_input_ = false; // never read again from its start
    Sha256* hash_ = nullptr;
    bool lent_ = false; // set and checked in debug builds only
};

} // namespace smfscan
