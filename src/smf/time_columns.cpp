#include "smf/time_columns.h"

#include <algorithm>

namespace smfscan {

namespace {

// The last three digits of a field ("%03u" of a value below 1000), at their
// place in a field of the usual width.
void put_last_three(char* field, std::uint32_t v)
{
    const std::uint32_t hundreds = v / 100;
    field[8] = static_cast<char>('0' + hundreds);
    std::memcpy(field + 9, &decimal_pairs[2 * (v - 100 * hundreds)], 2);
}

constexpr std::size_t usual_field = 12; // 11 columns and the blank

} // namespace

void ColumnsClock::make_fields(std::int32_t tick)
{
    char* out = fields_;
    bool usual = tick >= 0;
    times_ = {};
    std::uint64_t ms = 0;
    std::int32_t in_beat = 0;
    if (seconds_) {
        if (tick < 0 || !seconds_defined_) {
            out = store::no_time_field(out);
            usual = false;
        } else {
            ms = maps_.milliseconds(*map_, at_, tick);
            times_.has_ms = true;
            times_.ms = ms;
            const std::uint64_t s = ms / 1000;
            char* const start = out;
            out = store::time_field(out, static_cast<std::uint32_t>(s / 60), ':', static_cast<std::uint32_t>(s % 60),
                                    '.', static_cast<std::uint32_t>(ms % 1000));
            usual = usual && out - start == usual_field;
        }
    }
    if (bars_) {
        if (tick < 0 || !bars_defined_) {
            out = store::no_time_field(out);
            usual = false;
        } else {
            const BarBeatTick b = maps_.bar_beat_tick(*map_, at_, tick);
            times_.has_bar = true;
            times_.bar = b.bar;
            times_.beat = b.beat;
            times_.tick = b.tick;
            char* const start = out;
            out = store::time_field(out, b.bar, ':', static_cast<std::uint32_t>(b.beat), ':',
                                    static_cast<std::uint32_t>(b.tick));
            usual = usual && out - start == usual_field;
            in_beat = b.tick;
        }
    }
    size_ = static_cast<std::size_t>(out - fields_);
    fields_of_ = tick;
    step_end_ = no_tick;
    if (usual) note_step_state(tick, ms, in_beat);
}

void ColumnsClock::note_step_state(std::int32_t tick, std::uint64_t ms, std::int32_t in_beat)
{
    std::int64_t end = INT64_MAX;
    if (seconds_) {
        const TempoPoint& p = map_->tempos[at_.tempo];
        tempo_ = p.tempo;
        units_ = p.before + static_cast<std::uint64_t>(tick - p.tick) * p.tempo;
        second_ = ms / 1000;
        if (at_.tempo + 1 < map_->tempos.size()) end = std::min<std::int64_t>(end, map_->tempos[at_.tempo + 1].tick);
    }
    if (bars_) {
        beat_ = map_->bars[at_.bar].beat;
        in_beat_ = in_beat;
        if (at_.bar + 1 < map_->bars.size()) end = std::min<std::int64_t>(end, map_->bars[at_.bar + 1].tick);
    }
    step_end_ = end;
}

void ColumnsClock::step_fields(std::int32_t tick)
{
    const auto d = static_cast<std::int32_t>(tick - fields_of_);
    char* field = fields_;
    if (seconds_) {
        units_ += static_cast<std::uint64_t>(d) * tempo_;
        const std::uint64_t ms = maps_.milliseconds_of(units_);
        if (ms / 1000 != second_) {
            make_fields(tick);
            return;
        }
        put_last_three(field, static_cast<std::uint32_t>(ms % 1000));
        times_.ms = ms;
        field += usual_field;
    }
    if (bars_) {
        // Within the same beat only the tick changes.
        const std::int64_t in_beat = std::int64_t{in_beat_} + d;
        if (in_beat >= beat_ || in_beat >= 1000) {
            make_fields(tick);
            return;
        }
        in_beat_ = static_cast<std::int32_t>(in_beat);
        put_last_three(field, static_cast<std::uint32_t>(in_beat));
        times_.tick = in_beat_;
    }
    fields_of_ = tick;
}

} // namespace smfscan
