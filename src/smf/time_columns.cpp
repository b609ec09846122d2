#include "smf/time_columns.h"

namespace smfscan {

void ColumnsClock::make_fields(std::int32_t tick)
{
    char* out = fields_;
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
    size_ = static_cast<std::size_t>(out - fields_);
    fields_of_ = tick;
}

} // namespace smfscan
