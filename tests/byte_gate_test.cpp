// The byte gate against the chunk rules applied one byte at a time: whatever
// the chunk's length, the count so far and the track count, read_byte must
// return the same bytes, write the end lines at the same reads and restart at
// the same read as a reader that raises chunk_pos on every byte and compares.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_gate.h"

namespace smfscan {
namespace {

struct Trace {
    std::vector<int> bytes; // what each read returned; -2 for a restart
    std::string text;       // what the reads wrote
    std::int32_t chunk_pos = 0;
};

// The rules as the track reader states them, one read at a time.
Trace reference(const std::vector<std::uint8_t>& data, std::int32_t len, std::int32_t pos, int tracks, int reads)
{
    Trace t;
    std::size_t at = 0;
    int track_no = 0;
    for (int i = 0; i < reads; ++i) {
        int c = at < data.size() ? data[at++] : -1;
        pos = wrap_add(pos, 1);
        if (pos > len) {
            t.text += "---------- track " + std::to_string(track_no) + " end\n";
            ++track_no;
            if (track_no < tracks) {
                t.bytes.push_back(-2);
                break;
            }
        }
        t.bytes.push_back(c);
    }
    t.chunk_pos = pos;
    return t;
}

Trace gate(const std::vector<std::uint8_t>& data, std::int32_t len, std::int32_t pos, int tracks, int reads)
{
    Trace t;
    StringOutput out;
    {
        Writer w(out);
        Input in(data);
        Run run(in, w, TimeMode::delta);
        run.track_count = tracks;
        start_chunk(run, len, pos);
        try {
            for (int i = 0; i < reads; ++i) t.bytes.push_back(read_byte(run));
        } catch (const TrackRestart&) {
            t.bytes.push_back(-2);
        }
        count_taken(run);
        t.chunk_pos = run.chunk_pos;
        w.flush();
    }
    t.text = out.text;
    return t;
}

TEST(ByteGate, MatchesTheRulesByteByByte)
{
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 40; ++i) data.push_back(static_cast<std::uint8_t>(i * 7));
    struct Case {
        std::int32_t len, pos;
        int tracks;
    } cases[] = {
        {10, 0, 2},                  // ends inside the data, another track follows
        {10, 0, 1},                  // last track: the end line at every read past it
        {0, 0, 1},                   // empty chunk
        {40, 0, 1},                  // ends with the data: the reads at end of input end it
        {60, 0, 1},                  // longer than the data: reads at end of input count
        {60, 0, 2},                  //   ... and restart once they pass the length
        {-5, 0, 1},                  // negative length: ends at the first read
        {-5, 0, 3},
        {INT32_MIN, 0, 1},
        {INT32_MAX, INT32_MAX - 3, 1}, // chunk_pos wraps and never passes the length
        {5, INT32_MAX - 2, 1},       // past the end, then wrapped below the length again
        {-3, INT32_MAX - 2, 1},      // wrapped to INT32_MIN, below a negative length
        {-3, -6, 1},                 // climbs back past a negative length
    };
    for (const Case& c : cases) {
        for (int reads : {1, 3, 12, 45, 70}) {
            SCOPED_TRACE("len " + std::to_string(c.len) + " pos " + std::to_string(c.pos) + " tracks " +
                         std::to_string(c.tracks) + " reads " + std::to_string(reads));
            Trace want = reference(data, c.len, c.pos, c.tracks, reads);
            Trace got = gate(data, c.len, c.pos, c.tracks, reads);
            EXPECT_EQ(got.bytes, want.bytes);
            EXPECT_EQ(got.text, want.text);
            if (want.bytes.back() != -2) {
                EXPECT_EQ(got.chunk_pos, want.chunk_pos);
            }
        }
    }
}

} // namespace
} // namespace smfscan
