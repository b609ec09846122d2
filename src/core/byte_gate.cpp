#include "core/byte_gate.h"

namespace smfscan {

namespace {

// Lets the next reads through the fast path of read_byte as long as none of
// them can take chunk_pos past chunk_len: while chunk_pos <= chunk_len, the
// next chunk_len - chunk_pos reads stay within the chunk (chunk_len is at most
// INT32_MAX, so chunk_pos does not wrap on the way). Past the chunk's end, or
// with a negative length, every read comes to the slow path, which applies
// the rules one byte at a time, the wrap of chunk_pos included.
void set_limit(Run& run)
{
    run.counted_from = run.in.position();
    std::int64_t left = static_cast<std::int64_t>(run.chunk_len) - run.chunk_pos;
    run.in.limit_to(left > 0 ? static_cast<std::uint32_t>(left) : 0);
}

} // namespace

void start_chunk(Run& run, std::int32_t length, std::int32_t counted)
{
    run.chunk_len = length;
    run.chunk_pos = counted;
    set_limit(run);
}

int read_byte_at_limit(Run& run)
{
    count_taken(run);
    int c = run.in.get();
    run.chunk_pos = wrap_add(run.chunk_pos, 1);
    if (run.chunk_pos > run.chunk_len) [[unlikely]]
        c = end_track(run, c);
    set_limit(run);
    return c;
}

int end_track(Run& run, int c)
{
    // The end line begins before the byte whose read wrote it.
    const std::uint64_t at = run.in.offset() - (c == end_of_input ? 0 : 1);
    if (run.facts != nullptr) [[unlikely]] {
        // The event it cuts is known as far as it was read; the first end
        // line in it cuts its own line.
        if (run.event_open) {
            if (run.event.cut_at == no_offset) run.event.cut_at = at;
            run.facts->event_cut(run.event);
        }
        run.facts->line(run.out.taken(), LineKind::end, at);
    }
    run.out.put_text("---------- track ");
    run.out.put_dec(run.track_no);
    run.out.put_text(" end\n");
    run.track_no = wrap_add(run.track_no, 1);
    // The reader starts on the next track while the header announces one, and
    // after the announced ones wherever a track chunk begins: a file may hold
    // more than it announces (two files joined, a count never updated).
    if (run.track_no < run.track_count || (c == 'M' && run.in.next_bytes_are("Trk", 3))) {
        run.in.unget(c);
        throw TrackRestart{};
    }
    // A RIFF file goes on after its data chunk with chunks of its own (a
    // LIST of texts, a DISP, a sound bank): they are no track's debris. A
    // data chunk larger than its tracks holds debris up to its end.
    if (run.riff_wrapped && c != end_of_input && run.in.offset() - 1 >= run.midi_data_end) {
        run.in.unget(c);
        throw MidiDataEnd{};
    }
    return c;
}

} // namespace smfscan
