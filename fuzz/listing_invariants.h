// What every listing keeps, whatever bytes it is given. The fuzz target
// aborts when one of these breaks; the test suite checks the same on the
// shared corpus, the fuzz seeds and the regression inputs.
//
// An input is listed three times: in delta mode, in total mode, and in delta
// mode again. Then
// - every run ends with status 0 or 1;
// - no listing is larger than listing_bound() of the input's size: 128 bytes
//   per input byte plus 4 KB;
// - the second delta run gives the same status and the same bytes as the
//   first: a difference means state leaking from one run into the next;
// - delta and total mode give the same status and the same number of lines
//   (only the time column and the mode line may differ).
//
// Then it is listed once more in the UTF-8 view (/u), in delta mode, and
// against the plain delta listing
// - the /u listing is valid UTF-8, by a check of its own (is_utf8), not the
//   view's (an in-process listing has no file-name line, the one text
//   written as given);
// - it has the plain listing's lines, one for one: the line feeds inside the
//   file's texts, which the view escapes, are all that it has fewer;
// - it holds no control byte but TAB and line feed, and no DEL: the view
//   escapes those in the file's texts, and the tool's own texts have none
//   (TAB is in some);
// - it ends with the same status;
// - when every text of the file is clean code page 932 (read as code page
//   932, no byte escaped, none cut by the end of input), it is exactly the
//   plain listing converted from code page 932.
// Its size needs no bound of its own: the view writes at most four bytes for
// a byte of a text, and four more where the end of input cuts one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/run.h"
#include "text/cp932.h"

namespace smfscan::invariants {

inline std::size_t listing_bound(std::size_t input_size)
{
    return 128 * input_size + 4096;
}

// Whether the bytes are UTF-8 as RFC 3629 defines it (section 4, the
// UTF8-char rules), written from that table and not from the code under
// test: each row is a range of lead bytes, the range of the byte after it,
// and the count of tail bytes (80..BF) that follow those two.
struct Utf8Form {
    std::uint8_t lead_low, lead_high, second_low, second_high;
    int tails;
};
inline constexpr Utf8Form utf8_forms[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 0}, // UTF8-2
    {0xE0, 0xE0, 0xA0, 0xBF, 1}, // UTF8-3
    {0xE1, 0xEC, 0x80, 0xBF, 1},
    {0xED, 0xED, 0x80, 0x9F, 1},
    {0xEE, 0xEF, 0x80, 0xBF, 1},
    {0xF0, 0xF0, 0x90, 0xBF, 2}, // UTF8-4
    {0xF1, 0xF3, 0x80, 0xBF, 2},
    {0xF4, 0xF4, 0x80, 0x8F, 2},
};

inline bool is_utf8(const std::uint8_t* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t lead = p[i];
        if (lead <= 0x7F) { // UTF8-1
            ++i;
            continue;
        }
        const Utf8Form* form = nullptr;
        for (const Utf8Form& f : utf8_forms)
            if (lead >= f.lead_low && lead <= f.lead_high) form = &f;
        if (form == nullptr || n - i < static_cast<std::size_t>(2 + form->tails)) return false;
        if (p[i + 1] < form->second_low || p[i + 1] > form->second_high) return false;
        for (int k = 0; k < form->tails; ++k)
            if (p[i + 2 + static_cast<std::size_t>(k)] < 0x80 || p[i + 2 + static_cast<std::size_t>(k)] > 0xBF)
                return false;
        i += 2 + static_cast<std::size_t>(form->tails);
    }
    return true;
}

// One run as the caller's lister reports it.
struct Listed {
    int status = 0;
    std::string text;
    bool overflowed = false; // the lister cut the run off past listing_bound()
};

struct Runs {
    Listed delta;
    Listed total;
    Listed again; // delta mode, second time
};

// `list(input, mode)` returns a Listed.
template <class Lister>
Runs list_three_times(std::span<const std::uint8_t> input, Lister&& list)
{
    Runs runs;
    runs.delta = list(input, TimeMode::delta);
    runs.total = list(input, TimeMode::total);
    runs.again = list(input, TimeMode::delta);
    return runs;
}

// The first invariant the runs break: what, and the run that shows it.
struct Breach {
    const char* what = nullptr; // nullptr: every invariant holds
    TimeMode mode = TimeMode::delta;
    const Listed* run = nullptr;
};

inline std::size_t line_count(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

inline Breach find_breach(const Runs& runs, std::size_t input_size)
{
    const struct {
        const Listed& run;
        TimeMode mode;
    } each[] = {{runs.delta, TimeMode::delta}, {runs.total, TimeMode::total}, {runs.again, TimeMode::delta}};
    for (const auto& r : each) {
        if (r.run.overflowed || r.run.text.size() > listing_bound(input_size))
            return {"listing larger than 128 bytes per input byte + 4096", r.mode, &r.run};
        if (r.run.status != 0 && r.run.status != 1) return {"status other than 0 or 1", r.mode, &r.run};
    }
    if (runs.again.status != runs.delta.status || runs.again.text != runs.delta.text)
        return {"second run of the same input differs", TimeMode::delta, &runs.again};
    if (runs.total.status != runs.delta.status)
        return {"delta and total mode end with different statuses", TimeMode::total, &runs.total};
    if (line_count(runs.total.text) != line_count(runs.delta.text))
        return {"delta and total mode give different line counts", TimeMode::total, &runs.total};
    return {};
}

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
    bool all_clean = true;      // every text of the file clean code page 932
};

struct Utf8Run {
    Listed run;
    std::size_t text_line_feeds = 0;
    bool all_clean = true;
};

// The /u listing, in memory. Call it only for an input whose plain listing
// kept its bound: the view's listing is then bounded too.
inline Utf8Run list_utf8(std::span<const std::uint8_t> input, TimeMode mode = TimeMode::delta)
{
    StringOutput out;
    WatchingEncoder encoder;
    auto writer = std::make_unique<Writer>(out);
    writer->set_encoder(&encoder);
    Input in(input);
    Utf8Run u;
    u.run.status = list_to(in, *writer, {.mode = mode});
    u.run.text = std::move(out.text);
    u.text_line_feeds = encoder.line_feeds;
    u.all_clean = encoder.all_clean;
    return u;
}

// Whether the text holds a byte that the /u listing may not: a control byte
// other than TAB and line feed, or DEL.
inline bool has_stray_control(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F;
    });
}

// The first property the /u listing breaks against the plain listing in the
// same mode.
inline Breach find_utf8_breach(const Listed& plain, const Utf8Run& u, TimeMode mode = TimeMode::delta)
{
    const std::string& text = u.run.text;
    if (!is_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        return {"the /u listing is not valid UTF-8", mode, &u.run};
    if (has_stray_control(text))
        return {"the /u listing holds a control byte other than TAB and line feed, or DEL", mode, &u.run};
    if (line_count(text) + u.text_line_feeds != line_count(plain.text))
        return {"the /u listing's lines are not the plain listing's, less the line feeds of the file's texts", mode,
                &u.run};
    if (u.run.status != plain.status) return {"the /u listing ends with another status", mode, &u.run};
    if (u.all_clean && text != tool_text_to_utf8(plain.text))
        return {"every text of the file is clean code page 932, yet the /u listing is not the plain one converted",
                mode, &u.run};
    return {};
}

} // namespace smfscan::invariants
