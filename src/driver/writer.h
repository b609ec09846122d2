// The one path every byte of the listing takes: a fixed buffer in front of an
// Output, with helpers that print exactly what printf's %d, %x, %c, %s and %f
// would, without parsing a format on the hot path.
#pragma once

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

// Writes to a file descriptor (standard output in the tool).
class FdOutput final : public Output {
public:
    explicit FdOutput(int fd) : fd_(fd) {}
    void write(const char* data, std::size_t n) override;

private:
    int fd_;
};

class Writer {
public:
    explicit Writer(Output& out) : out_(out) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void put_char(char c)
    {
        if (len_ == sizeof buf_) drain();
        buf_[len_++] = c;
    }
    // A zero-terminated text, like %s.
    void put_text(const char* s) { put_bytes(s, std::strlen(s)); }
    void put_bytes(const void* data, std::size_t n)
    {
        if (n > sizeof buf_ - len_) {
            put_bytes_slow(data, n);
            return;
        }
        std::memcpy(buf_ + len_, data, n);
        len_ += n;
    }
    // %d, %3d, %9ld: signed decimal, right-aligned in at least `width` columns.
    void put_dec(std::int32_t value, int width = 0);
    // %x, %2x, %2lx: lower-case hexadecimal of the 32-bit pattern, so -1
    // passed here prints ffffffff, right-aligned in at least `width` columns.
    void put_hex(std::uint32_t value, int width = 0);
    // %f: fixed point with six decimals (inf and nan as printf spells them).
    void put_fixed(double value);

    // Hands everything buffered so far to the Output.
    void flush()
    {
        if (len_ != 0) drain();
    }

private:
    void drain();
    void put_bytes_slow(const void* data, std::size_t n);
    // Room for any number field without a check per digit.
    char* reserve(std::size_t n)
    {
        if (n > sizeof buf_ - len_) drain();
        return buf_ + len_;
    }

    Output& out_;
    std::size_t len_ = 0;
    char buf_[1 << 16];
};

} // namespace smfscan
