// Lists bytes in-process under the bound every input must keep: at most 128
// bytes of listing per input byte plus 4 KB. A run that writes more is cut off
// at the bound (it would otherwise fill memory) and reported as overflowed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cli/run.h"
#include "listing_invariants.h"

namespace smfscan::test {

using invariants::listing_bound;

struct BoundedListing {
    int status;      // the run's status, or -1 when the listing overflowed
    std::string text;
    bool overflowed; // the run wrote more than listing_bound() bytes
    std::chrono::steady_clock::duration elapsed;
};

namespace detail {

struct Overflow {};

class CappedOutput final : public Output {
public:
    explicit CappedOutput(std::size_t cap) : cap_(cap) {}
    void write(const char* data, std::size_t n) override
    {
        if (n > cap_ - text.size()) {
            text.append(data, cap_ - text.size());
            throw Overflow{};
        }
        text.append(data, n);
    }
    std::string text;

private:
    std::size_t cap_;
};

} // namespace detail

inline BoundedListing list_bounded(std::span<const std::uint8_t> bytes, TimeMode mode = TimeMode::delta)
{
    detail::CappedOutput out(listing_bound(bytes.size()));
    Input in(bytes);
    BoundedListing result{0, {}, false, {}};
    auto start = std::chrono::steady_clock::now();
    try {
        result.status = list_to(in, out, {.mode = mode});
    } catch (const detail::Overflow&) {
        result.status = -1;
        result.overflowed = true;
    }
    result.elapsed = std::chrono::steady_clock::now() - start;
    result.text = std::move(out.text);
    return result;
}

// Lists `bytes` three times under the bound and once in the UTF-8 view (see
// listing_invariants.h), and finds the first invariant the runs break.
struct CheckedRuns {
    invariants::Runs runs;
    invariants::Utf8Run utf8; // listed once the plain runs hold
    invariants::Breach breach;
};

inline CheckedRuns list_and_check(std::span<const std::uint8_t> bytes)
{
    CheckedRuns c;
    c.runs = invariants::list_three_times(bytes, [](std::span<const std::uint8_t> b, TimeMode mode) {
        BoundedListing l = list_bounded(b, mode);
        return invariants::Listed{l.status, std::move(l.text), l.overflowed};
    });
    c.breach = invariants::find_breach(c.runs, bytes.size());
    if (c.breach.what == nullptr) {
        c.utf8 = invariants::list_utf8(bytes);
        c.breach = invariants::find_utf8_breach(c.runs.delta, c.utf8);
    }
    return c;
}

} // namespace smfscan::test
