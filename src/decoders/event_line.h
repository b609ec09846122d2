// The event loop's lease on the listing and the input while it stores event
// lines: where the next byte of the line goes (in the Writer's buffer, see
// io/store.h), and the byte gate's cursor and limit. Held in the
// object's members, which the compiler keeps in registers, they make a note
// line a few stores and compares with no call. The Writer's and the Input's
// own state is out of date while they are lent: hand_back() must come before
// anything reads through read_byte or writes through the Writer, and
// take_over() takes them again afterwards, with room for a line. Debug
// builds assert in the Writer and the Input that nobody uses them meanwhile.
// handed_back(write) makes that pair around a piece that needs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_gate.h"
#include "core/run_record.h"
#include "io/input.h"
#include "io/store.h"
#include "io/writer.h"

namespace smfscan {

class EventLine {
public:
    // Room made for an event line: the longest line of fixed-size fields, a
    // note on channel 10 with a drum name, with end of input shown as
    // ffffffff in two fields, is about 80 bytes; plus store::overrun; plus
    // the two musical-time fields after the time column.
    static constexpr std::size_t room = 160 + 2 * store::time_field_size;

    // Takes the lease at once.
    explicit EventLine(Run& run) : run_(run) { take_over(); }
    EventLine(const EventLine&) = delete;
    EventLine& operator=(const EventLine&) = delete;

    void take_over()
    {
        out = run_.out.line_room(room);
        const Input::Lent lent = run_.in.lend();
        cur_ = lent.cur;
        limit_ = lent.limit;
    }
    void hand_back()
    {
        run_.out.line_done(out);
        run_.in.give_back(cur_);
    }

    // Hands the lease back for `write`, which writes through the Writer and
    // reads through read_byte, and takes it again afterwards, with room for a
    // line; returns what `write` returns, the event's last byte. When `write`
    // throws, the lease stays handed back, as at the end of a track.
    template <class Write>
    int handed_back(Write write)
    {
        hand_back();
        const int last = write(run_);
        take_over();
        return last;
    }

    // read_byte through the lease: below the limit the byte is taken from the
    // held cursor. The slow path may write the track's end line (and throw
    // TrackRestart, with the lease given back), so the line so far goes to
    // the Writer first.
    int read_byte()
    {
        if (cur_ < limit_) [[likely]]
            return *cur_++;
        hand_back();
        int c = read_byte_at_limit(run_);
        take_over();
        return c;
    }
    Varlen read_varlen()
    {
        return read_varlen_from([this] { return read_byte(); });
    }

    // Makes room for the next line when the Writer's buffer is short of it.
    void next_line()
    {
        if (!run_.out.has_room(out, room)) [[unlikely]] {
            hand_back();
            take_over();
        }
    }

    // How many bytes of the listing there are up to `out`.
    std::uint64_t taken() const { return run_.out.taken_up_to(out); }

    // Where the next byte of the line goes; the stores move it on.
    char* out;

private:
    Run& run_;
    const std::uint8_t* cur_;
    const std::uint8_t* limit_;
};

} // namespace smfscan
