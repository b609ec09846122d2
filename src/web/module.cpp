// The entry point of the WebAssembly module. JavaScript (web/smfscan_api.js)
// puts the file's bytes and its name into the module's memory and calls
// smfscan_list; the listing comes back through smfscan_take_block, one call
// per full buffer of the Writer, as the command line writes its blocks to
// standard output, so the module's memory does not grow with the listing.
// Asked for them, the marks of the lines (where tracks and events begin, and
// what they are) come before each block, through smfscan_take_marks.
// smfscan_event_kind names the kinds of event lines the marks number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/midi.h"
#include "io/input.h"
#include "io/output.h"
#include "io/writer.h"
#include "smf/check.h"
#include "smf/listing.h"
#include "smf/note_view.h"
#include "smf/page_marks.h"
#include "smf/records.h"
#include "smf/summary.h"

// Defined in JavaScript (web/library.js): takes n bytes of the listing at
// `data`, valid during the call only; `bytes_read` is how far the reader has
// come in the file. Returns 0 to go on, anything else to stop the run (the
// page keeps the listing and has run out of room for it).
extern "C" int smfscan_take_block(const char* data, std::size_t n, std::size_t bytes_read);
// Defined in JavaScript too: takes `count` marks at `marks` (see Mark),
// valid during the call only.
extern "C" void smfscan_take_marks(const std::int32_t* marks, std::size_t count);

namespace smfscan {

namespace {

// The marks of the lines, kept in a fixed buffer and handed over when it is
// full and before each block of the listing, so that JavaScript has every
// mark of a block's lines when it gets the block. A mark is four numbers:
// the low and high 32 bits of where its line begins (bytes of the listing
// before it), then what it says and its value (smf/page_marks.h: -1 a track
// line, an EventKind and the channel an event line, then -2 its tick, -3 a
// note, -4 a tempo, -5 a time signature that counts for the bars, -7 and -8
// the note of the one pairing that it begins or ends; -9 and -10 a note that
// no note-off ends, late; and at 0, before them all, -6 the header's format
// and ticks per quarter note).
class BufferedMarks final : public PageMarks {
public:
    void mark(std::uint64_t at, std::int32_t what, std::int32_t value) override { add(at, what, value); }
    void hand_over()
    {
        if (count_ != 0) smfscan_take_marks(buf_, count_);
        count_ = 0;
    }

private:
    void add(std::uint64_t at, std::int32_t what, std::int32_t value)
    {
        if (count_ == capacity) hand_over();
        std::int32_t* m = buf_ + 4 * count_++;
        m[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(at));
        m[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(at >> 32));
        m[2] = what;
        m[3] = value;
    }

    static constexpr std::size_t capacity = 1 << 14;
    std::int32_t buf_[4 * capacity];
    std::size_t count_ = 0;
};

// Where the listing goes: to JavaScript, in blocks of block_size, each after
// the marks made so far when there are marks.
class BlockOutput final : public Output {
public:
    BlockOutput(const std::uint8_t* start, BufferedMarks* marks) : start_(start), marks_(marks) {}
    void write(const char* data, std::size_t n) override
    {
        if (marks_ != nullptr) marks_->hand_over();
        // No Input is being read before the listing starts: nothing read yet.
        auto read = reading != nullptr ? static_cast<std::size_t>(reading->position() - start_) : 0;
        if (smfscan_take_block(data, n, read) != 0) throw PipeClosed{};
    }
    std::size_t write_size() const override { return block_size; }

    // Large enough that a block is worth a call into JavaScript, small enough
    // that progress is seen often: about 25 000 lines.
    static constexpr std::size_t block_size = 1 << 20;

    // The Input being read (NamedInput::reading), over the bytes at start_.
    const Input* reading = nullptr;

private:
    const std::uint8_t* start_;
    BufferedMarks* marks_;
};

// The views that read a file of `size` bytes at `bytes` for its facts alone
// and write its lines as the command line writes them for a file of those
// bytes named `name` (smf/file_reading.h): `view` is a Summarizer (/i), a
// Checker (/v) or a NoteLister (/n), `read` its reading of one file. The
// lines go through smfscan_take_block. Returns the view's exit status, or -1
// when smfscan_take_block asked to stop.
template <class View, class Read>
int write_file_view(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size, Read read)
{
    BlockOutput out(bytes, nullptr);
    try {
        auto w = std::make_unique<Writer>(out);
        View view;
        const int status =
            read(view, *w, {.path = std::string_view(name, name_size), .bytes = std::span<const std::uint8_t>(bytes, size)});
        w->flush();
        return status;
    } catch (const PipeClosed&) {
        return -1;
    }
}

} // namespace

} // namespace smfscan

// Lists `size` bytes at `bytes` as `smfscan [/t] [/u] [/s] [/b] NAME` would,
// with the name's bytes (UTF-8) on the first line, and with the marks of the
// lines when `marks` is not 0. With `seconds` or `bars` the bytes are read
// twice, as the command line reads a pipe it has held in memory: the first
// reading for the tempo and time-signature maps, the second for the listing.
// Returns the exit status, 0 or 1, or -1 when smfscan_take_block asked to
// stop.
extern "C" int smfscan_list(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size,
                            int total, int utf8, int marks, int seconds, int bars)
{
    using namespace smfscan;
    // The buffer of marks is 256 KiB: kept off the stack.
    auto kept = marks != 0 ? std::make_unique<BufferedMarks>() : nullptr;
    BlockOutput out(bytes, kept.get());
    const NamedInput input{.shown_name = std::string_view(name, name_size),
                           .bytes = std::span<const std::uint8_t>(bytes, size),
                           .reading = &out.reading};
    const ListOptions options{.mode = total != 0 ? TimeMode::total : TimeMode::delta,
                              .charset = utf8 != 0 ? Charset::utf8 : Charset::cp932,
                              .columns = {.seconds = seconds != 0, .bars = bars != 0},
                              .facts = kept.get()};
    try {
        auto w = std::make_unique<Writer>(out);
        int status = list_named(*w, input, options);
        if (kept) {
            // The listing has ended: the marks of the notes that no note-off
            // ended, then nothing more.
            kept->finish();
            kept->hand_over();
        }
        return status;
    } catch (const PipeClosed&) {
        return -1;
    }
}

// Writes the records of `size` bytes at `bytes` as `smfscan /j NAME` would
// (smf/records.h), through smfscan_take_block as smfscan_list writes the
// listing. Returns the exit status, 0 or 1, or -1 when smfscan_take_block
// asked to stop.
extern "C" int smfscan_list_records(const std::uint8_t* bytes, std::size_t size, const char* name,
                                    std::size_t name_size)
{
    using namespace smfscan;
    BlockOutput out(bytes, nullptr);
    const NamedInput input{.shown_name = std::string_view(name, name_size),
                           .bytes = std::span<const std::uint8_t>(bytes, size),
                           .reading = &out.reading};
    try {
        auto w = std::make_unique<Writer>(out);
        return list_records(input, *w);
    } catch (const PipeClosed&) {
        return -1;
    }
}

// The line of `smfscan /i NAME` for a file of these bytes (smf/summary.h).
extern "C" int smfscan_summary(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size)
{
    return smfscan::write_file_view<smfscan::Summarizer>(
        bytes, size, name, name_size,
        [](smfscan::Summarizer& v, smfscan::Writer& w, const smfscan::SummaryInput& in) { return v.summarize(w, in); });
}

// The lines of `smfscan /v NAME`, the faults of a file of these bytes
// (smf/check.h); the status is /v's: 1 when an error is among them.
extern "C" int smfscan_check(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size)
{
    return smfscan::write_file_view<smfscan::Checker>(
        bytes, size, name, name_size,
        [](smfscan::Checker& v, smfscan::Writer& w, const smfscan::SummaryInput& in) { return v.check(w, in); });
}

// The lines of `smfscan /n NAME`, the notes of a file of these bytes as the
// one pairing makes them (smf/note_view.h); the status is the listing's.
extern "C" int smfscan_notes(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size)
{
    return smfscan::write_file_view<smfscan::NoteLister>(
        bytes, size, name, name_size,
        [](smfscan::NoteLister& v, smfscan::Writer& w, const smfscan::SummaryInput& in) { return v.read(w, in); });
}

// The name of the kind of event line of this number, as the marks number
// them (EventKind), for JavaScript's EVENT_KINDS, from the one table of the
// kinds' names (core/midi.h); null past the last.
extern "C" const char* smfscan_event_kind(int index)
{
    using namespace smfscan;
    // The kinds of the lines the marks make: every kind but `other`, whose
    // lines get no mark.
    if (index < 0 || index >= static_cast<int>(event_kind_count) || index == static_cast<int>(EventKind::other))
        return nullptr;
    return event_kind_names[static_cast<std::size_t>(index)];
}
