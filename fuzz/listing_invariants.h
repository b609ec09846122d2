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
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cli/run.h"

namespace smfscan::invariants {

inline std::size_t listing_bound(std::size_t input_size)
{
    return 128 * input_size + 4096;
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

} // namespace smfscan::invariants
