#include "smf/check.h"

#include <string>

#include "smf/faults.h"
#include "text/names.h"

namespace smfscan {

namespace {

void put_line(Writer& w, std::string_view file, std::uint64_t offset, FaultCode code, std::string_view message)
{
    w.put_bytes(file.data(), file.size());
    w.put_char(':');
    const std::string at = std::to_string(offset);
    w.put_bytes(at.data(), at.size());
    w.put_text(": ");
    w.put_text(level_name(level_of(code)));
    w.put_text(": ");
    w.put_text(code_name(code));
    w.put_text(": ");
    w.put_bytes(message.data(), message.size());
    w.put_char('\n');
}

} // namespace

struct Checker::Buffers {
    NoListing listing;
    Writer listing_w{listing};
};

Checker::Checker() : buffers_(std::make_unique<Buffers>()) {}
Checker::~Checker() = default;

int Checker::check(Writer& out, const SummaryInput& input)
{
    FaultFinder faults;
    const FileReading r = read_for_facts(input, faults, buffers_->listing_w);
    if (!r.opened) return write_unopened(out, input.path);
    const std::string file = shown_name(input.path).readable;
    for (const Fault& f : faults.finish(r.stopped, r.size)) put_line(out, file, f.offset, f.code, f.message);
    return faults.any_error() ? 1 : 0;
}

int Checker::write_unopened(Writer& out, std::string_view path)
{
    put_line(out, shown_name(path).readable, 0, FaultCode::cant_open, "the system could not open the file");
    return 1;
}

} // namespace smfscan
