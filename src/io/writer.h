// The one path every byte of the listing takes: a fixed buffer in front of an
// Output, with helpers that print exactly what printf's %d, %x, %2x, %c, %s
// and %f would, without parsing a format on the hot path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/digits.h"
#include "io/lease.h"
#include "io/output.h"
#include "io/text_encoder.h"

namespace smfscan {

namespace detail {

// Whether no byte of the n is 0x80 or above, eight bytes at a time. For a
// literal the compiler works it out itself.
inline bool is_ascii(const char* s, std::size_t n)
{
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        bits |= word;
    }
    for (; i < n; ++i) bits |= static_cast<unsigned char>(s[i]);
    return (bits & 0x8080808080808080u) == 0;
}

} // namespace detail

class Writer {
public:
    // The buffer is left uninitialized, as make_unique_for_overwrite would
    // leave it; that function is missing from some C++ libraries still in use
    // (emscripten's libc++ 14), so the new expression says the same.
    explicit Writer(Output& out)
        : out_(out), size_(out.write_size()), buf_(new char[size_ + most_line_room]), pos_(buf_.get()),
          limit_(buf_.get() + size_)
    {
    }

    // The most room a line may ask for (line_room): the buffer has that much
    // behind its write size, so that a line fits whatever an Output's write
    // size (a test's of a few dozen bytes).
    static constexpr std::size_t most_line_room = 8192;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void put_char(char c)
    {
        not_lent();
        if (pos_ == limit()) drain();
        *pos_++ = c;
    }
    // A zero-terminated text of the tool, like %s. An encoder gets only the
    // texts that are not ASCII: every encoder keeps ASCII as it is.
    void put_text(const char* s)
    {
        not_lent();
        std::size_t n = std::strlen(s);
        if (encoder_ != nullptr && !detail::is_ascii(s, n)) {
            encoder_->tool_text(*this, s, n);
            return;
        }
        put_bytes(s, n);
    }
    // A text of the file (a meta text, a RIFF field, a chunk tag): its bytes
    // as they are, or converted by the encoder when there is one.
    // cut_by_end: the file ended inside the text, right after these n bytes;
    // the listing shows the end of input as one byte FF after them.
    void put_file_text(const std::uint8_t* text, std::size_t n, bool cut_by_end = false);
    // Texts from here on go through `encoder` (nullptr: bytes as they are).
    void set_encoder(TextEncoder* encoder) { encoder_ = encoder; }
    void put_bytes(const void* data, std::size_t n)
    {
        not_lent();
        if (n > static_cast<std::size_t>(limit() - pos_)) {
            put_bytes_slow(data, n);
            return;
        }
        std::memcpy(pos_, data, n);
        pos_ += n;
    }

    // %d: signed decimal.
    void put_dec(std::int32_t value)
    {
        not_lent();
        const DecimalText d(value);
        put_bytes(d.start, d.size());
    }

    // %x: lower-case hexadecimal of the 32-bit pattern, so -1 passed here
    // prints ffffffff.
    void put_hex(std::uint32_t value)
    {
        not_lent();
        int digits = 1;
        for (std::uint32_t m = value; m >= 16; m >>= 4) ++digits;
        char* p = room(8);
        char* end = p + digits;
        for (char* q = end; q != p; value >>= 4) *--q = hex_digits[value & 0xF];
        pos_ = end;
    }
    // %2x: a byte takes two columns, a blank in front of one digit; a larger
    // value is as %x.
    void put_hex2(std::uint32_t value)
    {
        if (value >= 0x100) {
            put_hex(value);
            return;
        }
        not_lent();
        char* p = room(2);
        std::memcpy(p, &hex_pairs[2 * value], 2);
        pos_ = p + 2;
    }

    // %f: fixed point with six decimals (inf and nan as printf spells them).
    void put_fixed(double value);

    // Room for an event line of up to n bytes, store::overrun included: where
    // the line goes on. The buffer is lent out until line_done. See
    // io/store.h.
    char* line_room(std::size_t n)
    {
        not_lent();
        assert(n <= most_line_room && "a line's room larger than a Writer gives");
        if (n > static_cast<std::size_t>(limit_ - pos_)) drain();
        set_lent(true);
        return pos_;
    }
    // Takes the bytes stored up to p into the buffer, and the buffer back.
    void line_done(char* p)
    {
        assert((!detail::check_leases || lent_) && "line_done without line_room");
        pos_ = p;
        set_lent(false);
        // A line that ran past the write size (one larger than it) goes at
        // once: outside a line the buffer is never fuller than that.
        if (pos_ > limit_) [[unlikely]]
            drain();
    }
    // Whether n more bytes fit behind p, a position in the buffer.
    bool has_room(const char* p, std::size_t n) const { return n <= static_cast<std::size_t>(limit_ - p); }

    // How many bytes of the listing the Writer has taken so far, those handed
    // to the Output and those in its buffer; with p, a position in the buffer
    // lent out for an event line, up to p.
    std::uint64_t taken() const { return handed_ + static_cast<std::uint64_t>(pos_ - buf_.get()); }
    std::uint64_t taken_up_to(const char* p) const { return handed_ + static_cast<std::uint64_t>(p - buf_.get()); }

    // Hands everything buffered so far to the Output.
    void flush()
    {
        not_lent();
        if (pos_ != buf_.get()) drain();
    }

private:
    void not_lent() const { assert(!lent_ && "the Writer is used while its buffer is lent out for an event line"); }
    void set_lent(bool lent)
    {
        if constexpr (detail::check_leases) lent_ = lent;
    }
    char* limit() { return limit_; }
    char* room(std::size_t n)
    {
        if (n > static_cast<std::size_t>(limit() - pos_)) drain();
        return pos_;
    }
    void drain();
    void put_bytes_slow(const void* data, std::size_t n);

    Output& out_;
    std::size_t size_;
    std::unique_ptr<char[]> buf_;
    char* pos_;
    char* limit_;
    TextEncoder* encoder_ = nullptr;
    std::uint64_t handed_ = 0; // bytes handed to the Output
    bool lent_ = false; // set and checked in debug builds only
};

} // namespace smfscan
