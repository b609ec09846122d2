// The musical-time columns of the listing: minutes:seconds (/s) and
// bar:beat:tick (/b) after the time column. The whole file is read twice:
// the first reading, with the listing discarded, logs the tempo and
// time-signature events at their ticks; the maps made from them then give
// each event line its fields on the second.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

#include "core/musical_time.h"
#include "core/run_record.h"
#include "io/shortcuts.h"
#include "io/store.h"

namespace smfscan {

// Which of the two columns a listing shows.
struct TimeColumns {
    bool seconds = false;
    bool bars = false;
    bool any() const { return seconds || bars; }
};

// The event loop's reading for the first reading: nothing of a channel
// message's line is stored, and each tempo and time signature goes to the
// log at its tick.
class LoggingClock {
public:
    static constexpr bool lists = false;
    static constexpr bool facts = false;
    explicit LoggingClock(TimeLog& log) : log_(log) {}
    void track_starts(Run&) { log_.track_starts(); }
    char* after_time(char* out, std::int32_t) { return out; }
    void times(Event&) const {}
    void meta_read(const Run& run, std::int32_t tick) { log_.log(run.event.meta, tick); }

private:
    TimeLog& log_;
};

// The event loop's clock on the second reading: the fields of the columns
// asked for, from the map of the track being read. Most events share their
// tick with the one before (a chord, a controller set with its note), so the
// fields of the last tick are kept as text and copied whole.
class ColumnsClock {
public:
    static constexpr bool lists = true;
    static constexpr bool facts = false;
    ColumnsClock(const TimeMaps& maps, TimeColumns columns)
        : maps_(maps), seconds_(columns.seconds), bars_(columns.bars),
          seconds_defined_(maps.has_seconds()), bars_defined_(maps.has_bars())
    {
    }
    void track_starts(Run&)
    {
        // Each run of the track reader is a track, one after the announced
        // ones too; what it reads past its chunk's end keeps its map.
        ++track_;
        map_ = &maps_.map_of(track_);
        at_ = {};
        fields_of_ = no_tick;
        step_end_ = no_tick;
    }
    char* after_time(char* out, std::int32_t tick)
    {
        // SHORTCUT, both: the fields of the tick before, kept as they are,
        // and a step from them to a later tick in the same entries of the
        // maps; the same fields without them.
        if (tick != fields_of_ || !shortcuts_on()) [[unlikely]] {
            if (tick > fields_of_ && tick < step_end_ && shortcuts_on())
                step_fields(tick);
            else
                make_fields(tick);
        }
        // A copy of a fixed size, within what a store may write past its
        // bytes (store::overrun); fields wider than usual take a second copy.
        static_assert(usual_size <= store::overrun);
        std::memcpy(out, fields_, usual_size);
        if (size_ > usual_size) [[unlikely]]
            std::memcpy(out + usual_size, fields_ + usual_size, size_ - usual_size);
        return out + size_;
    }
    // The fields' values for the tick after_time had last.
    void times(Event& e) const { e.times = times_; }
    void meta_read(const Run&, std::int32_t) {}

private:
    // The fields of a tick from the maps.
    void make_fields(std::int32_t tick);
    // The fields of a later tick before the next entry of either map, from
    // those of the last: where only the milliseconds or only the tick within
    // the beat change, only their digits are written.
    void step_fields(std::int32_t tick);
    void note_step_state(std::int32_t tick, std::uint64_t ms, std::int32_t in_beat);

    static constexpr std::int64_t no_tick = INT64_MIN;
    static constexpr std::size_t usual_size = 24; // two fields of 11 columns and their blanks

    const TimeMaps& maps_;
    const bool seconds_;
    const bool bars_;
    const bool seconds_defined_;
    const bool bars_defined_;
    std::int32_t track_ = -1;
    const TimeMap* map_ = nullptr;
    TimeCursor at_;
    std::int64_t fields_of_ = no_tick; // the tick of fields_
    std::size_t size_ = 0;
    // For step_fields: a later tick below step_end_ is in the same entries
    // of both maps; the state of fields_of_ in them.
    std::int64_t step_end_ = no_tick;
    std::uint64_t units_ = 0;  // the time up to fields_of_ (see TempoPoint)
    std::uint32_t tempo_ = 0;  // units per tick
    std::uint64_t second_ = 0; // the whole seconds shown
    std::int32_t in_beat_ = 0; // the tick within the beat shown
    std::int32_t beat_ = 1;    // ticks in a beat
    char fields_[2 * store::time_field_size + store::overrun] = {};
    EventTimes times_; // the values of fields_
};

} // namespace smfscan
