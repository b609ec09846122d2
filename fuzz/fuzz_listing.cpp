// libFuzzer target: the whole listing, in-process, on the fuzzer's bytes.
//
// Beyond what AddressSanitizer and UndefinedBehaviorSanitizer catch, every
// input must keep these properties, and the target aborts when one breaks:
// - the run ends with status 0 or 1;
// - the listing is at most 128 bytes per input byte plus 4 KB;
// - the same input listed twice (in delta mode) gives the same status and
//   bytes: a difference means state leaking from one run into the next;
// - delta and total mode give the same status and the same number of lines
//   (only the time column and the mode line may differ);
// - the UTF-8 view (/u) in delta mode keeps the properties of
//   utf8_properties.h against the plain delta listing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "cli/run.h"
#include "utf8_properties.h"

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

// Checks the properties that hold for one listing on its own.
void check_listing(int status, const std::string& listing, TimeMode mode, std::size_t size)
{
    if (status != 0 && status != 1) violation("status other than 0 or 1", mode, size, listing);
    if (listing.size() > 128 * size + 4096)
        violation("listing larger than 128 bytes per input byte + 4096", mode, size, listing);
}

} // namespace

// Four runs: delta, total, delta again for the comparison with the first, and
// delta in the UTF-8 view.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    std::string delta;
    std::string total;
    std::string again;
    int delta_status = smfscan::list_bytes(bytes, TimeMode::delta, delta);
    check_listing(delta_status, delta, TimeMode::delta, size);
    int total_status = smfscan::list_bytes(bytes, TimeMode::total, total);
    check_listing(total_status, total, TimeMode::total, size);
    int again_status = smfscan::list_bytes(bytes, TimeMode::delta, again);
    if (again_status != delta_status || again != delta)
        violation("second run of the same input differs", TimeMode::delta, size, again);
    if (total_status != delta_status)
        violation("delta and total mode end with different statuses", TimeMode::total, size, total);
    if (line_count(total) != line_count(delta))
        violation("delta and total mode give different line counts", TimeMode::total, size, total);
    smfscan::utf8_view::Listing utf8 = smfscan::utf8_view::list_utf8(bytes, TimeMode::delta);
    if (const char* broken = smfscan::utf8_view::broken_property(delta_status, delta, utf8))
        violation(broken, TimeMode::delta, size, utf8.text);
    return 0;
}
