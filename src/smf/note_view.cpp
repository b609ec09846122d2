#include "smf/note_view.h"

#include <string>

#include "io/json.h"
#include "io/output.h"
#include "smf/listing.h"
#include "smf/numbered_notes.h"
#include "tables/drum_names.h"
#include "text/key_texts.h"
#include "text/names.h"

namespace smfscan {

namespace {

// "%u:%02u:%03u" of a bar, beat and tick, the /b field without its blanks.
std::string bar_text(const EventTimes& t)
{
    std::string s = std::to_string(t.bar) + ":";
    if (t.beat < 10) s += '0';
    s += std::to_string(t.beat) + ":";
    if (t.tick < 100) s += '0';
    if (t.tick < 10) s += '0';
    s += std::to_string(t.tick);
    return s;
}

// The notes of one file as JSON lines.
class NoteLines final : public NoteNumbers {
public:
    NoteLines(Writer& out, const ShownName& name) : out_(out), name_(name) {}

    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override
    {
        failure = message;
        NoteNumbers::failed(at, shown_from, stopped, message);
    }

    std::string failure;

private:
    void put_file()
    {
        out_.put_text("{\"file\":");
        json::put_string(out_, name_.readable);
        if (!name_.hex.empty()) {
            json::put_key(out_, "file_hex");
            json::put_string(out_, name_.hex);
        }
    }

    void numbered(const NumberedNote& numbered) override
    {
        const PairedNote& n = numbered.note;
        Writer& w = out_;
        put_file();
        json::put_key(w, "track");
        json::put_signed(w, n.track);
        json::put_key(w, "channel");
        json::put_signed(w, n.channel);
        json::put_key(w, "key");
        json::put_signed(w, n.key);
        // The key and the drum as the listing names them.
        json::put_key(w, "name");
        const KeyText& pitch = pitch_fields[static_cast<std::size_t>(n.key)];
        json::put_string(w, std::string_view(pitch.text + 2, pitch.size - 2u));
        json::put_key(w, "drum");
        if (n.channel == 9 && n.key >= first_drum_key && n.key <= last_drum_key) {
            const DrumText& d = drum_fields[static_cast<std::size_t>(n.key - first_drum_key)];
            json::put_string(w, std::string_view(d.text + 1, d.size - 1u));
        } else {
            w.put_text("null");
        }
        json::put_key(w, "velocity");
        json::put_signed(w, n.velocity);
        json::put_key(w, "off_velocity");
        if (n.off_velocity >= 0)
            json::put_signed(w, n.off_velocity);
        else
            w.put_text("null");
        json::put_key(w, "start");
        json::put_signed(w, n.start);
        json::put_key(w, "end");
        json::put_signed(w, n.end);
        json::put_key(w, "duration");
        json::put_signed(w, static_cast<std::int64_t>(n.end) - n.start);
        const bool ms = n.start_times.has_ms && n.end_times.has_ms;
        json::put_key(w, "start_ms");
        json::put_unsigned_or_null(w, n.start_times.has_ms, n.start_times.ms);
        json::put_key(w, "end_ms");
        json::put_unsigned_or_null(w, n.end_times.has_ms, n.end_times.ms);
        json::put_key(w, "duration_ms");
        if (ms)
            json::put_signed(w, static_cast<std::int64_t>(n.end_times.ms) - static_cast<std::int64_t>(n.start_times.ms));
        else
            w.put_text("null");
        json::put_key(w, "start_bar");
        if (n.start_times.has_bar)
            json::put_string(w, bar_text(n.start_times));
        else
            w.put_text("null");
        json::put_key(w, "on");
        json::put_unsigned(w, numbered.on);
        json::put_key(w, "off");
        json::put_unsigned_or_null(w, numbered.off != 0, numbered.off);
        json::put_key(w, "flags");
        w.put_char('[');
        bool first = true;
        for (const note_flag::Named& flag : note_flag::names) {
            if ((n.flags & flag.bit) == 0) continue;
            if (!first) w.put_char(',');
            first = false;
            w.put_char('"');
            w.put_text(flag.name);
            w.put_char('"');
        }
        w.put_text("]}\n");
    }
    void unmatched(const Event&, std::uint64_t, std::uint64_t, std::int64_t) override {}

    Writer& out_;
    const ShownName& name_;
};

void put_failure(Writer& w, const ShownName& name, std::string_view failure)
{
    w.put_text("{\"file\":");
    json::put_string(w, name.readable);
    if (!name.hex.empty()) {
        json::put_key(w, "file_hex");
        json::put_string(w, name.hex);
    }
    json::put_key(w, "failure");
    json::put_string(w, failure);
    w.put_text("}\n");
}

} // namespace

struct NoteLister::Buffers {};

NoteLister::NoteLister() : buffers_(std::make_unique<Buffers>()) {}
NoteLister::~NoteLister() = default;

int NoteLister::read(Writer& out, const SummaryInput& input)
{
    const ShownName name = shown_name(input.path);
    NoteLines lines(out, name);
    int status;
    {
        auto listing = std::make_unique<Writer>(lines.listing());
        ListOptions options;
        options.charset = Charset::utf8;
        options.columns = TimeColumns{.seconds = true, .bars = true};
        options.facts = &lines;
        status = list_named(*listing, {.shown_name = name.readable, .file = input.file, .bytes = input.bytes}, options);
    }
    lines.finish();
    if (status != 0) put_failure(out, name, lines.failure.empty() ? "smfscan:can't read" : lines.failure);
    return status;
}

void NoteLister::write_unopened(Writer& out, std::string_view path)
{
    put_failure(out, shown_name(path), "smfscan:can't open");
}

} // namespace smfscan
