#include "smf/riff_chunks.h"

#include <cstring>
#include <string>
#include <vector>

#include "smf/chunk_lines.h"

namespace smfscan {

namespace {

// Reads the chunks of a RIFF file to the end of input: at the file's top
// level, which the input alone ends, and in the body of each LIST, which the
// LIST's size bounds. A LIST may hold LISTs: the open ones are kept in a
// list, not on the call stack, so that no file nests them deeper than its
// bytes allow. Every byte read is shown, except a chunk's pad byte and what
// follows the terminator of a text. The steps return false once the input
// has ended.
class ChunkReader {
public:
    explicit ChunkReader(Run& run) : run_(run), w_(run.out) {}

    void list_all()
    {
        for (;;) {
            if (!lists_.empty() && lists_.back().left == 0) {
                const bool pad = lists_.back().pad_after;
                lists_.pop_back();
                if (pad && !take_pad()) return;
                continue;
            }
            std::uint8_t header[8];
            // A chunk header that does not fit in what is left of the LIST
            // is just bytes.
            if (!lists_.empty() && lists_.back().left < sizeof header) {
                const auto n = static_cast<std::size_t>(lists_.back().left);
                if (!read_bytes_as_line(header, n)) return;
                lists_.back().left = 0;
                continue;
            }
            std::size_t got = read_some(header, sizeof header);
            if (got < sizeof header) {
                if (got != 0) put_bytes_line(header, got);
                return;
            }
            use(sizeof header);
            if (run_.facts != nullptr)
                run_.facts->chunk(ChunkKind::riff, run_.in.offset() - sizeof header, little_endian32(header + 4));
            print_riff_chunk_header(run_, header, LineKind::chunk);
            const auto size = static_cast<std::uint32_t>(little_endian32(header + 4));
            // A body that runs past the LIST's end shows what the LIST holds.
            const std::uint64_t body = !lists_.empty() && size > lists_.back().left ? lists_.back().left : size;
            const bool odd = size % 2 != 0;
            std::uint8_t type[4];
            if (std::memcmp(header, "LIST", 4) == 0 && body >= sizeof type) {
                got = read_some(type, sizeof type);
                if (got < sizeof type) {
                    if (got != 0) put_bytes_line(type, got);
                    return;
                }
                note_line(run_, LineKind::chunk, run_.in.offset() - sizeof type);
                w_.put_text("form  type=");
                w_.put_file_text(type, sizeof type);
                w_.put_char('\n');
                use(body);
                lists_.push_back({body - sizeof type, std::memcmp(type, "INFO", 4) == 0, odd});
                continue;
            }
            // Only the chunks of an INFO list itself are texts; a LIST too
            // short for its type is bytes.
            const bool text = !lists_.empty() && lists_.back().texts && std::memcmp(header, "LIST", 4) != 0;
            if (!(text ? dump_text(body) : dump_body_bytes(run_, body))) return;
            use(body);
            if (odd && !take_pad()) return;
        }
    }

private:
    struct OpenList {
        std::uint64_t left; // bytes of its body not yet read
        bool texts;         // an INFO list: its chunks are texts
        bool pad_after;     // its size is odd: a pad byte follows its body
    };

    // Counts n bytes read against the innermost open LIST.
    void use(std::uint64_t n)
    {
        if (!lists_.empty()) lists_.back().left -= n;
    }

    // The pad byte after an odd-sized chunk, shown nowhere: inside a LIST
    // only while the LIST has a byte left.
    bool take_pad()
    {
        if (!lists_.empty()) {
            if (lists_.back().left == 0) return true;
            --lists_.back().left;
        }
        return run_.in.get() != end_of_input;
    }

    // An INFO text: the body up to its first zero byte, as a text of the
    // file (meta texts are written the same way); the zero and whatever
    // follows it in the body end the text.
    bool dump_text(std::uint64_t body)
    {
        std::string text;
        bool ended = false;
        bool zero_seen = false;
        note_line(run_, LineKind::chunk, run_.in.offset());
        for (std::uint64_t i = 0; i < body; ++i) {
            int c = run_.in.get();
            if (c == end_of_input) {
                ended = true;
                break;
            }
            if (c == 0) zero_seen = true;
            if (!zero_seen) text.push_back(static_cast<char>(c));
        }
        w_.put_text("text=");
        w_.put_file_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        w_.put_char('\n');
        return !ended;
    }

    // Up to n bytes into dst; returns how many before the input ended.
    std::size_t read_some(std::uint8_t* dst, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            int c = run_.in.get();
            if (c == end_of_input) return i;
            dst[i] = static_cast<std::uint8_t>(c);
        }
        return n;
    }

    // n bytes (fewer than a chunk header) as one body line.
    bool read_bytes_as_line(std::uint8_t* buf, std::size_t n)
    {
        std::size_t got = read_some(buf, n);
        if (got != 0) put_bytes_line(buf, got);
        return got == n;
    }

    // The n bytes just read, as a line that owns them.
    void put_bytes_line(const std::uint8_t* bytes, std::size_t n)
    {
        note_line(run_, LineKind::chunk, run_.in.offset() - n);
        put_byte_line(w_, bytes, n);
    }

    Run& run_;
    Writer& w_;
    std::vector<OpenList> lists_; // innermost last; none at the top level
};

} // namespace

void print_riff_size(Writer& w, const std::uint8_t* field)
{
    w.put_text("chunk size=");
    w.put_dec(little_endian32(field));
    w.put_char(':');
    for (int i = 0; i < 4; ++i) {
        w.put_char(' ');
        w.put_hex2(field[i]);
    }
    w.put_char('\n');
}

void print_riff_chunk_header(Run& run, const std::uint8_t* header, LineKind kind)
{
    Writer& w = run.out;
    const std::uint64_t at = run.in.offset() - 8;
    note_line(run, kind, at);
    w.put_text("chunk ID=");
    w.put_file_text(header, 4);
    w.put_char('\n');
    note_line(run, kind, at + 4);
    print_riff_size(w, header + 4);
}

void dump_riff_chunks(Run& run)
{
    if (run.facts != nullptr) run.facts->midi_data_ended(run.in.offset());
    note_line(run, LineKind::chunk, run.in.offset());
    run.out.put_text("RIFF chunks after the MIDI data\n");
    // An odd-sized data chunk is followed by a pad byte of 0.
    if (run.midi_data_end % 2 != 0 && run.in.offset() == run.midi_data_end) {
        int c = run.in.get();
        if (c == 0) {
            note_line(run, LineKind::chunk, run.in.offset() - 1);
            run.out.put_text("pad byte\n");
        } else {
            run.in.unget(c);
        }
    }
    ChunkReader(run).list_all();
}

} // namespace smfscan
