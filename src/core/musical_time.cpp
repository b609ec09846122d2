#include "core/musical_time.h"

#include <algorithm>

namespace smfscan {

namespace {

// Before the first tempo event: 120 quarter notes a minute.
constexpr std::uint32_t default_tempo = 500000;

// Whether a time signature makes bars: at least one beat, and a beat that is
// a whole number of ticks (4 * division / 2^dd).
bool signature_counts(std::uint32_t value, int division)
{
    const std::uint32_t nn = value >> 8 & 0xFF;
    const std::uint32_t dd = value & 0xFF;
    return nn >= 1 && dd <= 31 && (4 * static_cast<std::uint64_t>(division)) % (std::uint64_t{1} << dd) == 0;
}

// The entries of one map, sorted by tick; of several at one tick the last in
// file order stays (a stable sort keeps file order). An entry at a negative
// tick, and a signature that does not count, is no entry at all.
std::vector<TimeLog::Entry> sorted_entries(const std::vector<TimeLog::Entry>& all, bool signatures,
                                           bool one_track, std::int32_t track, int division)
{
    std::vector<TimeLog::Entry> kept;
    for (const TimeLog::Entry& e : all) {
        if (e.tick < 0) continue;
        if (one_track && e.track != track) continue;
        if (((e.value & TimeLog::signature_bit) != 0) != signatures) continue;
        if (signatures && !signature_counts(e.value, division)) continue;
        kept.push_back(e);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TimeLog::Entry& a, const TimeLog::Entry& b) { return a.tick < b.tick; });
    std::vector<TimeLog::Entry> last;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i + 1 < kept.size() && kept[i + 1].tick == kept[i].tick) continue;
        last.push_back(kept[i]);
    }
    return last;
}

// A point at tick 0 replaces the one in force from the start.
template <class Point>
void add_point(std::vector<Point>& points, const Point& p)
{
    if (points.back().tick == p.tick)
        points.back() = p;
    else
        points.push_back(p);
}

std::vector<TempoPoint> tempo_points(const std::vector<TimeLog::Entry>& entries)
{
    std::vector<TempoPoint> points{{0, default_tempo, 0}};
    for (const TimeLog::Entry& e : entries) {
        const TempoPoint& prev = points.back();
        const std::uint64_t before =
            prev.before + static_cast<std::uint64_t>(e.tick - prev.tick) * prev.tempo;
        add_point(points, {e.tick, e.value, before});
    }
    return points;
}

std::vector<BarPoint> bar_points(const std::vector<TimeLog::Entry>& entries, int division)
{
    const std::int32_t quarter = division;
    std::vector<BarPoint> points{{0, quarter, 4 * quarter, 0}};
    const std::uint64_t whole = 4 * static_cast<std::uint64_t>(division);
    for (const TimeLog::Entry& e : entries) {
        const auto nn = static_cast<std::int32_t>(e.value >> 8 & 0xFF);
        const int dd = static_cast<int>(e.value & 0xFF);
        const auto beat = static_cast<std::int32_t>(whole >> dd);
        const BarPoint& prev = points.back();
        // A bar the new signature cuts short still counts as a bar.
        const auto length = static_cast<std::uint32_t>(e.tick - prev.tick);
        const auto bar = static_cast<std::uint32_t>(prev.bar);
        const std::uint32_t bars = prev.bars_before + (length + bar - 1) / bar;
        add_point(points, {e.tick, beat, nn * beat, bars});
    }
    return points;
}

} // namespace

TimeMaps::TimeMaps(const TimeLog& log, int format, int division)
{
    const int hi = division >> 8;
    const int lo = division & 0xFF;
    const bool smpte = hi >= 0x80;
    const bool metrical = !smpte && division > 0;
    bars_defined_ = metrical;
    std::uint32_t smpte_units = 0; // per tick, over seconds_den_
    if (metrical) {
        // units are microseconds times the division: ms = units / (d * 1000).
        seconds_den_ = static_cast<std::uint64_t>(division) * 1000;
    } else if (smpte && lo != 0) {
        const int fps = 256 - hi;
        if (fps == 24 || fps == 25 || fps == 30) {
            // fps * lo ticks a second: ms = tick * 1000 / (fps * lo).
            smpte_units = 1000;
            seconds_den_ = static_cast<std::uint64_t>(fps) * static_cast<std::uint64_t>(lo);
        } else if (fps == 29) {
            // 30000 / 1001 frames a second: ms = tick * 1001 / (30 * lo).
            smpte_units = 1001;
            seconds_den_ = 30 * static_cast<std::uint64_t>(lo);
        }
    }

    if (seconds_den_ != 0) twice_den_ = Divisor(2 * seconds_den_);
    auto make = [&](bool one_track, std::int32_t track) {
        TimeMap m;
        if (smpte_units != 0)
            m.tempos = {{0, smpte_units, 0}}; // the rate is fixed: tempo events do not apply
        else
            m.tempos = tempo_points(sorted_entries(log.entries(), false, one_track, track, division));
        if (metrical)
            m.bars = bar_points(sorted_entries(log.entries(), true, one_track, track, division), division);
        else
            m.bars = {{0, 1, 1, 0}};
        return m;
    };
    default_ = make(true, -1);
    if (format == 2) {
        // Independent sequences: each track is timed by its own events only.
        per_track_ = true;
        std::int32_t tracks = 0;
        for (const TimeLog::Entry& e : log.entries()) tracks = std::max(tracks, e.track + 1);
        for (std::int32_t t = 0; t < tracks; ++t) maps_.push_back(make(true, t));
    } else {
        maps_.push_back(make(false, 0));
    }
}

const TimeMap& TimeMaps::map_of(std::int32_t track) const
{
    if (!per_track_) return maps_[0];
    return track >= 0 && static_cast<std::size_t>(track) < maps_.size() ? maps_[static_cast<std::size_t>(track)]
                                                                         : default_;
}

} // namespace smfscan
