#include "io/writer.h"

#include <algorithm>
#include <cstdio>

#include "io/system.h"

namespace smfscan {

void FileOutput::write(const char* data, std::size_t n)
{
    while (n > 0) {
        std::size_t done = sys::write_some(file_, data, n);
        data += done;
        n -= done;
    }
}

void CrLfOutput::write(const char* data, std::size_t n)
{
    const char* const end = data + n;
    char* const buf_end = buf_ + sizeof buf_;
    char* p = buf_;
    while (data != end) {
        if (buf_end - p < 2) { // no room left for a CR LF pair
            out_.write(buf_, static_cast<std::size_t>(p - buf_));
            p = buf_;
        }
        // One byte of room stays free, so an LF found in the piece fits as two.
        std::size_t take = std::min(static_cast<std::size_t>(buf_end - p) - 1, static_cast<std::size_t>(end - data));
        const void* lf = std::memchr(data, '\n', take);
        std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : take;
        std::memcpy(p, data, run);
        p += run;
        data += run;
        if (lf) {
            *p++ = '\r';
            *p++ = '\n';
            ++data;
        }
    }
    if (p != buf_) out_.write(buf_, static_cast<std::size_t>(p - buf_));
}

void Writer::drain()
{
    auto n = static_cast<std::size_t>(pos_ - buf_);
    pos_ = buf_; // a throwing Output must not see these bytes twice
    out_.write(buf_, n);
}

void Writer::put_bytes_slow(const void* data, std::size_t n)
{
    flush();
    if (n >= sizeof buf_) {
        out_.write(static_cast<const char*>(data), n);
        return;
    }
    std::memcpy(buf_, data, n);
    pos_ = buf_ + n;
}

void Writer::put_file_text(const std::uint8_t* text, std::size_t n, bool cut_by_end)
{
    if (encoder_ != nullptr) {
        encoder_->file_text(*this, text, n, cut_by_end);
        return;
    }
    put_bytes(text, n);
    if (cut_by_end) put_char('\xff');
}

void Writer::put_blanks(int n)
{
    for (int i = 0; i < n; ++i) put_char(' ');
}

void Writer::put_fixed(double value)
{
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, "%f", value);
    if (n > 0) put_bytes(tmp, static_cast<std::size_t>(n) < sizeof tmp ? static_cast<std::size_t>(n) : sizeof tmp - 1);
}

} // namespace smfscan
