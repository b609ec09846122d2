// Python objects from the JSON the views write (/i, /j): dicts, lists,
// strings, ints, floats, True, False and None, equal to what json.loads
// makes of the same text, built straight from the bytes without a str of the
// whole line in between. The caller holds the GIL.
#pragma once

#include <Python.h>

#include <string_view>
#include <unordered_map>

namespace smfscan::python {

class JsonObjects {
public:
    JsonObjects() = default;
    ~JsonObjects();
    JsonObjects(const JsonObjects&) = delete;
    JsonObjects& operator=(const JsonObjects&) = delete;

    // The one JSON value that `text` holds (blanks around it allowed): a new
    // reference, or null with a Python error set (a ValueError for text that
    // is no JSON, a MemoryError).
    PyObject* value_of(std::string_view text);

private:
    struct Cursor;
    PyObject* value(Cursor& c, int depth);
    PyObject* object(Cursor& c, int depth);
    PyObject* array(Cursor& c, int depth);
    PyObject* string(Cursor& c);
    PyObject* key(Cursor& c);
    PyObject* number(Cursor& c);

    // The keys met so far, each made once and shared by every dict that has
    // it, as json.loads shares them within one call: the records of a file
    // hold millions of dicts with the same twenty keys. Keyed by the key's own
    // UTF-8 (held by the str, which lives as long as the map).
    std::unordered_map<std::string_view, PyObject*> keys_;
    static constexpr std::size_t max_keys = 1024;
};

} // namespace smfscan::python
