// The one path every byte of the listing takes: a fixed buffer in front of an
// Output, with helpers that print exactly what printf's %d, %x, %c, %s and %f
// would, without parsing a format on the hot path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
};

// Collects the listing in memory, for tests and the fuzzer.
class StringOutput final : public Output {
public:
    std::string text;
    void write(const char* data, std::size_t n) override { text.append(data, n); }
};

// Writes to an open file of the system (a descriptor, or a Windows handle:
// sys::File), byte for byte.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::intptr_t file) : file_(file) {}
    void write(const char* data, std::size_t n) override;

private:
    std::intptr_t file_;
};

// Hands the bytes on with every LF written as CR LF, as a Windows text stream
// does; nothing else changes (a CR of its own stays a lone CR). Keeps nothing
// between calls.
class CrLfOutput final : public Output {
public:
    explicit CrLfOutput(Output& out) : out_(out) {}
    void write(const char* data, std::size_t n) override;

private:
    Output& out_;
    char buf_[1 << 15];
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
    explicit Writer(Output& out) : out_(out) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void put_char(char c)
    {
        if (pos_ == limit()) drain();
        *pos_++ = c;
    }
    // A zero-terminated text of the tool, like %s. An encoder gets only the
    // texts that are not ASCII: every encoder keeps ASCII as it is.
    void put_text(const char* s)
    {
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
        if (static_cast<std::uint32_t>(value) < 10 && width <= 1) { // octaves, small values
            put_char(static_cast<char>('0' + value));
            return;
        }
        // Negating in unsigned arithmetic keeps INT32_MIN defined.
        std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        int digits = 1;
        for (std::uint32_t m = mag; m >= 10; m /= 10) ++digits;
        int n = digits + (value < 0 ? 1 : 0);
        int pad = width > n ? width - n : 0;
        if (pad > max_pad) {
            put_blanks(pad);
            pad = 0;
        }
        char* p = room(field_room);
        std::memset(p, ' ', max_pad); // one store covers every pad we use
        char* end = p + pad + n;
        char* q = end;
        while (mag >= 100) {
            q -= 2;
            std::memcpy(q, &detail::decimal_pairs[2 * (mag % 100)], 2);
            mag /= 100;
        }
        if (mag >= 10) {
            q -= 2;
            std::memcpy(q, &detail::decimal_pairs[2 * mag], 2);
        } else {
            *--q = static_cast<char>('0' + mag);
        }
        if (value < 0) *--q = '-';
        pos_ = end;
    }

    // %x, %2x, %2lx: lower-case hexadecimal of the 32-bit pattern, so -1
    // passed here prints ffffffff, right-aligned in at least `width` columns.
    void put_hex(std::uint32_t value, int width = 0)
    {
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

    // Hands everything buffered so far to the Output.
    void flush()
    {
        if (pos_ != buf_) drain();
    }

private:
    // Blanks written in one go ahead of a number; wider fields loop.
    static constexpr int max_pad = 16;
    // Room for the blanks and the digits of any number field.
    static constexpr std::size_t field_room = max_pad + 16;

    char* limit() { return buf_ + sizeof buf_; }
    char* room(std::size_t n)
    {
        if (n > static_cast<std::size_t>(limit() - pos_)) drain();
        return pos_;
    }
    void put_blanks(int n);
    void drain();
    void put_bytes_slow(const void* data, std::size_t n);

    Output& out_;
    char buf_[1 << 16];
    char* pos_ = buf_;
    TextEncoder* encoder_ = nullptr;
};

} // namespace smfscan
