#include "smf/note_view.h"

#include <cstring>
#include <string>

#include "io/json.h"
#include "io/output.h"
#include "smf/json_stores.h"
#include "smf/listing.h"
#include "smf/numbered_notes.h"
#include "tables/drum_names.h"
#include "text/key_texts.h"
#include "text/names.h"

namespace smfscan {

namespace {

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

    // The line's start, the same for every note of the file: {"file":…,
    // and "file_hex" for a name that shows otherwise than its bytes.
    const std::string& start()
    {
        if (start_.empty()) {
            start_ = "{\"file\":\"";
            for (const char c : name_.readable) {
                if (json::needs_escape(static_cast<unsigned char>(c)))
                    json::append_escape(start_, static_cast<unsigned char>(c));
                else
                    start_ += c;
            }
            start_ += '"';
            if (!name_.hex.empty()) start_ += ",\"file_hex\":\"" + name_.hex + '"';
        }
        return start_;
    }

    void numbered(const NumberedNote& numbered) override
    {
        using namespace json_stores;
        const PairedNote& n = numbered.note;
        const std::string& begin = start();
        // A name too long for the Writer's room for a line goes first on
        // its own.
        const bool long_name = begin.size() > Writer::most_line_room - line_room;
        if (long_name) out_.put_bytes(begin.data(), begin.size());
        char* p = out_.line_room(long_name ? line_room : begin.size() + line_room);
        if (!long_name) {
            std::memcpy(p, begin.data(), begin.size());
            p += begin.size();
        }
        p = store::text(p, ",\"track\":");
        p = i64(p, n.track);
        p = store::text(p, ",\"channel\":");
        p = i64(p, n.channel);
        p = store::text(p, ",\"key\":");
        p = i64(p, n.key);
        // The key and the drum as the listing names them.
        p = store::text(p, ",\"name\":\"");
        const KeyText& pitch = pitch_fields[static_cast<std::size_t>(n.key)];
        p = json::put_escaped(p, pitch.text + 2, pitch.size - 2u);
        p = store::text(p, "\",\"drum\":");
        if (n.channel == 9 && n.key >= first_drum_key && n.key <= last_drum_key) {
            const DrumText& d = drum_fields[static_cast<std::size_t>(n.key - first_drum_key)];
            *p++ = '"';
            p = json::put_escaped(p, d.text + 1, d.size - 1u);
            *p++ = '"';
        } else {
            p = store::text(p, "null");
        }
        p = store::text(p, ",\"velocity\":");
        p = i64(p, n.velocity);
        p = store::text(p, ",\"off_velocity\":");
        p = number_or_null(p, n.off_velocity >= 0, n.off_velocity);
        p = store::text(p, ",\"start\":");
        p = i64(p, n.start);
        p = store::text(p, ",\"end\":");
        p = i64(p, n.end);
        p = store::text(p, ",\"duration\":");
        p = i64(p, static_cast<std::int64_t>(n.end) - n.start);
        p = store::text(p, ",\"start_ms\":");
        p = number_or_null(p, n.start_times.has_ms, static_cast<std::int64_t>(n.start_times.ms));
        p = store::text(p, ",\"end_ms\":");
        p = number_or_null(p, n.end_times.has_ms, static_cast<std::int64_t>(n.end_times.ms));
        p = store::text(p, ",\"duration_ms\":");
        p = number_or_null(p, n.start_times.has_ms && n.end_times.has_ms,
                           static_cast<std::int64_t>(n.end_times.ms) - static_cast<std::int64_t>(n.start_times.ms));
        p = store::text(p, ",\"start_bar\":");
        if (n.start_times.has_bar) {
            *p++ = '"';
            p = bar_text(p, n.start_times);
            *p++ = '"';
        } else {
            p = store::text(p, "null");
        }
        p = store::text(p, ",\"on\":");
        p = u64(p, numbered.on);
        p = store::text(p, ",\"off\":");
        p = number_or_null(p, numbered.off != 0, static_cast<std::int64_t>(numbered.off));
        p = store::text(p, ",\"flags\":[");
        bool first = true;
        for (const note_flag::Named& flag : note_flag::names) {
            if ((n.flags & flag.bit) == 0) continue;
            if (!first) *p++ = ',';
            first = false;
            *p++ = '"';
            const std::string_view name(flag.name);
            std::memcpy(p, name.data(), name.size());
            p += name.size();
            *p++ = '"';
        }
        p = store::text(p, "]}\n");
        out_.line_done(p);
    }
    void unmatched(const Event&, std::uint64_t, std::uint64_t, std::int64_t) override {}

    // Room for a note's line behind its start: its keys and values, and the
    // stores' overrun.
    static constexpr std::size_t line_room = 640;

    Writer& out_;
    const ShownName& name_;
    std::string start_;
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
