// The summary of a file (/i): one JSON object on one line, every figure from
// the listing's own reading of the file. The listing is made and discarded as
// it goes (only its last line is kept, for the failure message); the reading
// reports what it finds through ReadingFacts and the event loop's marks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/native_name.h"
#include "smf/file_reading.h"
#include "io/output.h"
#include "io/writer.h"

namespace smfscan {

// Collects a summary line, or a text of one, in memory. A line is short: its
// Writer's buffer is a few KiB, not the listing's 64, so that a thread of
// the summary view stays small.
class LineOutput final : public Output {
public:
    std::string text;
    void write(const char* data, std::size_t n) override { text.append(data, n); }
    std::size_t write_size() const override { return line_write_size; }

    static constexpr std::size_t line_write_size = 4096;
};

// Makes summaries one after another; its buffers serve every file. One per
// thread.
class Summarizer {
public:
    Summarizer();
    ~Summarizer();
    Summarizer(const Summarizer&) = delete;
    Summarizer& operator=(const Summarizer&) = delete;

    // Reads the input, writes its summary line to `json` (not flushed) and
    // returns the status of its listing: 0, or 1 after a failure.
    int summarize(Writer& json, const SummaryInput& input);
    // The line of a path that cannot be opened (a file, or a folder that
    // cannot be read): status 1, "smfscan:can't open", nothing read.
    static void write_unopened(Writer& json, std::string_view path);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace smfscan
