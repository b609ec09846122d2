// The hook through which texts are written when they are not written as
// they are (the UTF-8 view).
#pragma once

#include <cstddef>
#include <cstdint>

namespace smfscan {

class Writer;

// The Writer knows no character set: the front end installs an encoder, which
// writes what it makes of a text through Writer::put_bytes.
class TextEncoder {
public:
    virtual ~TextEncoder() = default;
    // A fixed text of the tool, n bytes, at least one of them 0x80 or above.
    virtual void tool_text(Writer& w, const char* text, std::size_t n) = 0;
    // A text of the file; see Writer::put_file_text.
    virtual void file_text(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end) = 0;
};

} // namespace smfscan
