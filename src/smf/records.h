// The listing as data (/j): one JSON object per line of the UTF-8 listing
// with both musical-time columns, each with the input bytes that the line
// owns, so that the bytes of a file's records, in order, are the whole file.
// The lines are cut and told what they are by RecordLines
// (smf/record_lines.h), from the facts of the reading; their bytes come from
// RecordBytes (smf/record_bytes.h), a second reader of the same input; the
// records are written here.
#pragma once

#include <cstddef>
#include <string_view>

#include "io/input.h"
#include "io/writer.h"

namespace smfscan {

struct NamedInput;

// The records of one named input to `out`: its lines, then the bytes it did
// not read, then its exit record. Returns the input's exit status, 0 or 1.
// input.shown_name is the name as the system spells it: when it is no
// UTF-8, the records show it in the UTF-8 view's text rules and give its
// bytes in "file_hex". An input that is no regular file is read once: its
// bytes are kept (up to held_in_memory of them in memory, the rest in a
// temporary file) while the listing reads them, and the bytes after the
// listing's end are written as they are read.
int list_records(const NamedInput& input, Writer& out, std::size_t held_in_memory = Input::most_held_in_memory);
// The records of a name that cannot be opened (a folder that cannot be read):
// the name line, "smfscan:can't open" and the exit record, status 1.
int list_records_cannot_open(std::string_view shown_name, Writer& out);

} // namespace smfscan
