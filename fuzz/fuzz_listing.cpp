// libFuzzer target: the whole listing, in-process, on the fuzzer's bytes.
//
// Beyond what AddressSanitizer and UndefinedBehaviorSanitizer catch, every
// input must keep these properties, and the target aborts when one breaks:
// - the run ends with status 0 or 1;
// - the listing is at most 128 bytes per input byte plus 4 KB;
// - the same input listed twice gives the same status and bytes (a
//   difference means state leaking from one run into the next);
// - delta and total mode give the same status and the same number of lines
//   (only the time column and the mode line may differ).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "driver/run.h"

namespace {

using smfscan::TimeMode;

[[noreturn]] void violation(const char* what, TimeMode mode, std::size_t size, const std::string& listing)
{
    std::fprintf(stderr, "smfscan fuzz: %s (%s mode, %zu input bytes, %zu listing bytes)\n", what,
                 mode == TimeMode::delta ? "delta" : "total", size, listing.size());
    std::fprintf(stderr, "listing starts:\n%.*s\n", static_cast<int>(listing.size() < 2000 ? listing.size() : 2000),
                 listing.data());
    std::abort();
}

std::size_t line_count(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    const std::size_t bound = 128 * size + 4096;
    int status[2];
    std::size_t lines[2];
    for (int m = 0; m < 2; ++m) {
        TimeMode mode = m == 0 ? TimeMode::delta : TimeMode::total;
        std::string first;
        std::string second;
        int s1 = smfscan::list_bytes(bytes, mode, first);
        if (s1 != 0 && s1 != 1) violation("status other than 0 or 1", mode, size, first);
        if (first.size() > bound) violation("listing larger than 128 bytes per input byte + 4096", mode, size, first);
        int s2 = smfscan::list_bytes(bytes, mode, second);
        if (s2 != s1 || second != first) violation("second run of the same input differs", mode, size, second);
        status[m] = s1;
        lines[m] = line_count(first);
    }
    if (status[0] != status[1]) violation("delta and total mode end with different statuses", TimeMode::total, size, "");
    if (lines[0] != lines[1]) violation("delta and total mode give different line counts", TimeMode::total, size, "");
    return 0;
}
