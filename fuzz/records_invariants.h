// What the JSON view (/j) keeps, whatever bytes it is given. The fuzz target
// aborts when one of these breaks; the test suite checks the same on the
// shared corpus, the fuzz seeds and the regression inputs.
//
// The records of an input, made in memory under a fixed name, are read by a
// strict JSON reader of their own (flat objects, no blank between tokens,
// integers only, the escapes JSON defines), and then
// - every record is one object on one line, valid UTF-8, its keys in the
//   order of its kind: the line records n, offset, bytes, kind, track,
//   channel, delta, tick, ms, bar, text and then the fields of its event in
//   a fixed order; unread and more records n, offset, bytes, kind; the last
//   record n, kind, status, size;
// - n counts 1, 2, 3 ... and each offset is where the records before it end:
//   the bytes of the records, in order, are the input byte for byte;
// - their texts, joined with line feeds, are the /u /s /b listing of the
//   input with its name line;
// - delta and tick are the time column of the same line in the /d and /t
//   listings (/u /s /b), null where that line has no time column of an
//   event;
// - the exit record has the listing's status and the input's size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing_invariants.h"
#include "smf/listing.h"
#include "smf/check.h"
#include "smf/note_view.h"
#include "smf/records.h"

namespace smfscan::invariants {

struct JsonRecord;

// One value of a JSON object: flat, but for an array of flat objects (the
// faults of a record).
struct JsonValue {
    enum class Type { number, string, boolean, null, array } type = Type::null;
    std::int64_t number = 0;
    std::string text; // a string, its escapes decoded
    bool flag = false;
    std::vector<JsonRecord> items;    // an array's objects
    std::vector<std::string> strings; // or its strings

    // Made where JsonRecord is complete (below): a value holds records,
    // which hold values.
    JsonValue();
    JsonValue(const JsonValue&);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue&);
    JsonValue& operator=(JsonValue&&) noexcept;
    ~JsonValue();
};

struct JsonRecord {
    std::vector<std::pair<std::string, JsonValue>> fields;
    const JsonValue* find(std::string_view key) const
    {
        for (const auto& f : fields)
            if (f.first == key) return &f.second;
        return nullptr;
    }
};

inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

// A strict reader of one flat JSON object, written from the JSON grammar
// (RFC 8259) and not from the code under test; false on anything else.
class JsonReader {
public:
    explicit JsonReader(std::string_view s) : s_(s) {}

    bool object(JsonRecord& r) { return members(r, true) && at_end(); }

private:
    // An object's members; arrays of objects or of strings only at the top.
    bool members(JsonRecord& r, bool top)
    {
        if (!take('{')) return false;
        if (take('}')) return true;
        for (;;) {
            std::pair<std::string, JsonValue> f;
            if (!string(f.first) || !take(':')) return false;
            if (top && i_ < s_.size() && s_[i_] == '[') {
                if (!array(f.second)) return false;
            } else if (!value(f.second)) {
                return false;
            }
            r.fields.push_back(std::move(f));
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }
    bool array(JsonValue& v)
    {
        v.type = JsonValue::Type::array;
        if (!take('[')) return false;
        if (take(']')) return true;
        const bool strings = i_ < s_.size() && s_[i_] == '"';
        for (;;) {
            if (strings ? !string(v.strings.emplace_back()) : !members(v.items.emplace_back(), false)) return false;
            if (take(']')) return true;
            if (!take(',')) return false;
        }
    }
    bool at_end() const { return i_ == s_.size(); }
    bool take(char c)
    {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w)
    {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool value(JsonValue& v)
    {
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '"') {
            v.type = JsonValue::Type::string;
            return string(v.text);
        }
        if (word("true")) {
            v.type = JsonValue::Type::boolean;
            v.flag = true;
            return true;
        }
        if (word("false")) {
            v.type = JsonValue::Type::boolean;
            return true;
        }
        if (word("null")) return true;
        v.type = JsonValue::Type::number;
        return integer(v.number);
    }
    // -?(0|[1-9][0-9]*), within 64 bits.
    bool integer(std::int64_t& out)
    {
        const bool negative = take('-');
        if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return false;
        if (s_[i_] == '0' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9') return false;
        std::uint64_t v = 0;
        int digits = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            v = v * 10 + static_cast<std::uint64_t>(s_[i_++] - '0');
            if (++digits > 18) return false;
        }
        if (i_ < s_.size() && (s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E')) return false; // integers only
        out = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
        return true;
    }
    bool hex4(std::uint32_t& out)
    {
        if (s_.size() - i_ < 4) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    static void put_utf8(std::string& s, std::uint32_t cp)
    {
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | cp >> 6));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | cp >> 12));
            s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xF0 | cp >> 18));
            s.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    bool string(std::string& out)
    {
        if (!take('"')) return false;
        for (;;) {
            if (i_ >= s_.size()) return false;
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false; // control characters must be escaped
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low;
                    if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                put_utf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// The keys of a line's record, in order; its event fields follow, each at
// most once and in this order.
inline constexpr std::string_view line_keys[] = {"n",    "offset", "bytes", "kind", "track", "channel",
                                                 "delta", "tick",  "ms",    "bar",  "text"};
inline constexpr std::string_view event_keys[] = {
    "status", "running", "key",    "velocity", "controller", "value",       "program", "pressure", "bend",
    "type",   "length",  "string", "tempo",    "numerator",  "denominator", "sharps",  "minor", "end", "start"};
inline constexpr std::string_view line_kinds[] = {
    "file",   "header", "track", "end",    "note",  "controller", "program",
    "pressure_bend", "meta", "sysex", "system", "chunk", "other", "failure"};

// Whether the record's keys are those of its kind, in order.
inline bool keys_in_order(const JsonRecord& record)
{
    // The faults of a record come last, on a record of any kind: an array of
    // objects of level, code and message.
    JsonRecord r = record;
    if (!r.fields.empty() && r.fields.back().first == "faults") {
        const JsonValue& faults = r.fields.back().second;
        if (faults.type != JsonValue::Type::array || faults.items.empty()) return false;
        for (const JsonRecord& one : faults.items) {
            const auto& k = one.fields;
            if (k.size() != 3 || k[0].first != "level" || k[1].first != "code" || k[2].first != "message") return false;
            if (k[0].second.text != "error" && k[0].second.text != "warning") return false;
        }
        r.fields.pop_back();
    }
    const auto& f = r.fields;
    const JsonValue* kind = r.find("kind");
    if (kind == nullptr || kind->type != JsonValue::Type::string) return false;
    auto keys_are = [&f](std::initializer_list<std::string_view> keys) {
        if (f.size() != keys.size()) return false;
        std::size_t i = 0;
        for (std::string_view k : keys)
            if (f[i++].first != k) return false;
        return true;
    };
    if (kind->text == "exit") return keys_are({"n", "kind", "exit", "size"});
    if (kind->text == "unread" || kind->text == "more") return keys_are({"n", "offset", "bytes", "kind"});
    if (std::find(std::begin(line_kinds), std::end(line_kinds), kind->text) == std::end(line_kinds)) return false;
    if (f.size() < std::size(line_keys)) return false;
    for (std::size_t i = 0; i < std::size(line_keys); ++i)
        if (f[i].first != line_keys[i]) return false;
    std::size_t next = 0;
    for (std::size_t i = std::size(line_keys); i < f.size(); ++i) {
        const auto* at = std::find(std::begin(event_keys) + static_cast<std::ptrdiff_t>(next), std::end(event_keys),
                                   f[i].first);
        if (at == std::end(event_keys)) return false;
        next = static_cast<std::size_t>(at - std::begin(event_keys)) + 1;
        // Fields are never null, but for a note's link to its other end,
        // when it has none.
        if (f[i].second.type == JsonValue::Type::null && f[i].first != "end" && f[i].first != "start") return false;
    }
    return true;
}

// The time column of a listing line: its first field, when the line has one
// of an event (blanks, then a signed decimal, then a blank).
inline bool time_column(std::string_view line, std::int64_t& value)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t from = i;
    if (i < line.size() && line[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits || i >= line.size() || line[i] != ' ') return false;
    value = std::stoll(std::string(line.substr(from, i - from)));
    return true;
}

inline std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

inline int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1; // upper case is no byte of a record
}

// The records of the input under `name`, and the /u listings it is checked
// against, all in memory.
struct RecordRuns {
    int status = 0;
    std::string records;
    Listed delta; // the /u /s /b listing with its name line, /d
    Listed total; // the same, /t
    Listed faults; // the check view's lines and its status
    Listed notes;  // the notes view's lines and its status
};

inline Listed list_named_utf8(std::span<const std::uint8_t> input, std::string_view name, TimeMode mode)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    Listed l;
    l.status = list_named(*w, {.shown_name = name, .bytes = input},
                          {.mode = mode, .charset = Charset::utf8, .columns = {.seconds = true, .bars = true}});
    l.text = std::move(out.text);
    return l;
}

inline RecordRuns list_records_of(std::span<const std::uint8_t> input, std::string_view name = "in.mid")
{
    RecordRuns r;
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    r.status = list_records({.shown_name = name, .bytes = input}, *w);
    r.records = std::move(out.text);
    r.delta = list_named_utf8(input, name, TimeMode::delta);
    r.total = list_named_utf8(input, name, TimeMode::total);
    StringOutput checked;
    {
        auto cw = std::make_unique<Writer>(checked);
        Checker checker;
        r.faults.status = checker.check(*cw, {.path = name, .bytes = input});
        cw->flush();
    }
    r.faults.text = std::move(checked.text);
    StringOutput noted;
    {
        auto nw = std::make_unique<Writer>(noted);
        NoteLister notes;
        r.notes.status = notes.read(*nw, {.path = name, .bytes = input});
        nw->flush();
    }
    r.notes.text = std::move(noted.text);
    return r;
}

// A variable-length quantity at b[i...]: its value (low 32 bits) and its
// end; false where the bytes end inside it.
inline bool varlen_in(const std::vector<std::uint8_t>& b, std::size_t& i, std::uint32_t& value)
{
    value = 0;
    while (i < b.size()) {
        const std::uint8_t c = b[i++];
        value = value << 7 | (c & 0x7Fu);
        if ((c & 0x80) == 0) return true;
    }
    return false;
}

// The bytes of a record, from its hex.
inline std::vector<std::uint8_t> bytes_of(const std::string& hex)
{
    std::vector<std::uint8_t> b;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(static_cast<std::uint8_t>(hex_value(hex[i]) << 4 | hex_value(hex[i + 1])));
    return b;
}

// Whether an event record's fields say what its bytes hold: the event is
// written again from its fields (delta time, status unless running, data
// bytes; FF, type, length; F0 or F7, length) and must be where its bytes
// begin, and a meta event's string, tempo, signatures are its body's; the
// "ms" and "bar" fields are the line's own /s and /b columns.
inline const char* find_event_breach(const JsonRecord& rec, const std::string& kind)
{
    auto number = [&rec](std::string_view key, std::int64_t& v) {
        const JsonValue* f = rec.find(key);
        if (f == nullptr || f->type != JsonValue::Type::number) return false;
        v = f->number;
        return true;
    };
    const std::string& text = rec.find("text")->text;
    // The columns: "%9ld " time, then the /s and /b fields, blank-separated.
    const JsonValue* ms = rec.find("ms");
    const JsonValue* bar = rec.find("bar");
    if (rec.find("delta")->type == JsonValue::Type::number) {
        std::size_t i = 0;
        std::string_view fields[3];
        for (std::string_view& f : fields) {
            while (i < text.size() && text[i] == ' ') ++i;
            const std::size_t from = i;
            while (i < text.size() && text[i] != ' ') ++i;
            f = std::string_view(text).substr(from, i - from);
        }
        if (fields[1] == "-") {
            if (ms->type != JsonValue::Type::null) return "ms where the /s field is -";
        } else {
            unsigned long long m = 0, sec = 0, milli = 0;
            char colon = 0, point = 0;
            if (std::sscanf(std::string(fields[1]).c_str(), "%llu%c%llu%c%llu", &m, &colon, &sec, &point, &milli) != 5 ||
                ms->type != JsonValue::Type::number ||
                static_cast<unsigned long long>(ms->number) != (m * 60 + sec) * 1000 + milli)
                return "ms is not the /s field";
        }
        if (fields[2] == "-" ? bar->type != JsonValue::Type::null : bar->text != fields[2])
            return "bar is not the /b field";
    }
    const std::vector<std::uint8_t> b = bytes_of(rec.find("bytes")->text);
    std::size_t i = 0;
    std::uint32_t delta;
    // The delta time's value is the time column's (checked with the /d
    // listing); an end line inside it leaves the record its last bytes only.
    if (!varlen_in(b, i, delta)) return nullptr; // a record cut inside its delta time has no field
    std::vector<std::uint8_t> again; // the event after its delta time, from the fields
    if (kind == "note" || kind == "controller" || kind == "program" || kind == "pressure_bend") {
        std::int64_t status;
        if (!number("status", status)) return nullptr;
        const JsonValue* running = rec.find("running");
        if (running == nullptr || running->type != JsonValue::Type::boolean) return "status without running";
        if (!running->flag) again.push_back(static_cast<std::uint8_t>(status));
        std::int64_t d1, d2;
        const bool has1 = number("key", d1) || number("controller", d1) || number("program", d1) ||
                          ((status >> 4) == 0xD && number("pressure", d1));
        const bool has2 = number("velocity", d2) || number("value", d2) || ((status >> 4) == 0xA && number("pressure", d2));
        std::int64_t bend;
        if (number("bend", bend)) {
            // Data bytes of 0x80 and above make the 14 bits ambiguous: the
            // value is checked as the bytes make it.
            const std::size_t d = i + again.size();
            if (d + 2 > b.size() || b[d] + b[d + 1] * 128 - 8192 != bend) return "bend is not the bytes'";
            again.push_back(b[d]);
            again.push_back(b[d + 1]);
        } else {
            if (has1) again.push_back(static_cast<std::uint8_t>(d1));
            if (has2) again.push_back(static_cast<std::uint8_t>(d2));
        }
    } else if (kind == "meta" || kind == "sysex") {
        std::size_t j = i;
        if (kind == "meta") {
            std::int64_t type;
            if (j >= b.size() || b[j] != 0xFF) return "a meta record's bytes do not start with FF";
            ++j;
            if (!number("type", type)) return nullptr;
            if (j >= b.size() || b[j] != type) return "type is not the bytes'";
            ++j;
        } else {
            if (j >= b.size() || (b[j] != 0xF0 && b[j] != 0xF7)) return "a sysex record's bytes start with no F0 or F7";
            ++j;
        }
        std::int64_t length;
        if (!number("length", length)) return nullptr;
        std::uint32_t declared;
        if (!varlen_in(b, j, declared) || declared != static_cast<std::uint32_t>(length)) return "length is not the bytes'";
        auto body = [&b, j](std::size_t k) { return j + k < b.size() ? int{b[j + k]} : -1; };
        std::int64_t v, w;
        if (number("tempo", v) && (body(0) << 16 | body(1) << 8 | body(2)) != v) return "tempo is not the body's";
        if (number("numerator", v) && (!number("denominator", w) || body(0) != v || body(1) > 31 ||
                                       (std::int64_t{1} << body(1)) != w))
            return "the time signature is not the body's";
        if (number("sharps", v) && static_cast<std::int8_t>(body(0)) != v) return "sharps are not the body's";
        if (const JsonValue* minor = rec.find("minor"); minor != nullptr && body(1) != (minor->flag ? 1 : 0))
            return "minor is not the body's";
        if (const JsonValue* string = rec.find("string")) {
            // The text after its label, which is eight characters and ends in '='.
            if (!text.ends_with(string->text) || text.size() < string->text.size() + 8 ||
                text[text.size() - string->text.size() - 1] != '=')
                return "string is not the text after its label";
        }
        return nullptr;
    } else {
        return nullptr;
    }
    if (b.size() - i < again.size() || !std::equal(again.begin(), again.end(), b.begin() + static_cast<std::ptrdiff_t>(i)))
        return "the event's fields, written again, are not its bytes";
    return nullptr;
}

// What the check view's lines keep with the records of the same input: each
// line's offset is that of a record (or the end of the input, the exit
// record's size), the faults the records carry are the lines' (code and
// message, whatever their order at one offset), and the status is 1 exactly
// when an error is among them.
inline const char* find_faults_breach(const RecordRuns& r, std::string_view name)
{
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> carried;
    for (std::string_view one : lines_of(std::string_view(r.records).substr(0, r.records.size() - 1))) {
        JsonRecord rec;
        if (!JsonReader(one).object(rec)) return "a record is no JSON object";
        if (const JsonValue* o = rec.find("offset")) offsets.push_back(static_cast<std::uint64_t>(o->number));
        if (const JsonValue* z = rec.find("size"); z != nullptr && z->type == JsonValue::Type::number)
            offsets.push_back(static_cast<std::uint64_t>(z->number));
        if (const JsonValue* f = rec.find("faults"))
            for (const JsonRecord& item : f->items)
                carried.push_back(item.find("code")->text + ": " + item.find("message")->text);
    }
    std::vector<std::string> told;
    bool error = false;
    for (std::string_view line : lines_of(r.faults.text)) {
        if (line.empty()) continue;
        if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':')
            return "a check line does not begin with the file's name";
        std::string_view rest = line.substr(name.size() + 1);
        const std::size_t colon = rest.find(": ");
        if (colon == std::string_view::npos) return "a check line has no offset";
        std::uint64_t offset = 0;
        for (const char c : rest.substr(0, colon)) {
            if (c < '0' || c > '9') return "a check line's offset is no number";
            offset = offset * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end())
            return "a check line's offset is that of no record";
        rest.remove_prefix(colon + 2);
        if (rest.starts_with("error: ")) {
            error = true;
            rest.remove_prefix(7);
        } else if (rest.starts_with("warning: ")) {
            rest.remove_prefix(9);
        } else {
            return "a check line's level is neither error nor warning";
        }
        told.emplace_back(rest);
    }
    if (error != (r.faults.status == 1) || (r.faults.status != 0 && r.faults.status != 1))
        return "the check view's status is not 1 exactly when it tells an error";
    std::sort(carried.begin(), carried.end());
    std::sort(told.begin(), told.end());
    if (carried != told) return "the records carry other faults than the check view tells";
    return nullptr;
}

// What the notes view keeps with the records of the same input: one line per
// record of a note-on that starts a note (one with "end"), in their order;
// each line's "on" is that record and its "off" the record its "end" names,
// whose "start" names it back, of the same track, channel and key, at the
// line's end tick; a note-off record that ends nothing has "start" null, and
// one line at most after the notes tells a failure, with the status 1.
inline const char* find_notes_breach(const RecordRuns& r)
{
    std::vector<JsonRecord> records;
    for (std::string_view one : lines_of(std::string_view(r.records).substr(0, r.records.size() - 1))) {
        if (!JsonReader(one).object(records.emplace_back())) return "a record is no JSON object";
    }
    auto number_of = [](const JsonRecord& rec, std::string_view key) -> std::int64_t {
        const JsonValue* v = rec.find(key);
        return v != nullptr && v->type == JsonValue::Type::number ? v->number : -1;
    };
    auto record = [&](std::int64_t n) -> const JsonRecord* {
        return n >= 1 && static_cast<std::size_t>(n) <= records.size() ? &records[static_cast<std::size_t>(n - 1)]
                                                                        : nullptr;
    };
    std::vector<std::int64_t> starts; // the records of note-ons that start notes
    for (const JsonRecord& rec : records)
        if (rec.find("end") != nullptr) starts.push_back(number_of(rec, "n"));
    std::size_t next = 0;
    bool failure_told = false;
    for (std::string_view line : lines_of(r.notes.text)) {
        if (line.empty()) continue;
        JsonRecord note;
        if (!JsonReader(line).object(note)) return "a notes line is no JSON object";
        if (failure_told) return "a notes line after the failure's";
        if (note.find("failure") != nullptr) {
            failure_told = true;
            continue;
        }
        if (next == starts.size() || number_of(note, "on") != starts[next++])
            return "the notes are not the records' note-ons that start notes, in their order";
        const JsonRecord* on = record(number_of(note, "on"));
        const JsonValue* end = on->find("end");
        const std::int64_t off = number_of(note, "off");
        if ((end->type == JsonValue::Type::null) != (off < 0) || (off >= 0 && end->number != off))
            return "a note's off is not its note-on record's end";
        for (const char* key : {"track", "channel", "key"})
            if (number_of(note, key) != number_of(*on, key)) return "a note's track, channel or key is not its record's";
        if (number_of(note, "start") != number_of(*on, "tick")) return "a note's start is not its note-on's tick";
        if (off >= 0) {
            const JsonRecord* o = record(off);
            if (o == nullptr || o->find("start") == nullptr || number_of(*o, "start") != number_of(note, "on"))
                return "a note's note-off record does not name its note-on";
            for (const char* key : {"track", "channel", "key"})
                if (number_of(*o, key) != number_of(note, key)) return "a note's note-off is of another key";
            if (number_of(note, "end") != number_of(*o, "tick")) return "a note's end is not its note-off's tick";
        }
    }
    if (next != starts.size()) return "a note-on record that starts a note has no notes line";
    if (failure_told != (r.notes.status == 1)) return "the notes view's status is not 1 exactly when it tells a failure";
    return nullptr;
}

// The first property the records break, or nullptr.
inline const char* find_records_breach(std::span<const std::uint8_t> input, const RecordRuns& r)
{
    const std::string& all = r.records;
    if (!is_utf8(reinterpret_cast<const std::uint8_t*>(all.data()), all.size())) return "records not valid UTF-8";
    if (all.empty() || all.back() != '\n') return "records do not end with a line feed";
    const std::vector<std::string_view> delta_lines = lines_of(r.delta.text);
    const std::vector<std::string_view> total_lines = lines_of(r.total.text);
    if (delta_lines.size() != total_lines.size()) return "the /d and /t listings differ in lines";
    std::string texts;
    std::size_t line = 0;  // lines of the listing seen
    std::uint64_t at = 0;  // where the next record's bytes begin
    std::int64_t n = 0;
    bool status_seen = false;
    for (std::string_view one : lines_of(std::string_view(all).substr(0, all.size() - 1))) {
        if (status_seen) return "a record after the exit record";
        JsonRecord rec;
        if (!JsonReader(one).object(rec)) return "a record is no strict flat JSON object";
        if (!keys_in_order(rec)) return "a record's keys are not those of its kind in order";
        const JsonValue* number = rec.find("n");
        if (number->type != JsonValue::Type::number || number->number != ++n) return "n does not count from 1";
        const std::string& kind = rec.find("kind")->text;
        if (kind == "exit") {
            status_seen = true;
            const JsonValue* s = rec.find("exit");
            const JsonValue* size = rec.find("size");
            if (s->type != JsonValue::Type::number || s->number != r.status || r.status != r.delta.status)
                return "the exit record's status is not the listing's";
            if (size->type != JsonValue::Type::number || static_cast<std::uint64_t>(size->number) != input.size())
                return "the exit record's size is not the input's";
            continue;
        }
        const JsonValue* offset = rec.find("offset");
        const JsonValue* bytes = rec.find("bytes");
        if (offset->type != JsonValue::Type::number || static_cast<std::uint64_t>(offset->number) != at)
            return "a record's offset is not where the records before it end";
        if (bytes->type != JsonValue::Type::string || bytes->text.size() % 2 != 0) return "bytes is no hex string";
        if (bytes->text.size() > 2 * 65536) return "a record holds more than 65,536 bytes";
        for (std::size_t i = 0; i < bytes->text.size(); i += 2) {
            const int hi = hex_value(bytes->text[i]);
            const int lo = hex_value(bytes->text[i + 1]);
            if (hi < 0 || lo < 0) return "bytes is no lower-case hex string";
            if (at >= input.size() || input[at] != (hi << 4 | lo)) return "the records' bytes are not the input's";
            ++at;
        }
        if (kind == "unread" || kind == "more") continue;
        const JsonValue* text = rec.find("text");
        if (text->type != JsonValue::Type::string) return "text is no string";
        texts += text->text;
        texts += '\n';
        if (line >= delta_lines.size()) return "more line records than listing lines";
        const JsonValue* delta = rec.find("delta");
        const JsonValue* tick = rec.find("tick");
        if (delta->type == JsonValue::Type::number) {
            std::int64_t d, t;
            if (!time_column(delta_lines[line], d) || d != delta->number) return "delta is not the /d time column";
            if (!time_column(total_lines[line], t) || tick->type != JsonValue::Type::number || t != tick->number)
                return "tick is not the /t time column";
        } else if (tick->type != JsonValue::Type::null) {
            return "tick without delta";
        }
        if (const char* what = find_event_breach(rec, kind)) return what;
        ++line;
    }
    if (!status_seen) return "no exit record";
    if (at != input.size()) return "the records' bytes are not the whole input";
    if (texts != r.delta.text) return "the records' texts are not the /u /s /b listing";
    return nullptr;
}

} // namespace smfscan::invariants
