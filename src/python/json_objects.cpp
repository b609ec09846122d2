#include "python/json_objects.h"

#include <cstdint>
#include <string>

namespace smfscan::python {

namespace {

// Nesting deeper than this is refused; the views nest three levels at most.
constexpr int max_depth = 64;

// The code points of a string with escapes, turned into a str at the end.
using CodePoints = std::u32string;

// Appends the UTF-8 bytes [p, end) as code points, each byte of an invalid
// sequence as U+DC80..U+DCFF, as Python's "surrogateescape" decodes them, so
// that the slow path agrees with PyUnicode_DecodeUTF8 on the fast one.
void append_utf8(CodePoints& out, const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned b = *p;
        if (b < 0x80) {
            out.push_back(b);
            ++p;
            continue;
        }
        // The length of the sequence a lead byte begins, the smallest code
        // point it may stand for (longer forms are overlong) and its bits.
        int more = 0;
        char32_t least = 0;
        char32_t cp = 0;
        if (b >= 0xc2 && b <= 0xdf) {
            more = 1, least = 0x80, cp = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            more = 2, least = 0x800, cp = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            more = 3, least = 0x10000, cp = b & 0x07;
        }
        bool valid = more != 0 && end - p > more;
        for (int i = 1; valid && i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80) valid = false;
            cp = cp << 6 | (p[i] & 0x3f);
        }
        if (valid && (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) valid = false;
        if (valid) {
            out.push_back(cp);
            p += more + 1;
        } else {
            out.push_back(0xdc00 + b);
            ++p;
        }
    }
}

int hex_value(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

struct JsonObjects::Cursor {
    const unsigned char* begin;
    const unsigned char* p;
    const unsigned char* end;

    void skip_blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    bool at(unsigned char c) const { return p < end && *p == c; }
    // Null with a ValueError that says where the text stops being JSON.
    PyObject* bad() const
    {
        PyErr_Format(PyExc_ValueError, "smfscan: the reader's JSON is malformed at byte %zd",
                     static_cast<Py_ssize_t>(p - begin));
        return nullptr;
    }
    bool take_word(std::string_view word)
    {
        if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(reinterpret_cast<const char*>(p), word.size()) != word)
            return false;
        p += word.size();
        return true;
    }
};

JsonObjects::~JsonObjects()
{
    for (auto& [text, key] : keys_) Py_DECREF(key);
}

PyObject* JsonObjects::value_of(std::string_view text)
{
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    Cursor c{b, b, b + text.size()};
    c.skip_blanks();
    PyObject* v = value(c, 0);
    if (v == nullptr) return nullptr;
    c.skip_blanks();
    if (c.p != c.end) {
        Py_DECREF(v);
        return c.bad();
    }
    return v;
}

PyObject* JsonObjects::value(Cursor& c, int depth)
{
    if (c.p == c.end) return c.bad();
    switch (*c.p) {
    case '{': return object(c, depth + 1);
    case '[': return array(c, depth + 1);
    case '"': return string(c);
    case 't': return c.take_word("true") ? Py_NewRef(Py_True) : c.bad();
    case 'f': return c.take_word("false") ? Py_NewRef(Py_False) : c.bad();
    case 'n': return c.take_word("null") ? Py_NewRef(Py_None) : c.bad();
    default: return number(c);
    }
}

PyObject* JsonObjects::object(Cursor& c, int depth)
{
    if (depth > max_depth) return c.bad();
    ++c.p; // {
    PyObject* dict = PyDict_New();
    if (dict == nullptr) return nullptr;
    c.skip_blanks();
    if (c.at('}')) {
        ++c.p;
        return dict;
    }
    for (;;) {
        c.skip_blanks();
        if (!c.at('"')) {
            Py_DECREF(dict);
            return c.bad();
        }
        PyObject* k = key(c);
        if (k == nullptr) {
            Py_DECREF(dict);
            return nullptr;
        }
        c.skip_blanks();
        PyObject* v = nullptr;
        if (c.at(':')) {
            ++c.p;
            c.skip_blanks();
            v = value(c, depth);
        } else {
            c.bad();
        }
        const int set = v != nullptr ? PyDict_SetItem(dict, k, v) : -1;
        Py_XDECREF(v);
        Py_DECREF(k);
        if (set < 0) {
            Py_DECREF(dict);
            return nullptr;
        }
        c.skip_blanks();
        if (c.at(',')) {
            ++c.p;
            continue;
        }
        if (c.at('}')) {
            ++c.p;
            return dict;
        }
        Py_DECREF(dict);
        return c.bad();
    }
}

PyObject* JsonObjects::array(Cursor& c, int depth)
{
    if (depth > max_depth) return c.bad();
    ++c.p; // [
    PyObject* list = PyList_New(0);
    if (list == nullptr) return nullptr;
    c.skip_blanks();
    if (c.at(']')) {
        ++c.p;
        return list;
    }
    for (;;) {
        c.skip_blanks();
        PyObject* v = value(c, depth);
        const int added = v != nullptr ? PyList_Append(list, v) : -1;
        Py_XDECREF(v);
        if (added < 0) {
            Py_DECREF(list);
            return nullptr;
        }
        c.skip_blanks();
        if (c.at(',')) {
            ++c.p;
            continue;
        }
        if (c.at(']')) {
            ++c.p;
            return list;
        }
        Py_DECREF(list);
        return c.bad();
    }
}

PyObject* JsonObjects::key(Cursor& c)
{
    // A key without escapes is looked up by its bytes; one with escapes (the
    // views write none) is made anew each time.
    const unsigned char* start = c.p + 1;
    const unsigned char* q = start;
    while (q < c.end && *q != '"' && *q != '\\') ++q;
    if (q == c.end || *q == '\\') return string(c);
    const std::string_view text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(q - start));
    if (auto found = keys_.find(text); found != keys_.end()) {
        c.p = q + 1;
        return Py_NewRef(found->second);
    }
    PyObject* k = string(c);
    if (k == nullptr || keys_.size() >= max_keys) return k;
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(k, &size);
    if (utf8 == nullptr) {
        PyErr_Clear(); // a key no UTF-8 can hold (an escaped byte): not kept
        return k;
    }
    keys_.emplace(std::string_view(utf8, static_cast<std::size_t>(size)), Py_NewRef(k));
    return k;
}

PyObject* JsonObjects::string(Cursor& c)
{
    const unsigned char* start = ++c.p; // past the opening quote
    while (c.p < c.end && *c.p != '"' && *c.p != '\\') ++c.p;
    if (c.p == c.end) return c.bad();
    if (*c.p == '"') {
        const auto n = static_cast<Py_ssize_t>(c.p - start);
        ++c.p;
        return PyUnicode_DecodeUTF8(reinterpret_cast<const char*>(start), n, "surrogateescape");
    }
    // With escapes: code points, the escaped ones as json.loads reads them
    // (a \u pair of surrogates is one character, a lone one stays alone).
    CodePoints text;
    append_utf8(text, start, c.p);
    for (;;) {
        if (c.p == c.end) return c.bad();
        if (*c.p == '"') break;
        if (*c.p != '\\') {
            const unsigned char* run = c.p;
            while (c.p < c.end && *c.p != '"' && *c.p != '\\') ++c.p;
            append_utf8(text, run, c.p);
            continue;
        }
        if (c.end - c.p < 2) return c.bad();
        const unsigned char e = c.p[1];
        c.p += 2;
        switch (e) {
        case '"': text.push_back('"'); break;
        case '\\': text.push_back('\\'); break;
        case '/': text.push_back('/'); break;
        case 'b': text.push_back('\b'); break;
        case 'f': text.push_back('\f'); break;
        case 'n': text.push_back('\n'); break;
        case 'r': text.push_back('\r'); break;
        case 't': text.push_back('\t'); break;
        case 'u': {
            auto four_hex = [&](char32_t& out) {
                if (c.end - c.p < 4) return false;
                out = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hex_value(c.p[i]);
                    if (h < 0) return false;
                    out = out << 4 | static_cast<char32_t>(h);
                }
                c.p += 4;
                return true;
            };
            char32_t cp = 0;
            if (!four_hex(cp)) return c.bad();
            if (cp >= 0xd800 && cp <= 0xdbff && c.end - c.p >= 6 && c.p[0] == '\\' && c.p[1] == 'u') {
                const unsigned char* back = c.p;
                c.p += 2;
                char32_t low = 0;
                if (four_hex(low) && low >= 0xdc00 && low <= 0xdfff)
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                else
                    c.p = back;
            }
            text.push_back(cp);
            break;
        }
        default: c.p -= 2; return c.bad();
        }
    }
    ++c.p; // the closing quote
    return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(), static_cast<Py_ssize_t>(text.size()));
}

PyObject* JsonObjects::number(Cursor& c)
{
    const unsigned char* start = c.p;
    bool negative = false;
    if (c.at('-')) {
        negative = true;
        ++c.p;
    }
    const unsigned char* digits = c.p;
    while (c.p < c.end && *c.p >= '0' && *c.p <= '9') ++c.p;
    if (c.p == digits) {
        c.p = start;
        return c.bad();
    }
    bool fraction = false;
    if (c.at('.')) {
        fraction = true;
        ++c.p;
        const unsigned char* after = c.p;
        while (c.p < c.end && *c.p >= '0' && *c.p <= '9') ++c.p;
        if (c.p == after) return c.bad();
    }
    if (c.at('e') || c.at('E')) {
        fraction = true;
        ++c.p;
        if (c.at('+') || c.at('-')) ++c.p;
        const unsigned char* after = c.p;
        while (c.p < c.end && *c.p >= '0' && *c.p <= '9') ++c.p;
        if (c.p == after) return c.bad();
    }
    const std::string text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(c.p - start));
    if (fraction) {
        // float() of the text, as json.loads does: the same rounding.
        const double d = PyOS_string_to_double(text.c_str(), nullptr, nullptr);
        if (d == -1.0 && PyErr_Occurred()) return nullptr;
        return PyFloat_FromDouble(d);
    }
    // Up to 18 digits fit an int64_t; longer ones go through Python's own.
    if (c.p - digits <= 18) {
        std::int64_t v = 0;
        for (const unsigned char* d = digits; d < c.p; ++d) v = v * 10 + (*d - '0');
        return PyLong_FromLongLong(negative ? -v : v);
    }
    return PyLong_FromString(text.c_str(), nullptr, 10);
}

} // namespace smfscan::python
