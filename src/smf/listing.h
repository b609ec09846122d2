// The listing of an input: the header block, then every track; and the
// listing of a named input as a front end (the command line, the web module)
// shows it, name line first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/run_record.h"
#include "io/input.h"
#include "io/native_name.h"
#include "io/output.h"
#include "io/text_encoder.h"
#include "io/writer.h"
#include "smf/track_reader.h"

namespace smfscan {

// The characters of the listing: code page 932, as the tool always wrote
// them, or UTF-8 (the /u switch).
enum class Charset { cp932, utf8 };

// The encoder for Writer::set_encoder that writes texts in `charset`: none
// for code page 932, whose bytes the listing keeps as they are.
TextEncoder* encoder_for(Charset charset);

// How a listing is made.
struct ListOptions {
    TimeMode mode = TimeMode::delta;
    Charset charset = Charset::cp932;
    // The musical-time columns after the time column.
    TimeColumns columns = {};
    // Told every fact of the reading (core/facts.h), for a view beside the
    // listing; none when null.
    ReadingFacts* facts = nullptr;
    // With either column: told every fact of the first reading; none when
    // null (the first reading then tells nothing, and is the quicker).
    FirstReadingFacts* first_facts = nullptr;
};

// Lists the open input and flushes the writer, whose encoder (if any)
// writes the texts: the writer's charset is its caller's (list_named and the
// Output's list_to set it from the options); tells options.facts, when not
// null, what the reading finds. Returns the
// status: 0, or 1 after a failure, whose message ends the listing (the input
// is then closed). What the Output throws (a write failure, a closed pipe)
// passes through.
//
// With either musical-time column the input is read twice (see
// Input::prepare_to_read_twice); an input that is no regular file is kept
// for that as far as the first reading reads it, and when the temporary file
// for what passes the bound in memory cannot be written, the listing is
// "smfscan:can't read" and status 1.
int list_to(Input& in, Writer& out, const ListOptions& options);
// The same through a Writer of its own in front of `out`, in the options'
// charset.
int list_to(Input& in, Output& out, const ListOptions& options);

// An input as a front end names it.
struct NamedInput {
    // The name as the first line shows it, in the listing's charset.
    std::string_view shown_name;
    // The file of the system to read, or null: then `bytes` are the input,
    // unless `same_as` is set: the input that another Input reads, read from
    // its start as Input::read_same_as does (a pipe that the records of /j
    // read too).
    const NativeChar* file = nullptr;
    std::span<const std::uint8_t> bytes = {};
    const Input* same_as = nullptr;
    // When not null, set to the Input being read while the listing is made
    // (for a front end that shows how far the reading has come), and back to
    // null after it.
    const Input** reading = nullptr;
};

// What a front end lists for a named input: "filename=" and the name, then
// the listing in the options' charset, telling options.facts when given;
// "smfscan:can't open" or "smfscan:can't close" when the system refuses the
// file. Flushes the writer and returns the exit status, 0 or 1.
int list_named(Writer& w, const NamedInput& input, const ListOptions& options);

} // namespace smfscan
