// libFuzzer target: the whole listing, in-process, on the fuzzer's bytes.
//
// Beyond what AddressSanitizer and UndefinedBehaviorSanitizer catch, every
// input must keep the invariants of listing_invariants.h (status 0 or 1, the
// size bound, the same bytes twice, the same line count in both modes, and
// what the UTF-8 view keeps of the plain listing), the file's summary is one
// line with the listing's status, and the JSON view's records must rebuild
// the input byte for byte and keep the other invariants of
// records_invariants.h, the faults and the notes among them; the target
// aborts when one breaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "cli/run.h"
#include "io/output.h"
#include "io/writer.h"
#include "listing_invariants.h"
#include "records_invariants.h"
#include "smf/summary.h"

namespace {

using smfscan::TimeMode;
namespace inv = smfscan::invariants;

inv::Listed list_unbounded(std::span<const std::uint8_t> bytes, TimeMode mode)
{
    inv::Listed l;
    l.status = smfscan::list_bytes(bytes, mode, l.text);
    return l;
}

[[noreturn]] void violation(const inv::Breach& b, std::size_t size)
{
    const std::string& listing = b.run->text;
    std::fprintf(stderr, "smfscan fuzz: %s (%s mode, %zu input bytes, %zu listing bytes)\n", b.what,
                 b.mode == TimeMode::delta ? "delta" : "total", size, listing.size());
    std::fprintf(stderr, "listing starts:\n%.*s\n", static_cast<int>(listing.size() < 2000 ? listing.size() : 2000),
                 listing.data());
    std::abort();
}

// The summary reads the input as the listing does: one line, ended by its
// only line feed, with the listing's status.
void check_summary(std::span<const std::uint8_t> input, int listing_status)
{
    smfscan::StringOutput out;
    int status;
    {
        auto w = std::make_unique<smfscan::Writer>(out);
        smfscan::Summarizer summarizer;
        status = summarizer.summarize(*w, {.path = "fuzz.mid", .bytes = input});
        w->flush();
    }
    const std::string& line = out.text;
    if (status == listing_status && !line.empty() && line.find('\n') == line.size() - 1) return;
    std::fprintf(stderr, "smfscan fuzz: summary status %d, listing status %d, summary:\n%s\n", status,
                 listing_status, line.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const inv::Runs runs = inv::list_three_times(input, list_unbounded);
    const inv::Breach breach = inv::find_breach(runs, size);
    if (breach.what != nullptr) violation(breach, size);
    const inv::Utf8Run utf8 = inv::list_utf8(input);
    const inv::Breach utf8_breach = inv::find_utf8_breach(runs.delta, utf8);
    if (utf8_breach.what != nullptr) violation(utf8_breach, size);
    check_summary(input, runs.delta.status);
    const inv::RecordRuns records = inv::list_records_of(input);
    if (const char* what = inv::find_records_breach(input, records)) {
        std::fprintf(stderr, "smfscan fuzz: the JSON view: %s (%zu input bytes, %zu bytes of records)\n", what, size,
                     records.records.size());
        std::abort();
    }
    if (const char* what = inv::find_faults_breach(records, "in.mid")) {
        std::fprintf(stderr, "smfscan fuzz: the check view: %s (%zu input bytes)\n%s", what, size,
                     records.faults.text.c_str());
        std::abort();
    }
    if (const char* what = inv::find_notes_breach(records)) {
        std::fprintf(stderr, "smfscan fuzz: the notes view: %s (%zu input bytes)\n%s", what, size,
                     records.notes.text.c_str());
        std::abort();
    }
    return 0;
}
