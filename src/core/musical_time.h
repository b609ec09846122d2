// Musical time: the minutes:seconds and bar:beat:tick of an event's tick,
// from the tempo and time-signature events of the whole file. A first
// reading of the file logs those events (TimeLog); the maps made from the log
// (TimeMaps) then give each event line its two fields on the second reading.
// Integers only: a listing never depends on rounding in floating point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/facts.h"

namespace smfscan {

// The tempo (meta 51) and time-signature (meta 58) events a reading of the
// file met, in file order, each at its track's running tick. 12 bytes each.
class TimeLog {
public:
    // A run of the track reader begins: its events belong to the next track.
    void track_starts() { ++track_; }

    // A meta event read at `tick`: a tempo or a time signature that times
    // the music goes into the log (see MetaRead).
    void log(const MetaRead& m, std::int32_t tick)
    {
        if (const auto t = m.timing_tempo()) {
            tempo(tick, *t);
        } else if (const auto s = m.signature()) {
            signature(tick, s->numerator, s->power);
        }
    }
    // A tempo in microseconds per quarter note (below 2^24).
    void tempo(std::int32_t tick, std::uint32_t microseconds) { entries_.push_back({tick, track_, microseconds}); }
    // A time signature: numerator nn, and dd, the denominator's power of 2.
    void signature(std::int32_t tick, int nn, int dd)
    {
        entries_.push_back({tick, track_, signature_bit | static_cast<std::uint32_t>(nn) << 8 |
                                              static_cast<std::uint32_t>(dd)});
    }

    struct Entry {
        std::int32_t tick;
        std::int32_t track; // 0 for the first run of the track reader
        std::uint32_t value; // a tempo, or signature_bit | nn << 8 | dd
    };
    static constexpr std::uint32_t signature_bit = 1u << 31;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::int32_t track_ = -1;
    std::vector<Entry> entries_;
};

// The seconds of one map: from `tick` on, each tick lasts `tempo` units of
// time (microseconds times the division, for a metrical division).
struct TempoPoint {
    std::int32_t tick;
    std::uint32_t tempo; // units per tick from here on
    std::uint64_t before; // units from tick 0 up to `tick`
};

// The bars of one map: a signature's segment from `tick` on.
struct BarPoint {
    std::int32_t tick;
    std::int32_t beat;         // ticks in a beat
    std::int32_t bar;          // ticks in a bar
    std::uint32_t bars_before; // whole bars before `tick`, one cut short included
};

// One map of each kind: for a format-2 file one per track, else one for all.
struct TimeMap {
    std::vector<TempoPoint> tempos; // sorted by tick, the first at tick 0
    std::vector<BarPoint> bars;     // likewise
};

// x / d for a d that stays the same over many lines, by a multiplication
// with its reciprocal: a division of the processor takes tens of cycles, and
// the columns would make three for every new tick.
class Divisor {
public:
    Divisor() = default;
    explicit Divisor(std::uint64_t d) : d_(d)
    {
#ifdef __SIZEOF_INT128__
        m_ = ~std::uint64_t{0} / d;
#endif
    }
    std::uint64_t divisor() const { return d_; }
    // x below 2^63: the estimate from the reciprocal is at most two below the
    // quotient, and the remainder puts it right.
    std::uint64_t quotient(std::uint64_t x) const
    {
#ifdef __SIZEOF_INT128__
        __extension__ typedef unsigned __int128 wide;
        auto q = static_cast<std::uint64_t>((static_cast<wide>(x) * m_) >> 64);
        for (std::uint64_t r = x - q * d_; r >= d_; r -= d_) ++q;
        return q;
#else
        return x / d_;
#endif
    }

private:
    std::uint64_t d_ = 1;
    std::uint64_t m_ = ~std::uint64_t{0};
};

// Where a line's lookup starts: the entries of a map before the tick of the
// last line, so that a track's rising ticks cost O(1) each; and the
// divisors of the bar entry it is at.
struct TimeCursor {
    std::size_t tempo = 0;
    std::size_t bar = 0;
    std::size_t divisors_of = static_cast<std::size_t>(-1); // the bar entry of the two below
    Divisor bar_length;
    Divisor beat_length;
};

struct BarBeatTick {
    std::uint32_t bar;  // from 1
    std::int32_t beat;  // from 1
    std::int32_t tick;  // from 0
};

class TimeMaps {
public:
    // The maps of a file, from its log, its format and division as the
    // header block printed them (division: hi * 256 + lo).
    TimeMaps(const TimeLog& log, int format, int division);

    // Whether the columns have a value at all for this file.
    bool has_seconds() const { return seconds_den_ != 0; }
    bool has_bars() const { return bars_defined_; }

    // The map of a run of the track reader (0 for the first).
    const TimeMap& map_of(std::int32_t track) const;

    // The time of a tick (0 or above) in whole milliseconds, rounded half up;
    // has_seconds() must hold.
    inline std::uint64_t milliseconds(const TimeMap& map, TimeCursor& at, std::int32_t tick) const;
    // The same from the units of time up to the tick (see TempoPoint).
    std::uint64_t milliseconds_of(std::uint64_t units) const { return twice_den_.quotient(2 * units + seconds_den_); }
    // The bar, beat and tick within the beat of a tick (0 or above);
    // has_bars() must hold.
    inline BarBeatTick bar_beat_tick(const TimeMap& map, TimeCursor& at, std::int32_t tick) const;

private:
    std::vector<TimeMap> maps_; // one per track in format 2, else one
    TimeMap default_;           // of a track without entries
    bool per_track_ = false;
    // milliseconds = floor((2 * units + den) / (2 * den)): the exact time,
    // units / den ms, rounded half up. 0: no seconds (an SMPTE rate that
    // does not exist, division 0).
    std::uint64_t seconds_den_ = 0;
    Divisor twice_den_; // 2 * seconds_den_
    bool bars_defined_ = false;
};

// The lookups, inline: the columns make them for every new tick.
namespace detail {

// The last point at or before the tick, moving on from the cursor; a tick
// below the cursor's point (the running total wrapped) starts from the first.
template <class Point>
const Point& point_at(const std::vector<Point>& points, std::size_t& at, std::int32_t tick)
{
    if (at >= points.size() || tick < points[at].tick) at = 0;
    while (at + 1 < points.size() && points[at + 1].tick <= tick) ++at;
    return points[at];
}

} // namespace detail

inline std::uint64_t TimeMaps::milliseconds(const TimeMap& map, TimeCursor& at, std::int32_t tick) const
{
    const TempoPoint& p = detail::point_at(map.tempos, at.tempo, tick);
    const std::uint64_t units = p.before + static_cast<std::uint64_t>(tick - p.tick) * p.tempo;
    return milliseconds_of(units);
}

inline BarBeatTick TimeMaps::bar_beat_tick(const TimeMap& map, TimeCursor& at, std::int32_t tick) const
{
    const BarPoint& p = detail::point_at(map.bars, at.bar, tick);
    if (at.divisors_of != at.bar) {
        at.bar_length = Divisor(static_cast<std::uint64_t>(p.bar));
        at.beat_length = Divisor(static_cast<std::uint64_t>(p.beat));
        at.divisors_of = at.bar;
    }
    const auto in = static_cast<std::uint64_t>(tick - p.tick);
    const std::uint64_t bars = at.bar_length.quotient(in);
    const std::uint64_t in_bar = in - bars * static_cast<std::uint64_t>(p.bar);
    const std::uint64_t beats = at.beat_length.quotient(in_bar);
    return {p.bars_before + static_cast<std::uint32_t>(bars) + 1, static_cast<std::int32_t>(beats) + 1,
            static_cast<std::int32_t>(in_bar - beats * static_cast<std::uint64_t>(p.beat))};
}

} // namespace smfscan
