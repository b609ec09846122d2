// The one path every byte of the listing takes: a fixed buffer in front of an
// Output, with helpers that print exactly what printf's %d, %x, %c, %s and %f
// would, without parsing a format on the hot path.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "io/lease.h"

namespace smfscan {

// Writing failed for good (disk full, a closed descriptor, ...).
struct WriteFailure {};
// The reader at the other end of a pipe went away: stop without a word.
struct PipeClosed {};

// Where the listing's bytes end up. write() takes all n bytes or throws.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(const char* data, std::size_t n) = 0;
    // How many bytes the Writer collects before each write(); the Output picks
    // what suits its destination.
    virtual std::size_t write_size() const { return default_write_size; }

    static constexpr std::size_t default_write_size = 1 << 16;
};

// Collects the listing in memory, for tests and the fuzzer.
class StringOutput final : public Output {
public:
    std::string text;
    void write(const char* data, std::size_t n) override { text.append(data, n); }
};

// Takes the bytes and keeps none: the listing of a reading that is only
// wanted for what it logs.
class DiscardOutput final : public Output {
public:
    void write(const char*, std::size_t) override {}
};

// Writes to an open file of the system (a descriptor, or a Windows handle:
// sys::File), byte for byte. For the listing, what kind of file it is
// decides, once, how much goes into each write:
// - a regular file takes large writes (1 MiB): fewer system calls, and the
//   file system gets the listing in long runs;
// - a pipe keeps 64 KiB writes, so the reader starts on the listing while it
//   is being made; a write larger than what the pipe holds would block until
//   the reader had drained it all, and the tool would wait instead of working.
//   Where the system allows it, the pipe is made to hold 1 MiB, so a reader
//   that falls behind for a moment does not stop the tool;
// - anything else (a terminal, /dev/null) gets 64 KiB writes.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::intptr_t file) : file_(file) {}
    // For the listing: the write size suits what the file is.
    static FileOutput for_listing(std::intptr_t file);
    void write(const char* data, std::size_t n) override;
    std::size_t write_size() const override { return write_size_; }

    static constexpr std::size_t file_write_size = 1 << 20;
    static constexpr int pipe_capacity = 1 << 20;

private:
    std::intptr_t file_;
    std::size_t write_size_ = default_write_size;
};

// Hands the bytes on with every LF written as CR LF, as a Windows text stream
// does; nothing else changes (a CR of its own stays a lone CR). Keeps nothing
// between calls.
class CrLfOutput final : public Output {
public:
    explicit CrLfOutput(Output& out) : out_(out) {}
    void write(const char* data, std::size_t n) override;
    std::size_t write_size() const override { return out_.write_size(); }

    // The bytes gathered, line ends doubled, before each write to `out`.
    static constexpr std::size_t buffer_size = 1 << 15;

private:
    Output& out_;
    char buf_[buffer_size];
};

namespace detail {

// "%2x" of every byte value: a blank and one digit below 0x10.
inline constexpr auto hex_pairs = [] {
    std::array<char, 512> t{};
    const char* digits = "0123456789abcdef";
    for (int v = 0; v < 256; ++v) {
        t[2 * v] = v < 16 ? ' ' : digits[v >> 4];
        t[2 * v + 1] = digits[v & 15];
    }
    return t;
}();

// "00".."99", for writing decimal numbers two digits at a time.
inline constexpr auto decimal_pairs = [] {
    std::array<char, 200> t{};
    for (int v = 0; v < 100; ++v) {
        t[2 * v] = static_cast<char>('0' + v / 10);
        t[2 * v + 1] = static_cast<char>('0' + v % 10);
    }
    return t;
}();

// The one conversion behind every decimal field, the tables of small values
// below included: the digits of v, formed two at a time from the right and
// written backwards so that they end at `end`; returns where they start.
// Padding and the sign are the callers'.
constexpr char* decimal_digits(char* end, std::uint32_t v)
{
    while (v >= 100) {
        end -= 2;
        std::copy_n(&decimal_pairs[2 * (v % 100)], 2, end);
        v /= 100;
    }
    if (v >= 10) {
        end -= 2;
        std::copy_n(&decimal_pairs[2 * v], 2, end);
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

// "%d" of a signed value, ending at `end`. Negating in unsigned arithmetic
// keeps INT32_MIN defined.
constexpr char* signed_decimal(char* end, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    char* start = decimal_digits(end, value < 0 ? 0u - v : v);
    if (value < 0) *--start = '-';
    return start;
}

// "%d" of a value, at most 11 characters, held until it is copied out.
struct DecimalText {
    explicit DecimalText(std::int32_t value) : start(signed_decimal(digits + sizeof digits, value)) {}
    std::size_t size() const { return static_cast<std::size_t>(digits + sizeof digits - start); }

    char digits[11];
    char* start;
};

// "%3d" of -1..255 at index value + 1, four bytes each (the fourth a blank),
// so a field is one four-byte copy.
inline constexpr auto dec3_texts = [] {
    std::array<char, 4 * 257> t{};
    for (int v = -1; v < 256; ++v) {
        char* e = &t[4 * static_cast<std::size_t>(v + 1)];
        e[0] = e[1] = e[2] = e[3] = ' ';
        signed_decimal(e + 3, v);
    }
    return t;
}();

// "%9ld " of 0..127, the delta times of one byte, sixteen bytes a row.
inline constexpr int dec9_row_count = 128;
inline constexpr auto dec9_rows = [] {
    std::array<char, 16 * dec9_row_count> t{};
    for (int v = 0; v < dec9_row_count; ++v) {
        char* r = &t[16 * static_cast<std::size_t>(v)];
        for (int i = 0; i < 16; ++i) r[i] = ' ';
        decimal_digits(r + 9, static_cast<std::uint32_t>(v));
    }
    return t;
}();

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

// ---- Event lines ----
// Most of the listing is event lines whose longest form is known, so the
// track reader makes room for a whole line once (Writer::line_room, which
// lends the buffer out) and stores the fields through the pointer it returns
// with the functions here, which check nothing and return the position after
// what they wrote. A store may copy up to store::overrun bytes beyond what it
// keeps; the room covers that. Writer::line_done(p) takes the line so far and
// the buffer back, and must come before anything else is written through the
// Writer (debug builds check it). Texts that may hold bytes other than ASCII
// never go this way: they go through put_text.
namespace store {

inline constexpr std::size_t overrun = 32;

template <std::size_t N>
inline char* text(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}
// The first `size` bytes of a table row, copied whole.
template <std::size_t N>
inline char* row(char* p, const char (&src)[N], std::size_t size)
{
    static_assert(N <= overrun);
    std::memcpy(p, src, N);
    return p + size;
}
// "%2x" of a byte value or of -1 (end of input), which shows as ffffffff.
inline char* hex2(char* p, int v)
{
    if (static_cast<unsigned>(v) < 256) [[likely]] {
        std::memcpy(p, &detail::hex_pairs[2 * static_cast<unsigned>(v)], 2);
        return p + 2;
    }
    return text(p, "ffffffff");
}
// "%3d" of -1..255.
inline char* dec3(char* p, int v)
{
    std::memcpy(p, &detail::dec3_texts[4 * static_cast<std::size_t>(v + 1)], 4);
    return p + 3;
}
// "%d" of any value (at most 11 characters): one or two digits from the
// table of pairs, longer values through the one conversion.
char* dec_wide(char* p, std::int32_t value);
inline char* dec(char* p, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    if (v < 10) {
        *p = detail::decimal_pairs[2 * v + 1];
        return p + 1;
    }
    if (v < 100) {
        std::memcpy(p, &detail::decimal_pairs[2 * v], 2);
        return p + 2;
    }
    return dec_wide(p, value);
}
// "%9ld " of any value (at most 12 characters with the blank), the time
// column. A value below 128 is a row of a table; up to 99999999 the field is
// blanks with the digits written from its right end backwards, so no count of
// them is needed first.
char* dec9_wide(char* p, std::int32_t value);
inline char* dec9_blank(char* p, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    if (v < detail::dec9_row_count) [[likely]] {
        std::memcpy(p, &detail::dec9_rows[16 * v], 16);
        return p + 10;
    }
    if (v >= 100000000u) { // negative or nine digits and more
        p = dec9_wide(p, value);
        *p = ' ';
        return p + 1;
    }
    std::memcpy(p, "        ", 8);
    detail::decimal_digits(p + 9, v);
    p[9] = ' ';
    return p + 10;
}

// "%11s " of a time as "%u:%02u.%03u" (minutes, seconds, milliseconds) or
// "%u:%02u:%03u" (bar, beat, tick): the text right-aligned in 11 columns, or
// written whole when wider, as printf does. At most 33 bytes: three numbers
// of up to ten digits, two separators and the blank.
inline constexpr std::size_t time_field_size = 33;
char* time_field_wide(char* p, std::uint32_t first, char sep1, std::uint32_t second, char sep2, std::uint32_t third);
inline char* time_field(char* p, std::uint32_t first, char sep1, std::uint32_t second, char sep2, std::uint32_t third)
{
    if (first < 10000 && second < 100 && third < 1000) [[likely]] {
        // The usual field, at most 11 characters: each part at its place
        // from the right end, the first number backwards before the
        // separator, blanks in front.
        std::memcpy(p, "            ", 12);
        const std::uint32_t hundreds = third / 100;
        p[8] = static_cast<char>('0' + hundreds);
        std::memcpy(p + 9, &detail::decimal_pairs[2 * (third - 100 * hundreds)], 2);
        p[7] = sep2;
        std::memcpy(p + 5, &detail::decimal_pairs[2 * second], 2);
        p[4] = sep1;
        detail::decimal_digits(p + 4, first);
        return p + 12;
    }
    return time_field_wide(p, first, sep1, second, sep2, third);
}
// The same field for a line whose event has no such time: "-".
inline char* no_time_field(char* p)
{
    return text(p, "          - ");
}

} // namespace store

class Writer;

// How texts are written when they are not written as they are (the UTF-8
// view). The Writer knows no character set: the command line installs an
// encoder, which writes what it makes of a text through put_bytes.
class TextEncoder {
public:
    virtual ~TextEncoder() = default;
    // A fixed text of the tool, n bytes, at least one of them 0x80 or above.
    virtual void tool_text(Writer& w, const char* text, std::size_t n) = 0;
    // A text of the file; see Writer::put_file_text.
    virtual void file_text(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end) = 0;
};

class Writer {
public:
    // The buffer is left uninitialized, as make_unique_for_overwrite would
    // leave it; that function is missing from some C++ libraries still in use
    // (emscripten's libc++ 14), so the new expression says the same.
    explicit Writer(Output& out)
        : out_(out), size_(out.write_size()), buf_(new char[size_]), pos_(buf_.get()),
          limit_(buf_.get() + size_)
    {
    }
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

    // %d, %3d, %9ld: signed decimal, right-aligned in at least `width` columns.
    void put_dec(std::int32_t value, int width = 0)
    {
        not_lent();
        const detail::DecimalText d(value);
        if (width > static_cast<int>(d.size())) put_blanks(width - static_cast<int>(d.size()));
        put_bytes(d.start, d.size());
    }

    // %x, %2x, %2lx: lower-case hexadecimal of the 32-bit pattern, so -1
    // passed here prints ffffffff, right-aligned in at least `width` columns.
    void put_hex(std::uint32_t value, int width = 0)
    {
        not_lent();
        if (value < 0x100 && width == 2) { // a byte in "%2x", the common case
            char* p = room(2);
            std::memcpy(p, &detail::hex_pairs[2 * value], 2);
            pos_ = p + 2;
            return;
        }
        int digits = 1;
        for (std::uint32_t m = value; m >= 16; m >>= 4) ++digits;
        int pad = width > digits ? width - digits : 0;
        if (pad > max_pad) {
            put_blanks(pad);
            pad = 0;
        }
        char* p = room(field_room);
        std::memset(p, ' ', max_pad);
        char* end = p + pad + digits;
        for (char* q = end; q != p + pad; value >>= 4) *--q = "0123456789abcdef"[value & 0xF];
        pos_ = end;
    }

    // A fixed text followed by "%2x" of a value, in one step when the value is
    // a byte: " k=x" and its key, " v=x" and its velocity.
    template <std::size_t N>
    void put_text_hex2(const char (&text)[N], std::uint32_t value)
    {
        not_lent();
        constexpr std::size_t n = N - 1;
        if (value < 0x100) {
            char* p = room(n + 2);
            std::memcpy(p, text, n);
            std::memcpy(p + n, &detail::hex_pairs[2 * value], 2);
            pos_ = p + n + 2;
            return;
        }
        put_bytes(text, n);
        put_hex(value, 2);
    }

    // %f: fixed point with six decimals (inf and nan as printf spells them).
    void put_fixed(double value);

    // Room for an event line of up to n bytes, store::overrun included: where
    // the line goes on. The buffer is lent out until line_done. See namespace
    // store.
    char* line_room(std::size_t n)
    {
        not_lent();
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
    // Blanks written in one go ahead of a number; wider fields loop.
    static constexpr int max_pad = 16;
    // Room for the blanks and the digits of any number field.
    static constexpr std::size_t field_room = max_pad + 16;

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
    void put_blanks(int n);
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
