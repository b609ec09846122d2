// The musical-time columns of the listing: minutes:seconds (/s) and
// bar:beat:tick (/b) after the time column. The whole file is read twice:
// the first reading, with the listing discarded, logs the tempo and
// time-signature events at their ticks; the maps made from them then give
// each event line its fields on the second.
#pragma once

#include <cstdint>

#include "core/musical_time.h"
#include "core/run_record.h"
#include "io/writer.h"

namespace smfscan {

// Which of the two columns a listing shows.
struct TimeColumns {
    bool seconds = false;
    bool bars = false;
    bool any() const { return seconds || bars; }
};

// The event loop's clock on the first reading: each event's tick goes to the
// log before its bytes are decoded, so the meta decoder logs tempo and
// signature events at their ticks.
class LoggingClock {
public:
    explicit LoggingClock(TimeLog& log) : log_(log) {}
    void track_starts(Run&) { log_.track_starts(); }
    char* after_time(char* out, std::int32_t tick)
    {
        log_.tick = tick;
        return out;
    }

private:
    TimeLog& log_;
};

// The event loop's clock on the second reading: the fields of the columns
// asked for, from the map of the track being read.
class ColumnsClock {
public:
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
    }
    char* after_time(char* out, std::int32_t tick)
    {
        if (seconds_) {
            if (tick < 0 || !seconds_defined_) {
                out = store::no_time_field(out);
            } else {
                const std::uint64_t ms = maps_.milliseconds(*map_, at_, tick);
                const std::uint64_t s = ms / 1000;
                out = store::time_field(out, static_cast<std::uint32_t>(s / 60), ':', static_cast<std::uint32_t>(s % 60),
                                        '.', static_cast<std::uint32_t>(ms % 1000));
            }
        }
        if (bars_) {
            if (tick < 0 || !bars_defined_) {
                out = store::no_time_field(out);
            } else {
                const BarBeatTick b = maps_.bar_beat_tick(*map_, at_, tick);
                out = store::time_field(out, b.bar, ':', static_cast<std::uint32_t>(b.beat), ':',
                                        static_cast<std::uint32_t>(b.tick));
            }
        }
        return out;
    }

private:
    const TimeMaps& maps_;
    const bool seconds_;
    const bool bars_;
    const bool seconds_defined_;
    const bool bars_defined_;
    std::int32_t track_ = -1;
    const TimeMap* map_ = nullptr;
    TimeCursor at_;
};

} // namespace smfscan
