// The entry point of the WebAssembly module. JavaScript (web/smfscan_api.js)
// puts the file's bytes and its name into the module's memory and calls
// smfscan_list; the listing comes back through smfscan_take_block, one call
// per full buffer of the Writer, as the command line writes its blocks to
// standard output, so the module's memory does not grow with the listing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/run_record.h"
#include "io/input.h"
#include "io/writer.h"
#include "smf/header.h"
#include "smf/track_reader.h"
#include "tables/cp932/cp932.h"

// Defined in JavaScript (web/library.js): takes n bytes of the listing at
// `data`, valid during the call only; `bytes_read` is how far the reader has
// come in the file. Returns 0 to go on, anything else to stop the run (the
// page keeps the listing and has run out of room for it).
extern "C" int smfscan_take_block(const char* data, std::size_t n, std::size_t bytes_read);

namespace smfscan {

namespace {

// Where the listing goes: to JavaScript, in blocks of block_size.
class BlockOutput final : public Output {
public:
    BlockOutput(const Input& in, const std::uint8_t* start) : in_(in), start_(start) {}
    void write(const char* data, std::size_t n) override
    {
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
};

// What the command line does for a file it opened: the name line, the
// header block and the tracks, the failure message if any; returns the exit
// status.
int list_file(Input& in, Writer& w, std::span<const char> name, TimeMode mode)
{
    w.put_text("filename=");
    w.put_bytes(name.data(), name.size());
    w.put_char('\n');
    int status = 0;
    try {
        // The record is large (msg_buf) and lives for exactly one listing.
        auto run = std::make_unique<Run>(in, w, mode);
        dump_header(*run);
        dump_tracks(*run);
    } catch (const Failure& f) {
        status = f.status;
    }
    w.flush();
    return status;
}

} // namespace

} // namespace smfscan

// Lists `size` bytes at `bytes` as `smfscan [/t] [/u] NAME` would, with the
// name's bytes (UTF-8) on the first line. Returns the exit status, 0 or 1, or
// -1 when smfscan_take_block asked to stop.
extern "C" int smfscan_list(const std::uint8_t* bytes, std::size_t size, const char* name, std::size_t name_size,
                            int total, int utf8)
{
    using namespace smfscan;
    Input in(std::span<const std::uint8_t>(bytes, size));
    BlockOutput out(in, bytes);
    Utf8Encoder encoder;
    try {
        auto w = std::make_unique<Writer>(out);
        if (utf8 != 0) w->set_encoder(&encoder);
        return list_file(in, *w, std::span<const char>(name, name_size), total != 0 ? TimeMode::total : TimeMode::delta);
    } catch (const PipeClosed&) {
        return -1;
    }
}
