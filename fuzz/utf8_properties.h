// What the UTF-8 view (/u) keeps of the plain listing, for any input: the
// fuzz target checks it on every input, the unit tests on real files.
//  - The /u listing is valid UTF-8 (the file name, which comes from the
//    command line, is not part of an in-process listing).
//  - It has the plain listing's lines, one for one: the line feeds inside the
//    file's texts, which the view escapes, are all that it has fewer.
//  - It ends with the same status.
//  - When every text of the file is clean code page 932 (read as code page
//    932, no byte escaped, none cut by the end of input), it is exactly the
//    plain listing converted from code page 932.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/run.h"
#include "tables/cp932/cp932.h"

namespace smfscan::utf8_view {

// The UTF-8 view, taking note of the file's texts on the way.
class WatchingEncoder final : public Utf8Encoder {
public:
    void file_text(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end) override
    {
        line_feeds += static_cast<std::size_t>(std::count(text, text + n, '\n'));
        if (cut_by_end || !is_clean_cp932_text(text, n)) all_clean = false;
        Utf8Encoder::file_text(w, text, n, cut_by_end);
    }

    std::size_t line_feeds = 0; // line feeds inside the file's texts
    bool all_clean = true;      // every file text clean code page 932
};

struct Listing {
    int status;
    std::string text;
    std::size_t text_line_feeds;
    bool all_clean;
};

inline Listing list_utf8(std::span<const std::uint8_t> bytes, TimeMode mode)
{
    StringOutput out;
    WatchingEncoder encoder;
    auto writer = std::make_unique<Writer>(out);
    writer->set_encoder(&encoder);
    Input in(bytes);
    int status = list_to(in, *writer, mode);
    return {status, std::move(out.text), encoder.line_feeds, encoder.all_clean};
}

// The first property that the /u listing breaks, or nullptr.
inline const char* broken_property(int plain_status, const std::string& plain, const Listing& u)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(u.text.data());
    if (!is_strict_utf8(p, u.text.size())) return "the /u listing is not valid UTF-8";
    auto lines = [](const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); };
    if (lines(u.text) + u.text_line_feeds != lines(plain))
        return "the /u listing's lines are not the plain listing's, less the line feeds of the file's texts";
    if (u.status != plain_status) return "the /u listing ends with another status";
    if (u.all_clean && u.text != tool_text_to_utf8(plain))
        return "every file text is clean code page 932, yet the /u listing is not the plain one converted";
    return nullptr;
}

} // namespace smfscan::utf8_view
