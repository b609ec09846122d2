// The entry point of the WebAssembly module. JavaScript (web/smfscan_api.js)
// puts the file's bytes and its name into the module's memory and calls
// smfscan_list; the listing comes back through smfscan_take_block, one call
// per full buffer of the Writer, as the command line writes its blocks to
// standard output, so the module's memory does not grow with the listing.
// Asked for them, the marks of the lines (where tracks and events begin, and
// what they are) come before each block, through smfscan_take_marks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/run_record.h"
#include "io/input.h"
#include "io/writer.h"
#include "smf/listing.h"
#include "smf/track_reader.h"
#include "text/cp932.h"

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
// before it), then -1 and the track number for a track line, or the kind
// (EventKind, 0..6) and the channel (-1 for none) for an event line.
class BufferedMarks final : public EventMarks {
public:
    void track_line(std::uint64_t at, std::int32_t track) override { add(at, -1, track); }
    void event_line(std::uint64_t at, EventKind kind, int channel) override
    {
        add(at, static_cast<std::int32_t>(kind), channel);
    }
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
    BlockOutput(const Input& in, const std::uint8_t* start, BufferedMarks* marks)
        : in_(in), start_(start), marks_(marks)
    {
    }
    void write(const char* data, std::size_t n) override
    {
        if (marks_ != nullptr) marks_->hand_over();
        auto read = static_cast<std::size_t>(in_.position() - start_);
        if (smfscan_take_block(data, n, read) != 0) throw PipeClosed{};
    }
    std::size_t write_size() const override { return block_size; }

    // Large enough that a block is worth a call into JavaScript, small enough
    // that progress is seen often: about 25 000 lines.
    static constexpr std::size_t block_size = 1 << 20;

private:
    const Input& in_;
    const std::uint8_t* start_;
    BufferedMarks* marks_;
};

// What the command line does for a file it opened: the name line, then the
// listing with its failure message if any; returns the exit status.
int list_file(Input& in, Writer& w, std::span<const char> name, TimeMode mode, BufferedMarks* marks)
{
    w.put_text("filename=");
    w.put_bytes(name.data(), name.size());
    w.put_char('\n');
    return marks != nullptr ? list_to(in, w, mode, *marks) : list_to(in, w, mode);
}

} // namespace

} // namespace smfscan

// Lists `size` bytes at `bytes` as `smfscan [/t] [/u] NAME` would, with the
// name's bytes (UTF-8) on the first line, and with the marks of the lines
// when `marks` is not 0. Returns the exit status, 0 or 1, or -1 when
// smfscan_take_block asked to stop.
extern "C" int smfscan_list(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size,
                            int total, int utf8, int marks)
{
    using namespace smfscan;
    Input in(std::span<const std::uint8_t>(bytes, size));
    // The buffer of marks is 256 KiB: kept off the stack.
    auto kept = marks != 0 ? std::make_unique<BufferedMarks>() : nullptr;
    BlockOutput out(in, bytes, kept.get());
    Utf8Encoder encoder;
    try {
        auto w = std::make_unique<Writer>(out);
        if (utf8 != 0) w->set_encoder(&encoder);
        int status =
            list_file(in, *w, std::span<const char>(name, name_size), total != 0 ? TimeMode::total : TimeMode::delta,
                      kept.get());
        if (kept) kept->hand_over(); // marks of nothing more: the listing has ended
        return status;
    } catch (const PipeClosed&) {
        return -1;
    }
}
