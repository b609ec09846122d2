// Two views of one reading: every fact told to both, the first first.
#pragma once

#include "core/facts.h"
#include "core/musical_time.h"

namespace smfscan {

class FactsTee final : public ReadingFacts {
public:
    FactsTee(ReadingFacts& first, ReadingFacts& second) : a_(first), b_(second) {}

    void riff(const RiffFacts& r) override
    {
        a_.riff(r);
        b_.riff(r);
    }
    void header_found(bool riff) override
    {
        a_.header_found(riff);
        b_.header_found(riff);
    }
    void header_length(std::uint32_t length, int used) override
    {
        a_.header_length(length, used);
        b_.header_length(length, used);
    }
    void header(const HeaderFacts& h) override
    {
        a_.header(h);
        b_.header(h);
    }
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override
    {
        a_.line(at, kind, offset);
        b_.line(at, kind, offset);
    }
    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override
    {
        a_.failed(at, shown_from, stopped, message);
        b_.failed(at, shown_from, stopped, message);
    }
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override
    {
        a_.track_line(at, offset, track);
        b_.track_line(at, offset, track);
    }
    void events_begin(std::int32_t length) override
    {
        a_.events_begin(length);
        b_.events_begin(length);
    }
    void event_cut(const Event& e) override
    {
        a_.event_cut(e);
        b_.event_cut(e);
    }
    void event(const Event& e) override
    {
        a_.event(e);
        b_.event(e);
    }
    void chunk(ChunkKind kind, std::uint64_t offset, std::int32_t length) override
    {
        a_.chunk(kind, offset, length);
        b_.chunk(kind, offset, length);
    }
    void midi_data_ended(std::uint64_t offset) override
    {
        a_.midi_data_ended(offset);
        b_.midi_data_ended(offset);
    }
    void stopped_at(std::uint64_t offset) override
    {
        a_.stopped_at(offset);
        b_.stopped_at(offset);
    }

private:
    ReadingFacts& a_;
    ReadingFacts& b_;
};

// A view that hands every fact on to another view, for one that adds to a
// reading what it passes on and overrides the facts it adds to. Base is
// ReadingFacts or FirstReadingFacts.
template <class Base>
class FactsTo : public Base {
public:
    explicit FactsTo(ReadingFacts& to) : to_(to) {}

    void riff(const RiffFacts& r) override { to_.riff(r); }
    void header_found(bool riff) override { to_.header_found(riff); }
    void header_length(std::uint32_t length, int used) override { to_.header_length(length, used); }
    void header(const HeaderFacts& h) override { to_.header(h); }
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override { to_.line(at, kind, offset); }
    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override
    {
        to_.failed(at, shown_from, stopped, message);
    }
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override
    {
        to_.track_line(at, offset, track);
    }
    void events_begin(std::int32_t length) override { to_.events_begin(length); }
    void event_cut(const Event& e) override { to_.event_cut(e); }
    void event(const Event& e) override { to_.event(e); }
    void chunk(ChunkKind kind, std::uint64_t offset, std::int32_t length) override { to_.chunk(kind, offset, length); }
    void midi_data_ended(std::uint64_t offset) override { to_.midi_data_ended(offset); }
    void stopped_at(std::uint64_t offset) override { to_.stopped_at(offset); }

private:
    ReadingFacts& to_;
};

// The tempo and time-signature events of a reading, for its time maps: each
// run of the track reader is the next track of the log.
class TimeLogFacts final : public ReadingFacts {
public:
    explicit TimeLogFacts(TimeLog& log) : log_(log) {}
    void events_begin(std::int32_t) override { log_.track_starts(); }
    // Every meta event the reader reads counts, one after the last
    // announced track too, as the listing's own first reading logs them.
    void event(const Event& e) override
    {
        if (e.status == 0xFF) log_.log(e.meta, e.tick);
    }

private:
    TimeLog& log_;
};

} // namespace smfscan
