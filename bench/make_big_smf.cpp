// make_big_smf: writes a large, dense but well-formed Standard MIDI File for
// timing the lister on files the size of real "black MIDI" piano rolls, in one
// of several mixes of content.
//
//   make_big_smf SIZE_MB OUT.mid [KIND]
//
// SIZE_MB is the wanted size in MiB (1..1024); the file comes out within a few
// hundred bytes of it (a little more for the sysex kind, whose messages are
// 1 KiB each; mix16 is sized by its count of events, and comes out near it). The content is fixed by the size and the kind alone (a seeded
// generator), so two runs give the same bytes and listings of one size can be
// compared across builds.
//
// KIND, "mix" when left out:
//   mix     format 1, 16 tracks, 480 ticks a quarter note.
//           track 0      conductor: names, time and key signature, GS reset and
//                        XG system on, then a tempo change every bar, GS and XG
//                        data sets and markers.
//           tracks 1-15  one MIDI channel each (channels 1-9, 10 = GS/GM drums,
//                        11-15): a setup block (bank select, program, volume,
//                        pan, effects, RPN pitch-bend range, an NRPN on the drum
//                        track), then chords as note-on / note-on velocity 0
//                        pairs under running status, with sustain pedal,
//                        expression and modulation sweeps, pitch bend sweeps,
//                        channel and key pressure, the odd program change, and
//                        lyrics on the melody track.
//           At 30 MiB that is about 10 million events, nearly all of them three
//           bytes (a one-byte delta and two data bytes under running status).
//   notes   16 tracks, one per channel (10 = drums): one note-on status byte,
//           then nothing but notes under running status, three bytes each.
//   sysex   4 tracks of 1 KiB system exclusive messages (body length 1024):
//           Roland GS and MT-32 data sets, universal file dump data packets and
//           bulk tuning dumps, a note between them now and then.
//   meta    4 tracks of long text meta events (text, lyric, marker, cue point,
//           instrument name), 100 to 1100 bytes of words each, a note between
//           them now and then.
//   tracks  255 tracks, one channel each in turn, every one a short song of
//           its own: name, setup block, notes, controllers and an end of
//           track, so that track starts and ends weigh in. At 1 MiB each
//           track is about 4 KiB.
//   mix16   format 1, 16 tracks of the same weight, one channel each and no
//           conductor: exactly 500,000 events a track at 30 MiB (in
//           proportion at other sizes, the end of track included), mixed
//           otherwise than the mix: notes that end with note-off (8n) on the
//           even tracks and with velocity 0 on the odd ones, so that running
//           status breaks at every chord there; longer notes now and then
//           (two-byte deltas); a controller every fourth chord and 14-bit
//           modulation pairs, pitch-bend runs, the odd program change with
//           its bank, short texts (lyrics, texts, markers, cue points) and
//           short system exclusive messages (GS, XG, universal) spread over
//           every track, and track 1's tempo, time and key signatures among
//           its notes.
//
// Meta events and system exclusive messages cancel running status, so the
// next channel message after one always carries its status byte again, as a
// sequencer writes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform (std::mt19937 is, but
// the standard distributions are not).
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool one_in(int n) { return below(n) == 0; }
};

struct Counts {
    std::uint64_t notes = 0;       // note on, note on velocity 0, note off
    std::uint64_t controllers = 0; // control change, RPN and NRPN included
    std::uint64_t programs = 0;
    std::uint64_t bends = 0;
    std::uint64_t pressures = 0;   // channel and polyphonic key pressure
    std::uint64_t lyrics = 0;
    std::uint64_t tempos = 0;
    std::uint64_t other_metas = 0;
    std::uint64_t texts = 0;       // text meta events other than lyrics
    std::uint64_t roland = 0;      // GS and MT-32
    std::uint64_t yamaha = 0;
    std::uint64_t universal = 0;
    std::uint64_t total() const
    {
        return notes + controllers + programs + bends + pressures + lyrics + tempos + texts + other_metas + roland + yamaha + universal;
    }
};

// One track chunk's events, built in memory with running status.
class Track {
public:
    explicit Track(Counts& counts) : counts_(counts) {}

    std::size_t size() const { return data_.size(); }
    const std::vector<std::uint8_t>& data() const { return data_; }
    // Time passes before the next event.
    void wait(std::uint32_t ticks) { pending_ += ticks; }

    // A channel message; the status byte is left out while it repeats.
    void channel(int status, int d1, int d2 = -1)
    {
        ++events_;
        delta();
        if (status != running_ || every_status_) data_.push_back(static_cast<std::uint8_t>(status));
        running_ = status;
        data_.push_back(static_cast<std::uint8_t>(d1 & 0x7F));
        if (d2 >= 0) data_.push_back(static_cast<std::uint8_t>(d2 & 0x7F));
        switch (status >> 4) {
        case 0x8:
        case 0x9: ++counts_.notes; break;
        case 0xA:
        case 0xD: ++counts_.pressures; break;
        case 0xB: ++counts_.controllers; break;
        case 0xC: ++counts_.programs; break;
        default: ++counts_.bends; break;
        }
    }
    void meta(int type, const std::string& body)
    {
        ++events_;
        delta();
        data_.push_back(0xFF);
        data_.push_back(static_cast<std::uint8_t>(type));
        varlen(static_cast<std::uint32_t>(body.size()));
        data_.insert(data_.end(), body.begin(), body.end());
        running_ = 0;
        switch (type) {
        case 0x05: ++counts_.lyrics; break;
        case 0x51: ++counts_.tempos; break;
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x07: ++counts_.texts; break;
        default: ++counts_.other_metas; break;
        }
    }
    // F0, the length, then the body after F0 up to and including F7.
    void sysex(const std::vector<int>& body)
    {
        ++events_;
        delta();
        data_.push_back(0xF0);
        varlen(static_cast<std::uint32_t>(body.size()));
        for (int b : body) data_.push_back(static_cast<std::uint8_t>(b));
        running_ = 0;
        if (body[0] == 0x41) ++counts_.roland;
        else if (body[0] == 0x43) ++counts_.yamaha;
        else ++counts_.universal;
    }
    void end()
    {
        meta(0x2F, "");
    }
    // The events written so far.
    std::uint64_t events() const { return events_; }
    // Writes every status byte from here on, as some sequencers do: no
    // running status.
    void write_every_status() { every_status_ = true; }

private:
    void delta()
    {
        varlen(pending_);
        pending_ = 0;
    }
    void varlen(std::uint32_t v)
    {
        std::uint8_t tmp[5];
        int n = 0;
        tmp[n++] = static_cast<std::uint8_t>(v & 0x7F);
        while ((v >>= 7) != 0) tmp[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
        while (n > 0) data_.push_back(tmp[--n]);
    }

    Counts& counts_;
    std::vector<std::uint8_t> data_;
    std::uint32_t pending_ = 0;
    int running_ = 0;
    std::uint64_t events_ = 0;
    bool every_status_ = false;
};

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Roland DT1 to the GS model (device 10, model 42): address and data, with
// the checksum that makes address + data + checksum a multiple of 128.
void gs_data_set(Track& t, int a1, int a2, int a3, std::initializer_list<int> data)
{
    std::vector<int> body{0x41, 0x10, 0x42, 0x12, a1, a2, a3};
    int sum = a1 + a2 + a3;
    for (int d : data) {
        body.push_back(d & 0x7F);
        sum += d & 0x7F;
    }
    body.push_back((128 - sum % 128) & 0x7F);
    body.push_back(0xF7);
    t.sysex(body);
}

// Yamaha XG parameter change (device 10, model 4C).
void xg_parameter(Track& t, int high, int mid, int low, std::initializer_list<int> data)
{
    std::vector<int> body{0x43, 0x10, 0x4C, high, mid, low};
    for (int d : data) body.push_back(d & 0x7F);
    body.push_back(0xF7);
    t.sysex(body);
}

// GS numbers its parts' blocks 1..9 = part 1..9, 0 = part 10 (the drums),
// A..F = part 11..16.
int gs_part_block(int channel)
{
    static constexpr int blocks[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15};
    return 0x10 | blocks[channel];
}

void fill_conductor(Track& t, Random& rng, std::size_t budget)
{
    t.meta(0x03, "big.mid conductor");
    t.meta(0x02, "generated for timing, no rights reserved");
    t.meta(0x58, bytes({4, 2, 24, 8}));
    t.meta(0x59, bytes({0xFD, 0})); // B flat major
    t.meta(0x51, bytes({0x07, 0xA1, 0x20})); // 120 per minute
    gs_data_set(t, 0x40, 0x00, 0x7F, {0x00}); // GS reset
    t.wait(96);
    xg_parameter(t, 0x00, 0x00, 0x7E, {0x00}); // XG system on
    t.wait(96);
    gs_data_set(t, 0x40, 0x01, 0x30, {0x04, 0x00, 0x04, 0x40, 0x40, 0x00, 0x00, 0x7F, 0x02}); // reverb block
    gs_data_set(t, 0x40, gs_part_block(9), 0x15, {0x01}); // part 10 is a rhythm part
    xg_parameter(t, 0x02, 0x01, 0x00, {0x01, 0x10}); // reverb type hall 2
    xg_parameter(t, 0x08, 0x09, 0x07, {0x02}); // part 10 in drum setup 1

    const int bar = 4 * 480;
    int section = 0;
    for (int n = 0; t.size() + 64 < budget; ++n) {
        t.wait(static_cast<std::uint32_t>(bar - 384));
        int mpq = 400000 + rng.below(200000);
        t.meta(0x51, bytes({mpq >> 16 & 0xFF, mpq >> 8 & 0xFF, mpq & 0xFF}));
        if (n % 16 == 0) t.meta(0x06, "Section " + std::to_string(++section));
        t.wait(384);
        if (n % 2 == 0) {
            int ch = rng.below(16);
            switch (rng.below(3)) {
            case 0: gs_data_set(t, 0x40, gs_part_block(ch), 0x19, {rng.between(60, 127)}); break; // part level
            case 1: gs_data_set(t, 0x40, gs_part_block(ch), 0x1C, {rng.between(0, 127)}); break; // part pan
            default: gs_data_set(t, 0x40, 0x01, 0x38, {rng.between(0, 7), rng.between(0, 127)}); break; // chorus
            }
        } else {
            int part = rng.below(16);
            switch (rng.below(3)) {
            case 0: xg_parameter(t, 0x08, part, 0x0B, {rng.between(60, 127)}); break; // part volume
            case 1: xg_parameter(t, 0x08, part, 0x0E, {rng.between(0, 127)}); break; // part pan
            default: xg_parameter(t, 0x02, 0x01, 0x0C, {rng.between(0, 127)}); break; // reverb return
            }
        }
    }
    t.end();
}

// Setup block at the start of a channel track.
void setup_channel(Track& t, int ch, int program)
{
    const int cc = 0xB0 | ch;
    t.channel(cc, 0, ch == 9 ? 0 : 8);  // bank select MSB
    t.channel(cc, 32, 0);               // bank select LSB
    t.channel(0xC0 | ch, program);
    t.channel(cc, 7, 100);              // volume
    t.channel(cc, 10, (ch * 37) % 128); // pan
    t.channel(cc, 91, 40);              // reverb send
    t.channel(cc, 93, 10);              // chorus send
    // Pitch-bend range of 12 semitones, then the RPN is closed.
    t.channel(cc, 101, 0);
    t.channel(cc, 100, 0);
    t.channel(cc, 6, 12);
    t.channel(cc, 38, 0);
    t.channel(cc, 101, 127);
    t.channel(cc, 100, 127);
    if (ch == 9) { // GS drum NRPN: snare pitch
        t.channel(cc, 99, 0x18);
        t.channel(cc, 98, 38);
        t.channel(cc, 6, 0x48);
    }
}

// Karaoke style: "/" ends a line, "\\" a verse.
constexpr const char* syllables[] = {"la ", "ri ", "ko ", "sa-", "ku ", "ra ", "mi ", "ne/", "to ", "yo\\"};
constexpr int syllable_count = sizeof syllables / sizeof syllables[0];
static_assert(syllable_count == 10);

// Drum kit keys used by the drum track: kicks, snares, hats, toms, cymbals.
constexpr int drum_keys[] = {35, 36, 38, 40, 42, 44, 46, 41, 45, 48, 49, 51, 57, 39, 54, 56};
constexpr int drum_key_count = sizeof drum_keys / sizeof drum_keys[0];
static_assert(drum_key_count == 16);

void fill_channel(Track& t, Random& rng, int ch, std::size_t budget)
{
    const bool drums = ch == 9;
    const bool melody = ch == 0;
    const bool note_off_style = ch == 2 || ch == 5; // these send 8n for note off
    t.meta(0x03, drums ? std::string("Drums") : "Part " + std::to_string(ch + 1));
    t.wait(static_cast<std::uint32_t>(480 + ch));
    setup_channel(t, ch, drums ? 0 : (ch * 11) % 128);

    const int note_on = 0x90 | ch;
    const int cc = 0xB0 | ch;
    int center = drums ? 0 : 36 + (ch % 5) * 8;
    std::vector<int> sounding;
    int sustain = 0;
    for (int step = 0; t.size() + 64 < budget; ++step) {
        // A piano roll in 32nds, 16ths and 8ths; all deltas fit one byte.
        static constexpr int lengths[] = {60, 60, 60, 120, 30, 60, 120, 60};
        t.wait(static_cast<std::uint32_t>(lengths[rng.below(8)]));

        for (int key : sounding) {
            if (note_off_style)
                t.channel(0x80 | ch, key, 64);
            else
                t.channel(note_on, key, 0);
        }
        sounding.clear();

        if (!drums && step % 16 == 0) { // sustain pedal up and down
            sustain ^= 127;
            t.channel(cc, 64, sustain);
        }
        if (step % 32 == 7) { // expression and modulation sweep
            int base = rng.between(40, 100);
            for (int i = 0; i < 6; ++i) {
                t.channel(cc, 11, base + i * 4);
                t.channel(cc, 1, i * 8);
            }
        }
        if (!drums && step % 64 == 21) { // a bend up and back
            static constexpr int shape[] = {0x2000, 0x2400, 0x2C00, 0x3400, 0x3C00, 0x3400, 0x2800, 0x2000};
            for (int v : shape) {
                t.channel(0xE0 | ch, v & 0x7F, v >> 7);
                t.wait(4);
            }
        }
        if (step % 48 == 30) { // channel pressure swell
            for (int v : {20, 50, 80, 50, 20, 0}) {
                t.channel(0xD0 | ch, v);
                t.wait(2);
            }
        }
        if (!drums && step % 1024 == 1023) { // a new sound now and then
            t.channel(cc, 0, rng.below(2) * 8);
            t.channel(0xC0 | ch, rng.below(128));
        }

        int notes = drums ? rng.between(1, 3) : rng.between(1, 4);
        for (int i = 0; i < notes; ++i) {
            int key = drums ? drum_keys[rng.below(drum_key_count)] : center + rng.below(24);
            t.channel(note_on, key, rng.between(40, 127));
            sounding.push_back(key);
        }
        if (!drums && ch == 4 && step % 8 == 3) // key pressure on one held note
            t.channel(0xA0 | ch, sounding[0], rng.between(10, 100));
        if (melody && step % 2 == 0) t.meta(0x05, syllables[(step / 2) % syllable_count]);
    }
    t.wait(60);
    for (int key : sounding) t.channel(note_on, key, 0);
    t.end();
}

// --- notes: running-status notes only -------------------------------------

void fill_notes(Track& t, Random& rng, int ch, std::size_t budget)
{
    const int note_on = 0x90 | ch;
    const int low = ch == 9 ? 35 : 24 + (ch % 6) * 8;
    const int span = ch == 9 ? 47 : 40;
    std::vector<int> sounding;
    t.channel(note_on, low, 1); // the one status byte of the track
    sounding.push_back(low);
    while (t.size() + 64 < budget) {
        t.wait(static_cast<std::uint32_t>(rng.between(1, 120)));
        for (int key : sounding) t.channel(note_on, key, 0);
        sounding.clear();
        for (int i = rng.between(1, 6); i > 0; --i) {
            int key = low + rng.below(span);
            t.channel(note_on, key, rng.between(1, 127));
            sounding.push_back(key);
        }
    }
    t.wait(60);
    for (int key : sounding) t.channel(note_on, key, 0);
    t.end();
}

// --- sysex: 1 KiB system exclusive messages ----------------------------------

constexpr int sysex_body_size = 1024; // F0's length: everything after F0, F7 included

// Roland DT1 of model `model` at a three-byte address, data filling the body,
// with its checksum.
std::vector<int> roland_bulk(Random& rng, int model, int a1, int a2, int a3)
{
    std::vector<int> body{0x41, 0x10, model, 0x12, a1, a2, a3};
    int sum = a1 + a2 + a3;
    while (body.size() < sysex_body_size - 2) {
        int d = rng.below(128);
        body.push_back(d);
        sum += d;
    }
    body.push_back((128 - sum % 128) & 0x7F);
    body.push_back(0xF7);
    return body;
}

// Universal non-real-time, to all devices: sub-IDs, then data filling the body
// and a checksum (the XOR of the bytes after F0, as the file dump and tuning
// messages use it).
std::vector<int> universal_bulk(Random& rng, int sub1, int sub2)
{
    std::vector<int> body{0x7E, 0x7F, sub1, sub2};
    while (body.size() < sysex_body_size - 2) body.push_back(rng.below(128));
    int x = 0;
    for (int b : body) x ^= b;
    body.push_back(x & 0x7F);
    body.push_back(0xF7);
    return body;
}

void fill_sysex(Track& t, Random& rng, int n, std::size_t budget)
{
    t.meta(0x03, "Bulk " + std::to_string(n + 1));
    const int ch = n;
    for (int i = 0; t.size() + sysex_body_size + 64 < budget; ++i) {
        t.wait(static_cast<std::uint32_t>(rng.between(0, 48)));
        switch ((i + n) % 4) {
        case 0: // GS: a part's parameter block, 40 1x 00
            t.sysex(roland_bulk(rng, 0x42, 0x40, gs_part_block(rng.below(16)), 0x00));
            break;
        case 1: // MT-32: timbre memory
            t.sysex(roland_bulk(rng, 0x16, 0x08, rng.below(64) * 2, 0x00));
            break;
        case 2: // file dump data packet
            t.sysex(universal_bulk(rng, 0x07, 0x02));
            break;
        default: // bulk tuning dump
            t.sysex(universal_bulk(rng, 0x08, 0x01));
            break;
        }
        if (i % 8 == 7) { // a note between the dumps
            int key = rng.between(48, 72);
            t.channel(0x90 | ch, key, 100);
            t.wait(30);
            t.channel(0x90 | ch, key, 0);
        }
    }
    t.end();
}

// --- meta: long texts ---------------------------------------------------------

constexpr const char* words[] = {"the ", "river ", "sings ", "under ", "a ", "paper ", "moon, ", "and ",
                                 "we ", "dance ", "till ", "morning ", "light ", "falls. ", "oh ", "la "};
constexpr int word_count = sizeof words / sizeof words[0];
static_assert(word_count == 16);

void fill_meta(Track& t, Random& rng, int n, std::size_t budget)
{
    static constexpr int types[] = {0x01, 0x05, 0x05, 0x06, 0x07, 0x04};
    t.meta(0x03, "Words " + std::to_string(n + 1));
    const int ch = n;
    for (int i = 0; t.size() + 1200 + 64 < budget; ++i) {
        t.wait(static_cast<std::uint32_t>(rng.between(0, 240)));
        // Mostly under the 1 KiB that is listed of a text; now and then longer.
        std::size_t length = static_cast<std::size_t>(i % 16 == 15 ? rng.between(1024, 1100) : rng.between(100, 1000));
        std::string text;
        while (text.size() < length) text += words[rng.below(word_count)];
        text.resize(length);
        t.meta(types[rng.below(6)], text);
        if (i % 4 == 3) {
            int key = rng.between(48, 72);
            t.channel(0x90 | ch, key, 90);
            t.wait(60);
            t.channel(0x90 | ch, key, 0);
        }
    }
    t.end();
}

// --- tracks: 255 small songs ----------------------------------------------------

void fill_small_track(Track& t, Random& rng, int n, std::size_t budget)
{
    const int ch = n % 16;
    const int cc = 0xB0 | ch;
    t.meta(0x03, "Track " + std::to_string(n + 1));
    t.channel(cc, 0, 0);
    t.channel(0xC0 | ch, rng.below(128));
    t.channel(cc, 7, rng.between(64, 127));
    t.channel(cc, 10, rng.below(128));
    t.channel(cc, 91, 40);
    const int center = ch == 9 ? 36 : 36 + rng.below(36);
    std::vector<int> sounding;
    for (int step = 0; t.size() + 64 < budget; ++step) {
        t.wait(static_cast<std::uint32_t>(rng.between(1, 4) * 60));
        for (int key : sounding) t.channel(0x90 | ch, key, 0);
        sounding.clear();
        if (step % 16 == 5) t.channel(cc, 11, rng.between(40, 127));
        if (step % 32 == 9) t.channel(0xE0 | ch, 0, rng.between(48, 80));
        for (int i = rng.between(1, 3); i > 0; --i) {
            int key = center + rng.below(24);
            t.channel(0x90 | ch, key, rng.between(40, 127));
            sounding.push_back(key);
        }
    }
    t.wait(60);
    for (int key : sounding) t.channel(0x90 | ch, key, 0);
    t.end();
}

// --- mix16: 16 tracks of one weight, a count of events each -------------------

// The events of each mix16 track at 30 MiB.
constexpr std::uint64_t mix16_events_at_30 = 500000;

// Texts for mix16's text events: cue words, section names and lines of a
// song, 1 to 48 bytes.
constexpr const char* short_texts[] = {"A",
                                       "verse",
                                       "chorus 2",
                                       "bridge: strings in, piano out",
                                       "fill in",
                                       "and the river sings under a paper moon",
                                       "ooh",
                                       "yeah/",
                                       "take 3, keep the second half",
                                       "outro\\",
                                       "we dance till morning light falls on the water",
                                       "solo (ad lib)"};
constexpr int short_text_count = sizeof short_texts / sizeof short_texts[0];
static_assert(short_text_count == 12);

// Controllers a mix16 track moves on its own: volume, pan, expression,
// modulation, brightness, resonance, reverb and chorus sends.
constexpr int mix16_controllers[] = {7, 10, 11, 1, 74, 71, 91, 93};
constexpr int mix16_controller_count = sizeof mix16_controllers / sizeof mix16_controllers[0];
static_assert(mix16_controller_count == 8);

void fill_mix16(Track& t, Random& rng, int n, std::uint64_t events)
{
    const int ch = n;
    const bool drums = ch == 9;
    const bool note_off = n % 2 == 0;
    const int note_on = 0x90 | ch;
    const int cc = 0xB0 | ch;
    const int center = drums ? 0 : 30 + (ch % 6) * 9;
    const std::uint64_t last = events - 1; // the end of track is the last event
    if (n % 4 == 3) t.write_every_status();
    std::vector<int> sounding;
    std::vector<int> struck;
    auto end_note = [&](int key) {
        if (note_off)
            t.channel(0x80 | ch, key, rng.below(128));
        else
            t.channel(note_on, key, 0);
    };
    t.meta(0x03, drums ? std::string("Kit") : "Voice " + std::to_string(n + 1));
    if (n == 0) {
        t.meta(0x58, bytes({3, 2, 24, 8}));
        t.meta(0x51, bytes({0x06, 0x8D, 0xB8})); // 140 a minute
    }
    t.channel(cc, 0, drums ? 0 : n % 3);
    t.channel(0xC0 | ch, drums ? 16 : (n * 13) % 128);
    // A step makes at most 40 events, the notes it leaves sounding included.
    for (int step = 0; t.events() + sounding.size() + 40 <= last; ++step) {
        // Sixteenths and eighths at 480 a quarter (the eighth's delta takes
        // two bytes), grace notes, and now and then a long note.
        const int pace = rng.below(32);
        t.wait(static_cast<std::uint32_t>(pace < 12   ? 120
                                          : pace < 26 ? 240
                                          : pace < 29 ? rng.between(1, 40)
                                                      : rng.between(360, 960)));
        if (step % 4 == 1) t.channel(cc, mix16_controllers[rng.below(mix16_controller_count)], rng.below(128));
        if (step % 16 == 5) { // 14-bit modulation: MSB then LSB
            t.channel(cc, 1, rng.below(128));
            t.channel(cc, 33, rng.below(128));
        }
        if (!drums && step % 12 == 3) { // a bend run
            int v = 0x2000;
            for (int i = 0; i < 6; ++i) {
                v += rng.between(-700, 700);
                if (v < 0) v = 0;
                if (v > 0x3FFF) v = 0x3FFF;
                t.channel(0xE0 | ch, v & 0x7F, v >> 7);
                t.wait(5);
            }
        }
        if (step % 64 == 17) t.channel(0xD0 | ch, rng.below(128));
        if (step % 700 == 99) { // a new sound, with its bank
            t.channel(cc, 0, rng.below(4));
            t.channel(cc, 32, 0);
            t.channel(0xC0 | ch, rng.below(128));
        }
        if (n == 0 && step % 2 == 0) t.meta(0x05, syllables[(step / 2) % syllable_count]); // the melody's words
        if (step % 8 == 3) {
            static constexpr int types[] = {0x05, 0x05, 0x01, 0x06, 0x07};
            t.meta(types[rng.below(5)], short_texts[rng.below(short_text_count)]);
        }
        if (step % 50 == 27) {
            switch (rng.below(4)) {
            case 0: gs_data_set(t, 0x40, gs_part_block(ch), 0x19, {rng.between(60, 127)}); break; // part level
            case 1: xg_parameter(t, 0x08, ch, 0x0E, {rng.below(128)}); break;                    // part pan
            case 2: t.sysex({0x7F, 0x7F, 0x04, 0x01, 0x00, rng.between(64, 127), 0xF7}); break; // master volume
            default: t.sysex({0x7E, 0x7F, 0x09, 0x01, 0xF7}); break;                             // GM on
            }
        }
        if (n == 0 && step % 32 == 0) {
            const int mpq = 380000 + rng.below(120000);
            t.meta(0x51, bytes({mpq >> 16 & 0xFF, mpq >> 8 & 0xFF, mpq & 0xFF}));
        }
        if (n == 0 && step % 512 == 256) {
            t.meta(0x58, bytes({rng.between(2, 7), rng.below(2) + 2, 24, 8}));
            t.meta(0x59, bytes({rng.between(-7, 7) & 0xFF, rng.below(2)}));
        }
        // Legato: the new chord's first note sounds before the last one's
        // notes end, then the rest of the chord follows.
        struck.clear();
        for (int i = drums ? rng.between(1, 3) : rng.between(1, 5); i > 0; --i)
            struck.push_back(drums ? drum_keys[rng.below(drum_key_count)] : center + rng.below(30));
        t.channel(note_on, struck[0], rng.between(30, 127));
        for (int key : sounding) end_note(key);
        for (std::size_t i = 1; i < struck.size(); ++i) t.channel(note_on, struck[i], rng.between(30, 127));
        sounding.swap(struck);
    }
    t.wait(120);
    for (int key : sounding) end_note(key);
    // The count made exact: note pairs, then one controller if one is left.
    while (t.events() + 2 <= last) {
        t.wait(30);
        t.channel(note_on, center + 12, 80);
        t.wait(30);
        t.channel(note_on, center + 12, 0);
    }
    if (t.events() < last) t.channel(cc, 64, 0);
    t.end();
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

int usage()
{
    std::fprintf(stderr, "usage: make_big_smf SIZE_MB OUT.mid [mix|notes|sysex|meta|tracks|mix16]   (SIZE_MB 1..1024)\n");
    return 2;
}

// New kinds go at the end: a kind's number seeds its generator.
enum class Kind { mix, notes, sysex, meta, tracks, mix16 };

bool parse_kind(const char* name, Kind& kind)
{
    static constexpr struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"mix", Kind::mix}, {"notes", Kind::notes}, {"sysex", Kind::sysex}, {"meta", Kind::meta},
                 {"tracks", Kind::tracks}, {"mix16", Kind::mix16}};
    for (const auto& k : kinds) {
        if (std::strcmp(name, k.name) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

int track_count_of(Kind kind)
{
    switch (kind) {
    case Kind::mix:
    case Kind::notes:
    case Kind::mix16: return 16;
    case Kind::sysex:
    case Kind::meta: return 4;
    default: return 255;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) return usage();
    char* endp = nullptr;
    long mib = std::strtol(argv[1], &endp, 10);
    if (endp == argv[1] || *endp != '\0' || mib < 1 || mib > 1024) return usage();
    Kind kind = Kind::mix;
    if (argc == 4 && !parse_kind(argv[3], kind)) return usage();

    const int track_count = track_count_of(kind);
    const std::size_t target = static_cast<std::size_t>(mib) << 20;
    const std::size_t overhead = 14 + 8 * static_cast<std::size_t>(track_count);
    // In the mix the conductor gets 1.5% of the file and the channel tracks
    // share the rest; the other kinds share it evenly.
    const std::size_t conductor_budget = kind == Kind::mix ? (target - overhead) * 15 / 1000 : 0;
    const std::size_t track_budget =
        (target - overhead - conductor_budget) / static_cast<std::size_t>(kind == Kind::mix ? track_count - 1 : track_count);

    Counts counts;
    std::vector<std::uint8_t> file;
    file.reserve(target + 4096);
    const char* header = "MThd";
    file.insert(file.end(), header, header + 4);
    put32(file, 6);
    // Format 1, the track count, 480 ticks a quarter note.
    file.insert(file.end(), {0x00, 0x01, 0x00, static_cast<std::uint8_t>(track_count), 0x01, 0xE0});

    for (int n = 0; n < track_count; ++n) {
        Track t(counts);
        // The mix keeps the seeds it always had, so its files stay the same.
        const std::uint64_t seed_base = kind == Kind::mix ? 0x5EED0000u : 0x5EED0000u + (static_cast<std::uint64_t>(kind) << 32);
        Random rng{seed_base + static_cast<std::uint64_t>(n) * 7919u + static_cast<std::uint64_t>(mib)};
        switch (kind) {
        case Kind::mix:
            if (n == 0)
                fill_conductor(t, rng, conductor_budget);
            else
                fill_channel(t, rng, n - 1, track_budget);
            break;
        case Kind::notes: fill_notes(t, rng, n, track_budget); break;
        case Kind::sysex: fill_sysex(t, rng, n, track_budget); break;
        case Kind::meta: fill_meta(t, rng, n, track_budget); break;
        case Kind::tracks: fill_small_track(t, rng, n, track_budget); break;
        case Kind::mix16: fill_mix16(t, rng, n, mix16_events_at_30 * static_cast<std::uint64_t>(mib) / 30); break;
        }
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put32(file, static_cast<std::uint32_t>(t.size()));
        file.insert(file.end(), t.data().begin(), t.data().end());
    }

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_big_smf: can't write %s\n", argv[2]);
        return 1;
    }
    auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf("%s: %zu bytes, %d tracks, %llu events (notes %llu, controllers %llu, programs %llu, "
                "bends %llu, pressures %llu, lyrics %llu, other texts %llu, tempos %llu, other metas %llu, "
                "Roland %llu, Yamaha %llu, universal %llu)\n",
                argv[2], file.size(), track_count, u(counts.total()), u(counts.notes), u(counts.controllers),
                u(counts.programs), u(counts.bends), u(counts.pressures), u(counts.lyrics), u(counts.texts),
                u(counts.tempos), u(counts.other_metas), u(counts.roland), u(counts.yamaha), u(counts.universal));
    return 0;
}
