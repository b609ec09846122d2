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

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/byte_gate.h"
#include "core/run_record.h"
#include "io/input.h"
#include "io/lease.h"
#include "io/store.h"
#include "io/writer.h"
#include "text/channel_fields.h"
#include "text/key_texts.h"

namespace smfscan {

namespace line_width {

// The widest row of a table of key texts.
template <class Rows>
constexpr std::size_t widest(const Rows& rows)
{
    std::size_t w = 0;
    for (const auto& r : rows) w = std::max<std::size_t>(w, r.size);
    return w;
}

// The widest form of each field an event line stores, as the stores write it.
// "%9ld " (sign, ten digits, blank), then the two musical-time fields when
// they are asked for.
inline constexpr std::size_t time = 12 + 2 * store::time_field_size;
inline constexpr std::size_t channel = channel_field_size;
inline constexpr std::size_t byte_hex = 8; // "%2x" of end of input: ffffffff
inline constexpr std::size_t number = 11;  // "%d" of any 32-bit value
inline constexpr std::size_t number3 = 3;  // "%3d" of -1..255
inline constexpr std::size_t key = std::max(widest(key_fields), sizeof " k=xffffffff" - 1);
inline constexpr std::size_t pitch = std::max(widest(pitch_fields), sizeof "  -1" - 1);
inline constexpr std::size_t drum = widest(drum_fields);
inline constexpr std::size_t line_end = 1;

// Each kind of line, as far as the event line stores it; a control change
// and a program change go on through the Writer after their numbers.
inline constexpr std::size_t note = time + channel + key + (sizeof " v=x" - 1) + byte_hex + pitch + drum + line_end;
inline constexpr std::size_t bend =
    time + channel + 2 * (sizeof " l=x" - 1 + byte_hex) + (sizeof " ;bend=" - 1) + number + line_end;
inline constexpr std::size_t pressure = time + channel + (sizeof " v=" - 1) + number + line_end;
inline constexpr std::size_t control = time + channel + 2 * (sizeof " p=" - 1 + number3) + 1;
inline constexpr std::size_t program = time + channel + (sizeof " p=" - 1) + number3 + 1;
// A system message's line: the time field, then the Writer's own checks.
inline constexpr std::size_t system = time;

inline constexpr std::size_t longest = std::max({note, bend, pressure, control, program, system});

} // namespace line_width

class EventLine {
public:
    // Room made for an event line: its longest form (a note on channel 10
    // with a drum name, with end of input shown as ffffffff in two fields),
    // plus what the last store may copy beyond it.
    static constexpr std::size_t room = line_width::longest + store::overrun;
    static_assert(room >= line_width::longest + store::overrun,
                  "the room of an event line must hold its longest form and a store's overrun");

    // Takes the lease at once.
    explicit EventLine(Run& run) : run_(run) { take_over(); }
    EventLine(const EventLine&) = delete;
    EventLine& operator=(const EventLine&) = delete;

    void take_over()
    {
        out = run_.out.line_room(room);
        mark_room();
        const Input::Lent lent = run_.in.lend();
        cur_ = lent.cur;
        limit_ = lent.limit;
    }
    void hand_back()
    {
        check_room();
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
        } else {
            check_room();
            mark_room();
        }
    }

    // How many bytes of the listing there are up to `out`.
    std::uint64_t taken() const { return run_.out.taken_up_to(out); }

    // Where the next byte of the line goes; the stores move it on.
    char* out;

private:
    // Debug builds check that what was stored since the room was made, and
    // what the last store may have copied beyond it, stayed inside the room.
    void mark_room()
    {
        if constexpr (detail::check_leases) room_end_ = out + room;
    }
    void check_room() const
    {
        assert((!detail::check_leases || out + store::overrun <= room_end_) && "an event line outgrew its room");
    }

    Run& run_;
    char* room_end_ = nullptr; // set and checked in debug builds only
    const std::uint8_t* cur_;
    const std::uint8_t* limit_;
};

} // namespace smfscan
