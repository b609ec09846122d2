#include "smf/chunk_lines.h"

namespace smfscan {

namespace {

inline constexpr std::size_t bytes_per_line = 16;

} // namespace

void put_byte_line(Writer& w, const std::uint8_t* bytes, std::size_t n)
{
    w.put_text("      ");
    for (std::size_t i = 0; i < n; ++i) {
        w.put_char(' ');
        w.put_hex2(bytes[i]);
    }
    w.put_char('\n');
}

bool dump_body_bytes(Run& run, std::uint64_t n)
{
    std::uint8_t line[bytes_per_line];
    while (n > 0) {
        const std::size_t want = n < bytes_per_line ? static_cast<std::size_t>(n) : bytes_per_line;
        std::size_t got = 0;
        for (; got < want; ++got) {
            int c = run.in.get();
            if (c == end_of_input) break;
            line[got] = static_cast<std::uint8_t>(c);
        }
        if (got != 0) {
            note_line(run, LineKind::chunk, run.in.offset() - got);
            put_byte_line(run.out, line, got);
        }
        if (got < want) return false;
        n -= got;
    }
    return true;
}

bool is_chunk_name(const std::uint8_t* type)
{
    for (int i = 0; i < 4; ++i) {
        if (type[i] < 0x20 || type[i] > 0x7E) return false;
    }
    return true;
}

bool dump_unknown_chunk(Run& run)
{
    std::uint8_t field[4];
    for (std::uint8_t& b : field) {
        int c = run.in.get();
        if (c == end_of_input) return false;
        b = static_cast<std::uint8_t>(c);
    }
    const std::int32_t length = big_endian32(field);
    Writer& w = run.out;
    if (run.facts != nullptr) run.facts->chunk(ChunkKind::unknown, run.in.offset() - 8, length);
    note_line(run, LineKind::chunk, run.in.offset() - 8);
    w.put_text("chunk ");
    w.put_file_text(run.msg_buf, 4);
    w.put_text(" length=");
    w.put_dec(length);
    w.put_char('\n');
    // A negative length has no body.
    return length <= 0 || dump_body_bytes(run, static_cast<std::uint64_t>(length));
}

} // namespace smfscan
